#pragma once

#include "widgets/MenuControlsLock.h"

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

class FileDialog;
class QMdiSubWindow;
class frmChooser;
class frmGraph;
class frmMenu;
class frmQuestions;
class frmSplash;
class frmStartTest;
class frmStatus;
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
    // A loaded window that is also showing.
    static bool isShowing(const QWidget* window);

    // Menu commands.
    void OpenExam();
    // Open's steps once a file is chosen (also for a file named on the command line):
    // ModulePath, ModuleFolder, LoadExamModule, then the "Directory" setting, whether the load
    // succeeded or not. A relative path is taken from the current folder.
    void OpenChosenModule(const QString& path);
    void EndExam();
    void Analysis();
    void About();
    void Exit();

    // Reads the module at path (file system bytes) and, on success, fills and shows the options
    // window.
    void LoadExamModule(const std::string& path);
    // The options screen hands over to the question page.
    void StartExam();
    // The question page has ended the exam: the score card shows its two sentences.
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
    // Every loaded window but the main window, in the order loaded.
    std::vector<QPointer<QWidget>> windows_;
    bool unloading_ = false;
    bool ended_ = false;
};
