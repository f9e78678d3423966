#pragma once

class QColor;
class QWidget;

// Fills the widget's background with colour: windows, panels, strips, lines.
void SetBackColour(QWidget* widget, const QColor& colour);

// The colour of a label's text.
void SetForeColour(QWidget* widget, const QColor& colour);
