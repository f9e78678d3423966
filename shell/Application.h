#pragma once

#include "widgets/MenuControlsLock.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ExamHistory;
class FileDialog;
class QMdiSubWindow;
class frmChooser;
class frmGraph;
class frmHistory;
class frmMenu;
class frmQuestions;
class frmSplash;
class frmStartTest;
class frmStatus;
struct AttemptRecord;
struct ExamSnapshot;
struct ExamState;
struct LoadResult;

// The program: owns the windows (each created on first use, destroyed when it closes) and runs
// the commands that span windows. The exam state and the file dialog are the caller's.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(ExamState& state, FileDialog& dialog, QObject* parent = nullptr);
    ~Application() override;

    ExamState& state() { return state_; }
    // What is kept of exams: attempts and the running exam's journal.
    ExamHistory& history() { return *history_; }
    // The wall clock that dates attempts, in milliseconds since 1970 UTC; the system's unless
    // a test or the screenshot tour sets another.
    void setWallClock(std::function<std::int64_t()> nowMs) { wallClock_ = std::move(nowMs); }
    // The clock the question page counts the exam's time by, in milliseconds; the page's own
    // unless a test or the screenshot tour sets another.
    void setMonotonicClock(std::function<std::int64_t()> nowMs)
    {
        monotonicClock_ = std::move(nowMs);
    }
    // Held by every window that keeps the Active Menu's controls off.
    MenuControlsLock& menuControlsLock() { return menuLock_; }

    // Startup: the values fixed for the run, the main window with the splash and the Active
    // Menu, the options window (hidden), the browser.
    void Main();

    // The loaded windows, or nullptr; none of these creates a window.
    frmChooser* mainWindow() const;
    frmSplash* splashWindow() const;
    frmMenu* activeMenu() const;
    frmStartTest* optionsWindow() const;
    frmQuestions* questionPage() const;
    frmGraph* scoreCard() const;
    frmHistory* historyWindow() const;
    // A loaded window that is also showing.
    static bool isShowing(const QWidget* window);

    // Menu commands.
    void OpenExam();
    // Open's steps once a file is chosen (also for a file named on the command line):
    // ModulePath, ModuleFolder, LoadExamModule, then the "Directory" setting, whether the load
    // succeeded or not. A relative path is taken from the current folder.
    void OpenChosenModule(const QString& path);
    void EndExam();
    // The review of the newest attempt.
    void ReviewLastExam();
    void ShowHistory();
    void Review(qint64 attemptId, int question);
    // A new exam of the attempt's missed questions, its module read again: never when the module
    // is gone or has changed since.
    void RetakeMissed(const AttemptRecord& attempt);
    // Offers to put back the exam left running when the program last ended.
    void OfferToResume();
    void Analysis();
    void About();
    void Exit();
    // A module a later start of the program handed over: the main window comes to the front,
    // then Open's steps as if the file dialog had chosen path.
    void OpenHandedOverModule(const QString& path);

    // Reads the module at path (file system bytes) and, on success, fills and shows the options
    // window.
    void LoadExamModule(const std::string& path);
    // The options screen hands over to the question page.
    void StartExam();
    // The question page has marked the exam, which ran `elapsedMs` on its own clock: the attempt
    // is kept, then the score card shows.
    void ExamMarked(const QString& scoreText, const QString& percentText, std::int64_t elapsedMs);
    // The score card shows the two sentences of the ended exam.
    void ShowScoreCard(const QString& scoreText, const QString& percentText);
    // Forgets the loaded exam.
    void ResetExam();
    // Closes every loaded window not tagged "KeepOpen".
    void CloseExamWindows();
    // The main window is closing: close every window, then end the program.
    void UnloadMainWindow();

signals:
    // The program is to end (main quits its event loop).
    void programEnded();

private:
    frmStartTest& loadOptionsWindow();
    frmQuestions& loadQuestionPage();
    // With an exam loaded, asks whether it may be closed; true when there is none.
    bool mayCloseLoadedExam();
    // The question page is on screen: neither the options screen nor the score card covers it.
    bool questionPageInUse() const;
    // The Active Menu is the start page: maximised behind whatever else is open.
    void keepActiveMenuMaximised();
    void loadActiveMenu();
    void splashTimer();
    void track(QWidget* window);
    void showChild(QMdiSubWindow* child);
    // The loader's failure path: both messages, then the exam is forgotten.
    void reportLoadFailure(const LoadResult& failure, frmStatus* status);
    // LoadExamModule's reading, with the status window shown: that window on success (it may
    // already be gone), nothing when the load failed and the user was told.
    std::optional<QPointer<frmStatus>> readModule(const std::string& path,
                                                  std::optional<std::uint64_t> seed);
    // The status window goes and the loaded module counts as the exam.
    void finishLoading(frmStatus* status);
    // The module of a kept or journaled exam, read again: false when it is gone, has changed
    // (its hash differs) or does not load; the user has been told why, `what` saying what
    // cannot be done.
    bool reloadModule(const std::string& path, const std::string& hash,
                      std::optional<std::uint64_t> seed, const QString& what);
    // The question page opens on the exam in the state, which is journaled from then on; a
    // resumed exam goes on from the time it had run.
    void beginExam(std::string moduleHash, std::optional<std::int64_t> resumedAtMs);
    void resume(const ExamSnapshot& snapshot);
    void openReview(AttemptRecord attempt, int question);
    void updateReviewEntry();
    void endProgram();

    ExamState& state_;
    FileDialog& dialog_;
    // Declared before the windows' owners: status windows hold it until they are destroyed.
    MenuControlsLock menuLock_;
    QPointer<frmChooser> chooser_;
    QPointer<frmSplash> splash_;
    QPointer<QMdiSubWindow> menu_;
    QPointer<QMdiSubWindow> options_;
    QPointer<QMdiSubWindow> questions_;
    QPointer<frmGraph> graph_;
    QPointer<frmHistory> historyWindow_;
    // Every loaded window but the main window, in the order loaded.
    std::vector<QPointer<QWidget>> windows_;
    std::unique_ptr<ExamHistory> history_;
    std::function<std::int64_t()> wallClock_;
    std::function<std::int64_t()> monotonicClock_;
    // The running exam's start and module hash, for its attempt record.
    std::int64_t examStartedMs_ = 0;
    std::string examHash_;
    // The last attempt, when the history could not keep it: it can still be reviewed.
    std::unique_ptr<AttemptRecord> unkeptAttempt_;
    bool unloading_ = false;
    bool ended_ = false;
};
