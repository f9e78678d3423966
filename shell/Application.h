#pragma once

#include "shell/MenuControlsLock.h"

#include <QObject>
#include <QPointer>
#include <vector>

class FileDialog;
class QMdiSubWindow;
class frmChooser;
class frmMenu;
class frmSplash;
class frmStartTest;
struct ExamState;

// The program: owns the windows (each created on first use, destroyed when it closes) and runs
// the commands that span windows. The exam state and the file dialog are the caller's.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(ExamState& state, FileDialog& dialog, QObject* parent = nullptr);
    ~Application() override;

    ExamState& state() { return state_; }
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
    // A loaded window that is also showing.
    static bool isShowing(const QWidget* window);

    // Menu commands.
    void OpenExam();
    // Open's steps once a file is chosen (also for a file named on the command line):
    // ModulePath, ModuleFolder, the "Directory" setting, LoadExamModule. A relative path is
    // taken from the current folder.
    void OpenModuleFile(const QString& path);
    void EndExam();
    void Analysis();
    void Exit();

    // Reads the module at ModulePath and, on success, fills and shows the options window.
    void LoadExamModule();
    // The options screen hands over to the question page.
    void StartExam();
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
    void loadActiveMenu();
    void splashTimer();
    void track(QWidget* window);
    void showChild(QMdiSubWindow* child);
    void endProgram();

    ExamState& state_;
    FileDialog& dialog_;
    // Declared before the windows' owners: status windows hold it until they are destroyed.
    MenuControlsLock menuLock_;
    QPointer<frmChooser> chooser_;
    QPointer<frmSplash> splash_;
    QPointer<QMdiSubWindow> menu_;
    QPointer<QMdiSubWindow> options_;
    // Every loaded window but the main window, in the order loaded.
    std::vector<QPointer<QWidget>> windows_;
    bool unloading_ = false;
    bool ended_ = false;
};
