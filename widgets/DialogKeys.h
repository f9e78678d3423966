#pragma once

#include <QKeyEvent>

// Escape and Enter (either key) act as the button that closes a dialog.
inline bool IsCloseKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return ||
           event.key() == Qt::Key_Enter;
}
