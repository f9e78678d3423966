#pragma once

#include <QDialog>
#include <map>

class HoverGroup;
class LabelButton;
class QLabel;
struct ExamState;

// The About window: logo, three help links to the vendor site, two notices and OK. Shown
// modally with exec(), with the focus on OK. OK (Alt+O, O), Escape and Enter emit okClicked() and
// then accept; a help link (Enter on a focused one too) closes the window without accepting and
// then opens its page. Whatever the window covers (the question
// page's choices) is the caller's to keep.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(ExamState& state, QWidget* parent = nullptr);

    QLabel* imgSmall;
    std::map<int, LabelButton*> lblHelp; // indexes 0, 2 and 3
    QWidget* Picture1;                   // the rule above the notices
    QLabel* lblDisclaimer;
    QLabel* Label1;
    LabelButton* cmdOK;

signals:
    // OK, Escape or Enter, just before the window closes.
    void okClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ok();
    void openHelp(int index);
    void backgroundMove();

    ExamState& state_;
    HoverGroup* links_;   // the help links' flag
    HoverGroup* okHover_; // OK's flag
};
