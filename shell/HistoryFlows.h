#pragma once

#include <QObject>
#include <QtGlobal>

class ExamHistory;
class ExamRoad;
class ProgramWindows;
struct AttemptRecord;
struct ExamSnapshot;
struct ExamState;
struct LazyAttempt;

// What the program does with kept and journaled exams: the review, the History window, the retake
// of missed questions and the exam put back at start-up.
class HistoryFlows : public QObject
{
    Q_OBJECT

public:
    HistoryFlows(ExamState& state, ProgramWindows& windows, ExamHistory& history, ExamRoad& road);

    // The review of the newest attempt.
    void ReviewLastExam();
    void ShowHistory();
    void Review(qint64 attemptId, int question);
    // A new exam of the attempt's missed questions, its module read again: never when the module
    // is gone or has changed since. false when it did not start.
    bool RetakeMissed(const AttemptRecord& attempt);
    // The exam left when the program last ended: a marked one is kept, a running one offered to
    // be resumed.
    void OfferToResume();
    // An open History window shows what the history holds now.
    void refreshHistoryWindow();

signals:
    // What the menus show may have changed.
    void changed();

private:
    void openReview(LazyAttempt attempt, int question);
    void resume(const ExamSnapshot& snapshot);
    // The exam that was marked but whose attempt could not be kept when it ended.
    void keepMarkedExam(const ExamSnapshot& snapshot);
    // The exam's module is read again as it was for the snapshot's exam; false when that exam
    // cannot be put back in it (the user was told).
    bool reloadJournaledExam(const ExamSnapshot& snapshot);
    // The reloaded module holds the snapshot's exam as it was dealt; otherwise the journal is
    // refused and the module released.
    bool fitsItsModule(const ExamSnapshot& snapshot);

    ExamState& state_;
    ProgramWindows& windows_;
    ExamHistory& history_;
    ExamRoad& road_;
};
