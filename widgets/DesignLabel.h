#pragma once

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

// A label of a window's design: named for tests, transparent, in the design's font and text
// colour, and plain text, so "<b>" or "&&" in a module's text or a caption shows as typed.
QLabel* DesignLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                    const QColor& colour);

// The same, wrapping at its width, with its text from the top left.
QLabel* WrappedDesignLabel(QWidget* parent, const QString& name, const QString& text,
                           const QFont& font, const QColor& colour);

// The product logo at its own size, named for assistive technology by the product's name.
QLabel* LogoPicture(QWidget* parent, const QString& name);
