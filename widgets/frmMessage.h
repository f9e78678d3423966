#pragma once

#include "widgets/ShowMessage.h"

#include <QDialog>

class HoverGroup;
class LabelButton;
class QLabel;
class QScreen;

// The message window behind ShowMessage: no title bar, white, centred with its final size.
// Keys: Escape answers No, else OK; Enter answers Yes, else OK, or the focused button; "y",
// "n", "o", with or without Alt, their buttons when shown; Tab goes between the buttons shown,
// and Yes or OK has the focus when it opens. It cannot be closed except by its buttons.
class frmMessage : public QDialog
{
    Q_OBJECT

public:
    // exec() returns the answer: MessageOK, MessageYes or MessageNo.
    frmMessage(const QString& text, MessageButtons buttons, QWidget* parent = nullptr);

    QLabel* imgSmall;
    QLabel* lblMessage;
    LabelButton* cmdOK;
    LabelButton* cmdYes;
    LabelButton* cmdNo;

    // Sizes and places the controls for the text in lblMessage, then centres the window.
    void LayoutMessage();
    // The message's lines as given: lblMessage shows them broken where one is wider than the
    // screen.
    const QString& messageText() const { return messageText_; }
    // Escape leaves a Yes and No question unanswered (0) instead of answering No.
    void setEscapeLeavesUnanswered() { escapeUnanswered_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static bool shown(const LabelButton* button);
    const QScreen* shownOn() const;

    HoverGroup* hover_;
    QString messageText_;
    bool escapeUnanswered_ = false;
};
