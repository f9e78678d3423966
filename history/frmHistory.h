#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class AttemptTableModel;
class HistoryStore;
class HoverGroup;
class LabelButton;
class QChartView;
class QCheckBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TopicTrendPanel;
struct AttemptSummary;
struct ExamState;

// "History": the stored attempts newest first, the chosen exam's percentages over time, its
// questions missed most often, its topics over time; attempts can be deleted. Deleted when closed.
//
// Keys: Enter on an attempt or a missed question opens its review, Enter on a topic practises
// it, Delete deletes the chosen attempt (after asking), Escape closes; Tab goes table, chart,
// missed questions, topics, toolbar.
class frmHistory : public QDialog
{
    Q_OBJECT

public:
    frmHistory(ExamState& state, HistoryStore& store, QWidget* parent = nullptr);

    // Reads the attempts again, the chart and the missed questions with them; the selected
    // attempt stays selected while it is there. Any time, as often as attempts are kept.
    void refresh();
    // The clock the due questions are counted by: the system's unless a test sets another.
    void setClock(std::function<qint64()> nowMs);

    QWidget* tbBack;
    LabelButton* cmdReview;
    LabelButton* cmdDelete;
    LabelButton* cmdDeleteExam;
    LabelButton* cmdClose;
    QTreeView* lstAttempts;
    QChartView* chtPercent;
    // Under the chart: practice attempts are drawn too when ticked; off when the window opens.
    QCheckBox* chkIncludePractice;
    QLabel* lblMissed;
    QTreeWidget* lstMissed;
    QLabel* lblDue; // the exam's questions due for practice today and in the next seven days
    QLabel* lblNoAttempts;
    TopicTrendPanel* topicTrends;

signals:
    // Open the review of that attempt at that question.
    void reviewRequested(qint64 attemptId, int questionIndex);
    // Attempts were deleted (the Exams menu may have none left to review).
    void attemptsChanged();
    // Practise that topic (as the history keeps it) of the selected attempt's module.
    void practiseTopicRequested(const QString& modulePath, const QString& moduleHash,
                                const QString& topic);

private:
    void makeToolbar();
    void makeChart();
    void makeMissedList();
    void layOut();

    const AttemptSummary* selectedAttempt() const;
    // Selects the attempt of that row (clamped to the table), or nothing in an empty table.
    void selectRow(int row);
    void selectionChanged();
    // The chart and the missed questions for the exam of that name.
    void showExam(const QString& examName);
    void showPercentages(const QString& examName);
    void showMissed(const QString& examName);
    void showTopics(const QString& examName);
    void showDue(const QString& examName);

    void review(const AttemptSummary* attempt);
    void reviewMissed(const QTreeWidgetItem* item);
    void deleteAttempt();
    void deleteExam();
    // After a deletion: the table read again and the application told; a failure shown.
    void deleted(bool done, const QString& error);
    void showError(const QString& error);

    ExamState& state_;
    HistoryStore& store_;
    AttemptTableModel* attempts_;
    QLineSeries* percentages_;
    QDateTimeAxis* dateAxis_;
    HoverGroup* hover_;
    std::optional<QString> shownExam_;
    std::function<qint64()> nowMs_;
};
