#pragma once

#include <QDialog>

class ExamSession;
class HoverGroup;
class LabelButton;
class OverviewModel;
class QLabel;
class QTreeView;
struct ExamState;

// "Exam overview": every question of the running exam with its state and the first line of its
// text. Enter or a double click on a row goes to that question; Escape or Close goes back to
// the question on screen. Opened by End while work is left, it tells what is left and offers
// "End exam", which goes on to End's question.
class frmOverview : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose
    {
        Browse,
        BeforeEnd
    };
    // What the user chose, as the dialog's result.
    enum Choice
    {
        Stay = QDialog::Rejected,
        GoTo = QDialog::Accepted,
        EndExam
    };

    frmOverview(const ExamState& state, const ExamSession& session, Purpose purpose,
                QWidget* parent = nullptr);

    // The question chosen with GoTo.
    int chosenQuestion() const { return chosen_; }

    QLabel* lblCounts;
    QTreeView* lstQuestions;
    LabelButton* cmdEndExam; // only before End
    LabelButton* cmdClose;

private:
    void goTo(const QModelIndex& index);

    OverviewModel* model_;
    HoverGroup* hover_;
    int chosen_ = -1;
};
