#pragma once

#include "exam/ExamSession.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ExamHistory;
class FileDialog;
class MenuControlsLock;
class ProgramWindows;
class frmStartTest;
class frmStatus;
struct AttemptRecord;
struct ExamSnapshot;
struct LoadResult;
struct ModuleTextStore;

// The exam's road: Open, the options screen, the question page and the score card, with the
// session that runs the exam in between and the one way an exam is closed.
class ExamRoad : public QObject
{
    Q_OBJECT

public:
    ExamRoad(ExamState& state, FileDialog& dialog, ProgramWindows& windows, ExamHistory& history,
             MenuControlsLock& menuLock);
    // Questions of an exam whose attempt is kept only once its score card is up.
    static constexpr int KeptAfterTheCardAbove = 1000;
    ~ExamRoad() override;

    // The wall clock dates attempts; the monotonic one counts the exam's own time. The system's
    // unless a test or the screenshot tour sets another.
    void setWallClock(ExamSession::Clock nowMs) { clocks_.wall = std::move(nowMs); }
    void setMonotonicClock(ExamSession::Clock nowMs) { clocks_.monotonic = std::move(nowMs); }
    std::int64_t wallNow() const { return clocks_.wall(); }

    // The exam from its start until ResetExam: it may have ended.
    const ExamSession* session() const { return session_.get(); }
    // The last attempt, when the history could not keep it: it can still be reviewed.
    const AttemptRecord* unkeptAttempt() const { return unkeptAttempt_.get(); }

    void OpenExam();
    // Open's steps for a module chosen elsewhere (handed over by a later start of the program).
    void OpenHandedOverModule(const QString& path);
    // Open's steps once a file is chosen (also for a file named on the command line): ModulePath,
    // ModuleFolder, LoadExamModule, then the "Directory" setting, whether the load succeeded or
    // not. A relative path is taken from the current folder.
    void OpenChosenModule(const QString& path);
    // Reads the module at path (file system bytes) and, on success, fills and shows the options
    // window.
    void LoadExamModule(const std::string& path);
    // The options screen hands over to the question page.
    void StartExam();
    void EndExam();
    // The running exam's overview, over its question page.
    void ShowOverview();
    // Forgets the loaded exam.
    void ResetExam();

    // With an exam loaded, asks whether it may be closed; true when there is none. A time-out
    // while it asks ends the exam instead, and the answer is false.
    bool mayCloseLoadedExam();
    // The one way an exam's windows go: a running exam's time is journaled, every exam window
    // closes and the exam is forgotten. The module stays loaded.
    void closeExam();
    // A running exam's time is journaled: the program is about to end, in any way.
    void journalTime();

    // The module of a kept or journaled exam, checked against its hash without loading it.
    enum class KeptModule
    {
        Same,
        Missing,
        Changed
    };
    static KeptModule CheckKeptModule(const std::string& path, const std::string& hash);
    // That module read again: false when it does not load (the user was told).
    bool reloadModule(const std::string& path, std::optional<std::uint64_t> seed);
    // The question page opens on the exam chosen in the state, journaled from then on.
    void beginExam(const std::string& moduleHash);
    // An exam of the loaded module's questions `numbers` (file question numbers, in the order
    // given), in practice mode or not, without a time limit or pass mark, going back allowed;
    // false, with nothing begun, when the module lacks one of them.
    bool beginExamOf(const std::vector<std::int32_t>& numbers, const std::string& moduleHash,
                     bool practice);
    // Open's file dialog: the module chosen, or nothing when the user cancelled.
    std::optional<QString> chooseModule();
    // The journaled exam goes on where it was left; false when it does not fit its module (the
    // user was told).
    bool resumeExam(const ExamSnapshot& snapshot);
    // The attempt of the exam marked in the state, whose questions' answers `answers` finds, is
    // kept; false when the history could not keep it (the user was told) and it stays
    // reviewable as the unkept attempt.
    bool keepAttempt(const FinishedExam& finished, const std::string& moduleHash,
                     const AnswerIndex& answers);

    // The options window, loaded hidden when it is not.
    frmStartTest& loadOptionsWindow();

signals:
    // What the menus show may have changed.
    void changed();
    // An attempt was kept in the history.
    void attemptKept();

private:
    // Open's first steps: the loaded exam, if the user lets it go, is closed and forgotten, and its
    // module released. false when the user keeps it.
    bool giveUpLoadedExam();
    void openQuestionPage();
    // The loader's failure path: both messages, then the exam is forgotten.
    void reportLoadFailure(const LoadResult& failure, frmStatus* status);
    // LoadExamModule's reading, with the status window shown: that window on success (it may
    // already be gone), nothing when the load failed and the user was told.
    std::optional<QPointer<frmStatus>> readModule(const std::string& path,
                                                  std::optional<std::uint64_t> seed);
    // The status window goes and the loaded module counts as the exam.
    void finishLoading(frmStatus* status);
    // The SHA-256 of the loaded module: the one begun when it loaded, else read now.
    std::string loadedModuleHash();
    void examMarked();
    void showScoreCard(const FinishedExam& finished);

    ExamState& state_;
    FileDialog& dialog_;
    ProgramWindows& windows_;
    ExamHistory& history_;
    MenuControlsLock& menuLock_;
    ExamSession::Clocks clocks_;
    // Shared with the question page, which may outlive ResetExam by a moment.
    std::shared_ptr<ExamSession> session_;
    std::unique_ptr<AttemptRecord> unkeptAttempt_;
    // Begun on a worker thread once Open has shown the options screen, so that Start need not
    // wait for it. It counts for the module whose texts it names only: another load or a release
    // leaves it behind.
    struct PendingHash
    {
        std::weak_ptr<const ModuleTextStore> module;
        QFuture<std::string> hash;
    };
    std::optional<PendingHash> pendingHash_;
};
