#pragma once

#include "exam/AttemptRecord.h"
#include "history/HistoryStore.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class HoverGroup;
class LabelButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QScrollArea;
class ReadingOrderArea;
class SpokenStatus;
struct ExamState;

// "Review": one question of a marked attempt at a time, with the user's answers and the right
// ones, the verdict, the exhibit and the explanation; all of them or only those got wrong. Can
// start a retake of the missed questions. Closes with Escape; deleted when closed.
//
// Keys, whatever has the focus: Left and Page Up go back, Right and Page Down on, Home and End
// to the first and last question listed, Up and Down scroll the question. The first answer has
// the keyboard when the window opens and after each move (Next, for a question without answers).
class frmReview : public QDialog
{
    Q_OBJECT

public:
    frmReview(ExamState& state, AttemptRecord attempt, QWidget* parent = nullptr);
    // A stored attempt, each question's texts read when it is first shown.
    frmReview(ExamState& state, LazyAttempt attempt, QWidget* parent = nullptr);

    const AttemptRecord& attempt() const { return attempt_; }
    // Shows the attempt's question `index` (in the order the exam showed them); with only the
    // wrong ones listed, a right one is not shown.
    void showQuestion(int index);
    // -1 for an attempt without questions.
    int questionOnScreen() const;
    // Lists only the questions got wrong, or all again; an attempt without a wrong one keeps
    // listing all.
    void setOnlyWrong(bool only);
    // What lblNextReview says of a question ("Next review: in 4 days"), empty for none.
    void setNextReviewText(std::function<QString(const AttemptQuestion&)> nextReviewOf)
    {
        nextReviewOf_ = std::move(nextReviewOf);
    }

    // One answer of the question on screen: its mark (a tick for a correct answer, a cross for
    // a wrong one chosen), its text, and whose answer it is in words.
    struct AnswerRow
    {
        QLabel* mark;
        QLabel* text;
        QLabel* words;
    };

    QWidget* tbBack;
    LabelButton* cmdBack;
    LabelButton* cmdNext;
    LabelButton* cmdExplanation;
    LabelButton* cmdExhibit;
    LabelButton* cmdClose;
    QCheckBox* chkOnlyWrong;
    LabelButton* cmdRetake;
    LabelButton* cmdEdit;
    QScrollArea* scrQuestion;
    ReadingOrderArea* areaQuestion;
    QLabel* lblNumber;
    QLabel* lblVerdict;
    // Under the verdict of a question whose choices changed after its last marking.
    QLabel* lblNotCounted;
    // Under those: the question's flag for review and, of a practice attempt, its tries.
    QLabel* lblReviewMarks;
    // When spaced practice asks for the question next; hidden when nothing says.
    QLabel* lblNextReview;
    QLabel* txtQuestion;
    // The module's own explanation under the answers, hidden when the question has none.
    QLabel* lblExplanation;
    QLabel* txtExplanation;
    // As many as the longest question shown so far had answers; those beyond the answers of the
    // question on screen are hidden.
    std::vector<AnswerRow> answerRows;

signals:
    // "Retake the N questions I missed": the application starts that exam.
    void retakeRequested(const AttemptRecord& attempt);
    // "Edit this question": the module's question `fileQuestion` (from 1) is to be edited.
    void editQuestionRequested(const QString& modulePath, int fileQuestion);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onlyWrong() const;
    // The question listed before or after `index`, or -1.
    int listedBefore(int index) const;
    int listedAfter(int index) const;
    // Moves to a listed question; -1 stays.
    void moveTo(int index);

    // Reads the texts of the question on screen unless it has them; a failure is told.
    void readTexts();
    void fillQuestion();
    // Puts the answers (and the explanation) in the keyboard's order and the focus on the
    // first, which carries the question's number, verdict and text to a screen reader.
    void presentAnswers(const AttemptQuestion& question, const QString& number);
    void focusFirstAnswer();
    AnswerRow makeAnswerRow();
    void updateCommands();
    // Turns a command on or off; one that had the keyboard hands it to Next, or to Close.
    void setCommandEnabled(LabelButton* button, bool on);
    void onlyWrongToggled(bool on);
    void explanation();
    void exhibit();

    ExamState& state_;
    AttemptRecord attempt_;
    // Null when the record came whole.
    std::unique_ptr<StoredQuestionReader> texts_;
    std::vector<bool> textsRead_;
    // The indexes of the questions got wrong, in the order shown; counted once, so that a move
    // costs the same in any attempt.
    std::vector<int> wrong_;
    int current_ = -1;
    std::function<QString(const AttemptQuestion&)> nextReviewOf_;
    QGridLayout* answerGrid_;
    SpokenStatus* listChange_;
    HoverGroup* hover_;
};
