#pragma once

#include <QString>

struct ExamState;

enum class MessageButtons
{
    ffOKOnly, // OK
    ffYesNo,  // Yes and No
    // Yes and No with No focused, so that Enter keeps: for a Yes that cannot be undone.
    ffYesNoKeepByDefault
};

// Accepted from callers and never shown.
enum class MessageIcon
{
    ffInformation,
    ffQuestion,
    ffExclamation,
    ffCritical
};

// Answers of the message window, as stored in ExamState::MessageResult.
constexpr int MessageOK = 1;
constexpr int MessageYes = 6;
constexpr int MessageNo = 7;
// A question closed without a button.
constexpr int MessageUnanswered = 0;

// Shows text in a fresh frmMessage, modally (never the platform's message box), and returns
// the button chosen: 1 OK, 6 Yes, 7 No, also kept in state.MessageResult.
// CR LF (or LF) starts a new line; the text is plain, never markup. The window's parent is
// the active window, if any.
int ShowMessage(ExamState& state, const QString& text,
                MessageButtons buttons = MessageButtons::ffOKOnly,
                MessageIcon icon = MessageIcon::ffInformation);

// A Yes and No question whose No cannot be undone: only a click or "n" answers No, and Escape
// leaves it unanswered (MessageUnanswered), to be asked again another time.
int AskDeliberately(ExamState& state, const QString& question);
