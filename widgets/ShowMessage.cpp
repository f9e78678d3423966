#include "widgets/ShowMessage.h"

#include "core/ExamState.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QPointer>

namespace {

int Show(ExamState& state, frmMessage* shown)
{
    // On the heap: the parent may go away while the message is up, taking the window with it.
    const QPointer<frmMessage> window = shown;
    const int chosen = window->exec();
    // A window taken away with its parent was never answered: the last answer stands.
    if (window) {
        state.MessageResult = static_cast<std::int16_t>(chosen);
        delete window.data();
    }
    return state.MessageResult;
}

} // namespace

int ShowMessage(ExamState& state, const QString& text, MessageButtons buttons, MessageIcon)
{
    return Show(state, new frmMessage(text, buttons, QApplication::activeWindow()));
}

int AskDeliberately(ExamState& state, const QString& question)
{
    auto* window = new frmMessage(question, MessageButtons::ffYesNo, QApplication::activeWindow());
    window->setEscapeLeavesUnanswered();
    return Show(state, window);
}
