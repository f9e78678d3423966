/*
 * Adds to Qt's stack of override cursors only when it is empty, so repeated busy requests leave
 * one entry.
 */
#include "widgets/MousePointer.h"

#include <QApplication>
#include <QCursor>

void SetBusyPointer()
{
    if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void SetDefaultPointer()
{
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
}
