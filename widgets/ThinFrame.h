#pragma once

#include <QWidget>

// For windows without a title bar: the window manager draws them no frame, and a thin one keeps
// white on white apart. It is drawn above the window's controls, so a picture or panel at the
// window's edge cannot break it. Create it after the window's other children; it follows the
// window's size and lets every mouse event through.
class ThinFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ThinFrame(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
