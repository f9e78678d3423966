#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A dotted rectangle around a widget that shows the focus of another: an answer's text, whose
// box is too small to show a focus mark of its own. Mouse clicks go through it.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    FocusMark(const QColor& colour, QWidget* parent);

    // Drawn around target, a child of the same parent, or hidden for nullptr.
    void follow(QWidget* target);
    QWidget* target() const { return target_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    QPointer<QWidget> target_;
};
