#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QMdiSubWindow;
class QWidget;
class frmChooser;
class frmGraph;
class frmHistory;
class frmMenu;
class frmModuleEditor;
class frmQuestions;
class frmSplash;
class frmStartTest;

// The program's windows: which are loaded, which are showing, and the order they go in. Each is
// created on first use by the flow that needs it and registered here; each is destroyed when it
// closes, and its slot empties by itself. After any window of the program goes, the main window
// gets the keyboard back, on the control the screen showing in it had.
class ProgramWindows : public QObject
{
    Q_OBJECT

public:
    ProgramWindows();
    ~ProgramWindows() override;

    frmChooser* mainWindow() const;
    frmSplash* splashWindow() const;
    frmMenu* activeMenu() const;
    frmStartTest* optionsWindow() const;
    frmQuestions* questionPage() const;
    frmGraph* scoreCard() const;
    frmHistory* historyWindow() const;
    frmModuleEditor* moduleEditor() const;
    QMdiSubWindow* activeMenuFrame() const;
    QMdiSubWindow* optionsFrame() const;
    // A loaded window that is also showing.
    static bool isShowing(const QWidget* window);

    void setMainWindow(frmChooser* chooser);
    void setSplashWindow(frmSplash* splash);
    // The child windows of the main window's area, each added there and registered.
    QMdiSubWindow* addActiveMenu(frmMenu* menu);
    QMdiSubWindow* addOptionsWindow(frmStartTest* options);
    // The options window has unloaded; its frame goes later, and the next Open loads a new one.
    void forgetOptionsWindow();
    QMdiSubWindow* addQuestionPage(frmQuestions* page);
    void setScoreCard(frmGraph* card);
    void setHistoryWindow(frmHistory* window);
    void setModuleEditor(frmModuleEditor* editor);

    // A child shown maximised, in front, the active one.
    void showChild(QMdiSubWindow* child);
    // The Active Menu is the start page: maximised behind whatever else is open.
    void keepActiveMenuMaximised();
    // The main window active, its screen's control with the keyboard.
    void giveBackKeyboard();

    // Closes every loaded window not tagged "KeepOpen", in the order loaded.
    void closeExamWindows();
    // Closes every loaded window, the main window last: the program ends.
    void closeAll();
    // No loaded window may call back into a program being destroyed.
    void disconnectAll(QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void track(QWidget* window);
    QMdiSubWindow* addChild(QWidget* window);

    QPointer<frmChooser> chooser_;
    QPointer<frmSplash> splash_;
    QPointer<QMdiSubWindow> menu_;
    QPointer<QMdiSubWindow> options_;
    QPointer<QMdiSubWindow> questions_;
    QPointer<frmGraph> graph_;
    QPointer<frmHistory> history_;
    QPointer<frmModuleEditor> editor_;
    // Every loaded window but the main window, in the order loaded.
    std::vector<QPointer<QWidget>> windows_;
    bool keyboardQueued_ = false;
};
