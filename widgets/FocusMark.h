#pragma once

#include <QColor>
#include <QWidget>

// A dotted rectangle around a widget that shows the focus of another: an answer's text, whose
// box is too small to show a focus mark of its own. Mouse clicks go through it.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    FocusMark(const QColor& colour, QWidget* parent);

    // Drawn around area, in the parent's coordinates, or hidden for an empty one.
    void surround(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};
