/*
 * Each setter copies the widget's palette, changes one role and puts it back, so the other roles
 * stay as they were.
 */
#include "widgets/WidgetColours.h"

#include <QPalette>
#include <QWidget>

void SetBackColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A plain child widget does not paint its Window colour without this.
    widget->setAutoFillBackground(true);
}

void SetForeColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
