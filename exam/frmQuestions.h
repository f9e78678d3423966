#pragma once

#include "exam/AnswerIndex.h"
#include "widgets/ReadingOrderArea.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class FocusMark;
class HoverGroup;
class LabelButton;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTimer;
struct ExamState;
struct QuestionRow;

// The question page: one question of the running exam at a time, its answers as check boxes or
// option buttons, and the toolbar Back, Next, Explanation, Exhibit, Credits, End. A maximised
// child of the main window; the application adds it to the window area, calls Load and acts on
// its signals.
class frmQuestions : public QWidget
{
    Q_OBJECT

public:
    frmQuestions(ExamState& state, QWidget* parent = nullptr);

    // The clock the exam's time is counted by, in milliseconds from any start; never set back.
    // Set before Load or Resume. A QElapsedTimer's unless a test or the application sets one.
    void setMonotonicClock(std::function<std::int64_t()> nowMs);

    // The window's Load: shows the page maximised with question 0 and creates ResultByQuestion.
    // The exam's time starts at 0.
    void Load();
    // Load for an exam put back as it was left: the page opens at CurrentQuestion with the
    // choices of SelectionMatrix; ResultByQuestion is kept. The exam's time goes on from
    // elapsedMs.
    void Resume(std::int64_t elapsedMs);

    // The exam's time so far: since Load, plus what Resume carried over. It stops when the exam
    // ends; an exam whose time ran out took its whole limit.
    std::int64_t elapsedMs() const;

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

signals:
    // What question `question` holds changed (a choice, or its verdict as the page moved on), or
    // the page moved away from it: enough to put the exam back as it stands. A timed exam also
    // sends it once a minute, for its time so far.
    void progressed(int question);
    // End has marked the exam, set ScoreSummaryText and closed the page; the score card shows
    // these two sentences.
    void examEnded(const QString& scoreText, const QString& percentText);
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
    // End's steps after Yes: marks, scores, closes the page and reports the score.
    void finish();
    void applyExhibitRule();

    // The clock's tick: the time left shown, and the exam ended when it has run out.
    void tick();
    std::int64_t timeLeftMs() const;
    void showTimeLeft(std::int64_t leftMs);
    void placeTimeLeft();
    // Closes whatever window is open over the page, then ends the exam from the event loop the
    // page runs in.
    void timeUp();
    void endOnTimeUp();

    // Shows the page maximised at CurrentQuestion, the exam's time at elapsedMs.
    void showAtCurrentQuestion(std::int64_t elapsedMs);
    void maximise();
    void subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void closePage();

    ExamState& state_;
    HoverGroup* hover_;
    FocusMark* focusMark_;
    AnswerIndex answers_;
    // Between Load and Unload.
    bool loaded_ = false;

    std::function<std::int64_t()> clock_;
    QTimer* ticker_;
    // The clock's reading at which the exam's time was 0.
    std::int64_t startedAtMs_ = 0;
    // Where the exam's time stopped, once it ended.
    std::int64_t stoppedElapsedMs_ = -1;
    // The minutes left a screen reader was last told.
    int minutesSpoken_ = -1;
    bool timeUp_ = false;
    bool ended_ = false;
};
