#include "widgets/ThinFrame.h"

#include <QPainter>
#include <QWidget>

void PaintThinFrame(QWidget& window)
{
    QPainter painter(&window);
    painter.setPen(window.palette().color(QPalette::Dark));
    painter.drawRect(window.rect().adjusted(0, 0, -1, -1));
}
