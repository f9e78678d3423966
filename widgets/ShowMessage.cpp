#include "widgets/ShowMessage.h"

#include "core/ExamState.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QPointer>

int ShowMessage(ExamState& state, const QString& text, MessageButtons buttons, MessageIcon)
{
    // On the heap: the parent may go away while the message is up, taking the window with it.
    QPointer<frmMessage> window =
        new frmMessage(state, text, buttons, QApplication::activeWindow());
    window->exec();
    delete window.data();
    return state.MessageResult;
}
