#pragma once

#include "widgets/ReadingOrderArea.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class ExamSession;
class FocusMark;
class HoverGroup;
class LabelButton;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTimer;
class SpokenStatus;
struct ExamState;
struct QuestionRow;

// The question page: the view of a running exam session, one question at a time, its answers as
// check boxes or option buttons, and the toolbar Back, Next, Explanation, Exhibit, Credits, End. A
// maximised child of the main window; the application adds it to the window area, calls Load and
// acts on its signals. The session decides the exam's phase; the page shows it and asks.
class frmQuestions : public QWidget
{
    Q_OBJECT

public:
    frmQuestions(ExamState& state, std::shared_ptr<ExamSession> session, QWidget* parent = nullptr);

    // The window's Load: shows the page maximised at the session's question, with its choices.
    void Load();
    const ExamSession& session() const { return *session_; }

    // Lays out question CurrentQuestion. Answer controls that an earlier layout of the same
    // question created are reused; those of another question must be removed first.
    void FillFields();
    // Sets the answer boxes of the question on screen from SelectionMatrix.
    void ReInitialise();
    // Removes the answer controls 1 and up of the question on screen, before CurrentQuestion
    // changes.
    void RemoveAnswerControls();

    // The toolbar's commands, each the index of its button in Clicker.
    enum ToolbarCommand
    {
        Back,
        Next,
        Explanation,
        Exhibit,
        Credits,
        End
    };

    // Runs command after the common first step, SaveSelections.
    void ClickerClick(ToolbarCommand command);

    // SavedSelections := the option buttons' states, and back (indexes either side lacks are
    // skipped).
    void SaveSelections();
    void RestoreSelections();

    // The first option button off and the first check box cleared, each raising its click
    // only when it changes.
    void ClearFirstAnswerBoxes();

    QWidget* tbBack;
    std::vector<LabelButton*> Clicker;
    QScrollBar* VScroll1;
    ReadingOrderArea* Picture1;
    QLabel* lblDirection;
    QLabel* txtQuestion;
    std::vector<QCheckBox*> chkAnswers;
    std::vector<QRadioButton*> optAnswers;
    std::vector<QLabel*> txtAnswer;
    // The time left of a timed exam, at the toolbar's right; hidden without a time limit.
    QLabel* lblTimeLeft;
    // "Flag for review", on the toolbar after End: the question on screen's flag.
    QCheckBox* chkFlag;
    // Practice: under the checked question's answers, its verdict, which answers were right
    // and which chosen, and the module's explanation; hidden until the check.
    QLabel* lblVerdict;

    // "Exam overview" over the page; a question chosen there comes on screen.
    void ShowOverview();

    SpokenStatus* timeWarning_;

signals:
    // What question `question` holds changed (a choice, or its verdict as the page moved on), or
    // the page moved away from it: enough to put the exam back as it stands.
    void progressed(int question);
    // A timed exam's time is to be journaled (the session says when).
    void timeToJournal();
    // The session has marked the exam and the page has closed; the score card shows its result.
    void examEnded();
    // The page has closed (its Unload): ExamLoaded is 0 and SavedSelections emptied.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QuestionRow* questionOnScreen() const;
    bool multipleAnswer() const;
    // Name, place and look of a new answer box, created hidden.
    void setUpAnswerBox(QAbstractButton* box, const QString& name);
    QCheckBox* makeCheckBox(int index);
    QRadioButton* makeOptionButton(int index);
    QLabel* makeAnswerLabel(int index);
    void setOptionButton(int index, bool on);
    // Tab and assistive technology meet the answers in the order shown, then the toolbar.
    void setKeyboardOrder(const std::vector<QWidget*>& boxes);
    // The question's first answer takes the keyboard, and a screen reader reads the question
    // number and text with it.
    void announceQuestion();
    // The focused answer's text carries the focus mark its small box has no room for.
    void markFocusedAnswer();
    // Scrolls the answer area so that this part of it (in its own coordinates) is on screen.
    void keepInView(const QRect& areaRect);
    // Whether the page itself holds the keyboard (a question without answers) or its answers do.
    void takeFocusAsPage(bool page);
    // The page keeps the keyboard when control, which has it, is removed or hidden.
    void takeKeyboardFrom(QWidget* control);

    void chkAnswersClick(int index);
    void optAnswersClick(int index);
    void txtAnswerClick(int index);
    // The key map; true when the key is swallowed.
    bool previewKey(const QKeyEvent& event);
    void scrollChanged(int value);
    bool scrollBarShown() const;

    void back();
    void MoveOn();
    void explanation();
    void exhibit();
    void credits();
    void end();
    // End with questions unanswered or flagged shows the overview first; true when End goes on
    // to its question.
    bool endPastOverview();
    // The overview's answer: Stay, a question gone to, or End exam.
    int runOverview(bool beforeEnd);
    void flagToggled(bool on);
    QString verdictText() const;
    // The page after the question on screen changed, and the journal told.
    void showMoved(int left);
    // The marked exam's page goes and hands over to the score card.
    void finish();
    void applyExhibitRule();

    // The clock's tick: the time left shown, and the exam ended when it has run out.
    void tick();
    void showTimeLeft(std::int64_t leftMs);
    void placeTimeLeft();
    // Closes whatever window is open over the page, then ends the exam from the event loop the
    // page runs in.
    void timeUp();
    void endOnTimeUp();

    // "Question 1 of 3", the page's title and name.
    void showCaption();
    void maximise();
    void subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void closePage();

    ExamState& state_;
    std::shared_ptr<ExamSession> session_;
    HoverGroup* hover_;
    FocusMark* focusMark_;
    // Between Load and Unload.
    bool loaded_ = false;
    QTimer* ticker_;
    // The minutes left a screen reader was last told.
    int minutesSpoken_ = -1;
};
