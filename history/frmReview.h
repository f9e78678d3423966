#pragma once

#include "exam/AttemptRecord.h"

#include <QDialog>

struct ExamState;

// "Review": one question of a marked attempt at a time, with the user's answers and the right
// ones, the verdict, the exhibit and the explanation; all of them or only those got wrong. Can
// start a retake of the missed questions. Closes with Escape; deleted when closed.
class frmReview : public QDialog
{
    Q_OBJECT

public:
    frmReview(ExamState& state, AttemptRecord attempt, QWidget* parent = nullptr);

    const AttemptRecord& attempt() const { return attempt_; }
    // Shows the attempt's question `index` (in the order the exam showed them); with only the
    // wrong ones listed, a right one is not shown.
    void showQuestion(int index);
    int questionOnScreen() const;
    void setOnlyWrong(bool only);

signals:
    // "Retake the N questions I missed": the application starts that exam.
    void retakeRequested(const AttemptRecord& attempt);

private:
    ExamState& state_;
    AttemptRecord attempt_;
};
