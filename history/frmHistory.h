#pragma once

#include <QDialog>

class HistoryStore;
struct ExamState;

// "History": the stored attempts newest first, the chosen exam's percentages over time, its
// questions missed most often; attempts can be deleted. Deleted when closed.
class frmHistory : public QDialog
{
    Q_OBJECT

public:
    frmHistory(ExamState& state, HistoryStore& store, QWidget* parent = nullptr);

    // Reads the attempts again.
    void refresh();

signals:
    // Open the review of that attempt at that question.
    void reviewRequested(qint64 attemptId, int questionIndex);
    // Attempts were deleted (the Exams menu may have none left to review).
    void attemptsChanged();

private:
    ExamState& state_;
    HistoryStore& store_;
};
