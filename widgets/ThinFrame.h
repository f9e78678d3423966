#pragma once

class QWidget;

// For windows without a title bar: the window manager draws them no frame, and a thin one keeps
// white on white apart. Call after the window's own painting.
void PaintThinFrame(QWidget& window);
