#pragma once

#include "core/WebAddresses.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: a blue band on top, the menus, and the area where the Active Menu, the
// options screen and the question page open as maximised children. Tag "KeepOpen". Its menu
// commands are signals; the application runs them.
class frmChooser : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmChooser(QWidget* parent = nullptr);
    ~frmChooser() override;

    // Adds window as a hidden child of the window area, without a system menu or buttons; it is
    // deleted when it closes.
    QMdiSubWindow* addChild(QWidget* window);

    // An exam is running: End exam is offered.
    void setExamOpen(bool open);
    // An attempt has been kept: Review last exam is offered.
    void setReviewAvailable(bool available);
    // New module and Edit module are offered.
    void setModuleEditingAvailable(bool available);
    // Due practice fills up with questions never seen: its entry is checked.
    void setIncludeNewQuestions(bool include);
    // Asked before the user's own close of the window goes on: false keeps it open.
    void setCloseCheck(std::function<bool()> mayClose);

    QWidget* picHost;
    QMdiArea* mdiArea = nullptr;

    QMenu* mnuProctora; // "&Proctora Gold"
    QMenu* mnuExams;
    QAction* mnuStartExam;
    QAction* mnuCloseExam;
    // "Exam overview", in the menu only while an exam is open.
    QAction* mnuOverview;
    QAction* mnuReview;
    QAction* mnuHistory;
    QAction* mnuNewModule;
    QAction* mnuEditModule;
    QAction* mnuPractiseDue;
    QAction* mnuIncludeNew; // checkable
    QAction* mnuAnalysis;
    QAction* mnuSponsor0; // "&Trellisweb" of the first menu
    QAction* mnuMCT;
    QAction* mnuWeb;
    QAction* mnuExit;
    QMenu* mnuRes;
    QAction* mnuDownLoadExam;
    QAction* mnuSponsor1; // "&Trellisweb" of "&Training Resources"
    QAction* mnuBB;
    QAction* mnuTWeb;
    QMenu* mnuHelp;
    QAction* mnuGuide;
    QAction* mnuAbout;

signals:
    void openExamRequested();
    void endExamRequested();
    void overviewRequested();
    void reviewLastRequested();
    void historyRequested();
    void newModuleRequested();
    void editModuleRequested();
    void practiseDueRequested();
    void includeNewQuestionsToggled(bool include);
    void analysisRequested();
    void exitRequested();
    void aboutRequested();
    void webPageRequested(WebPage page);
    // The window is closing (its Unload): every other window goes with it.
    void unloading();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // "Proctora Gold - [caption]" while a maximised child is the active one, else "Proctora Gold".
    void showChildCaption();
    bool showingCaption_ = false;

    std::function<bool()> mayClose_;
};
