#include "widgets/ShowMessage.h"

#include "core/ExamState.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QPointer>

int ShowMessage(ExamState& state, const QString& text, MessageButtons buttons, MessageIcon)
{
    // On the heap: the parent may go away while the message is up, taking the window with it.
    QPointer<frmMessage> window = new frmMessage(text, buttons, QApplication::activeWindow());
    const int chosen = window->exec();
    // A window taken away with its parent was never answered: the last answer stands.
    if (window) {
        state.MessageResult = static_cast<std::int16_t>(chosen);
        delete window.data();
    }
    return state.MessageResult;
}
