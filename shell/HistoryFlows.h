#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // A new exam of every question of the module at modulePath (file system bytes) with that
    // topic (as the history keeps it), the module read again: never when it is gone or has
    // changed since. false when it did not start.
    bool PractiseTopic(const std::string& modulePath, const std::string& moduleHash,
                       const QString& topic);
    // A practice of the questions due now, most overdue first, as many as the options screen
    // says, filled up with new ones when the user asked for them: of the last exam's module, or
    // of one chosen with the file dialog. When none is due, the user is told when one will be.
    void PractiseDue();
    // The exam left when the program last ended: a marked one is kept, a running one offered to
    // be resumed.
    void OfferToResume();
    // An open History window shows what the history holds now.
    void refreshHistoryWindow();

signals:
    // What the menus show may have changed.
    void changed();
    // The review's "Edit this question".
    void editQuestionRequested(const QString& modulePath, int fileQuestion);

private:
    // A new exam of `questions` (file question numbers) of the module at modulePath, read and
    // shuffled again, at the user's pace, in practice mode or not. Never when the module is gone
    // or has changed since: the user is told that `what` cannot be done. false when it did not
    // start.
    bool startExamOf(const std::string& modulePath, const std::string& moduleHash,
                     const std::vector<std::int32_t>& questions, bool practice,
                     const QString& what);
    void openReview(LazyAttempt attempt, int question);
    // The module due practice is asked for: the last exam's, or one the file dialog chose.
    std::optional<std::string> duePracticeModule();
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
