#pragma once

#include "shell/ExamRoad.h"
#include "shell/HistoryFlows.h"
#include "shell/ProgramWindows.h"
#include "widgets/MenuControlsLock.h"

#include <QObject>
#include <memory>

class ExamHistory;
class FileDialog;
struct ExamState;
struct ModuleDocument;

// The program: the windows, the exam's road and the history's flows, composed; the menu commands
// that span them; the menus' states, derived here from what the program holds. The exam state
// and the file dialog are the caller's.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(ExamState& state, FileDialog& dialog, QObject* parent = nullptr);
    ~Application() override;

    ExamState& state() { return state_; }
    // What is kept of exams: attempts and the running exam's journal.
    ExamHistory& history() { return *history_; }
    ExamRoad& examRoad() { return road_; }
    HistoryFlows& historyFlows() { return flows_; }
    // Held by every window that keeps the Active Menu's controls off.
    MenuControlsLock& menuControlsLock() { return menuLock_; }
    // The clocks of exams: see ExamRoad.
    void setWallClock(ExamSession::Clock nowMs) { road_.setWallClock(std::move(nowMs)); }
    void setMonotonicClock(ExamSession::Clock nowMs) { road_.setMonotonicClock(std::move(nowMs)); }

    // Startup: the values fixed for the run, the main window with the splash and the Active
    // Menu, the options window (hidden), the browser.
    void Main();

    // The loaded windows, or nullptr; none of these creates a window.
    frmChooser* mainWindow() const { return windows_.mainWindow(); }
    frmSplash* splashWindow() const { return windows_.splashWindow(); }
    frmMenu* activeMenu() const { return windows_.activeMenu(); }
    frmStartTest* optionsWindow() const { return windows_.optionsWindow(); }
    frmQuestions* questionPage() const { return windows_.questionPage(); }
    frmGraph* scoreCard() const { return windows_.scoreCard(); }
    frmHistory* historyWindow() const { return windows_.historyWindow(); }

    // Menu commands.
    void OpenExam() { road_.OpenExam(); }
    void OpenChosenModule(const QString& path) { road_.OpenChosenModule(path); }
    void EndExam() { road_.EndExam(); }
    void ResetExam() { road_.ResetExam(); }
    void Analysis();
    // A new module, saved where the user chooses; a module chosen to be edited; the question
    // `fileQuestion` (from 1) of the module at `path`, as the review asks.
    void NewModule();
    void EditModule();
    void EditQuestion(const QString& path, int fileQuestion);
    void About();
    void Exit();
    // The main window comes to the front, as for a later start of the program.
    void BringToFront();
    // A module a later start of the program handed over: the main window comes to the front,
    // then Open's steps as if the file dialog had chosen path.
    void OpenHandedOverModule(const QString& path);
    // The main window is closing: close every window, then end the program.
    void UnloadMainWindow();

signals:
    // The program is to end (main quits its event loop).
    void programEnded();

private:
    void splashTimer();
    // The menus' states, from what the program holds now.
    void updateMenus();
    void endProgram();
    // The editor of `document`, saved at `path`, at question `index` (from 0); an editor open on
    // another module is closed first, if the user lets it go.
    void openModuleEditor(const QString& path, ModuleDocument document, int index);
    // Closes the module editor, which asks first about unsaved changes; false when it stays.
    bool mayCloseEditor();

    ExamState& state_;
    FileDialog& dialog_;
    // Declared before the windows: status windows hold it until they are destroyed.
    MenuControlsLock menuLock_;
    ProgramWindows windows_;
    std::unique_ptr<ExamHistory> history_;
    ExamRoad road_;
    HistoryFlows flows_;
    bool unloading_ = false;
    bool ended_ = false;
};
