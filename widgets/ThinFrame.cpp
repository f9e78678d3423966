/*
 * Covers a window with a child that paints just a one-pixel outline and follows the window's size
 * through an event filter.
 */
#include "widgets/ThinFrame.h"

#include <QEvent>
#include <QPainter>

ThinFrame::ThinFrame(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("ThinFrame"));
    // Raised above its siblings, the frame would otherwise take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(window.rect());
    raise();
    window.installEventFilter(this);
}

bool ThinFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ThinFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
