/*
 * Shows a dotted frame as a child widget that surround() places over its siblings and paintEvent()
 * fills.
 */
#include "widgets/FocusMark.h"

#include <QPainter>

namespace {

// Pixels between the rectangle and what it surrounds.
constexpr int Air = 2;

} // namespace

FocusMark::FocusMark(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusMark::surround(const QRect& area)
{
    if (area.isEmpty()) {
        hide();
        return;
    }
    // The extra pixel holds the line itself: an area 10 wide gives a mark 16 wide.
    setGeometry(area.adjusted(-Air - 1, -Air - 1, Air + 1, Air + 1));
    raise();
    show();
    update();
}

void FocusMark::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QPen(colour_, 1, Qt::DotLine));
    // A one-pixel pen draws one pixel past the rectangle's size, so the right and bottom lines
    // need this to stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
