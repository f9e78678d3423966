#pragma once

#include <QMainWindow>

class Application;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: a blue band on top, the menus, and the area where the Active Menu, the
// options screen and the question page open as maximised children. Tag "KeepOpen".
class frmChooser : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmChooser(Application& app);

    // Adds window as a hidden child of the window area; it is deleted when it closes.
    QMdiSubWindow* addChild(QWidget* window, Qt::WindowFlags flags = {});

    QWidget* picHost;
    QMdiArea* mdiArea;

    QMenu* mnuProctora; // "&Proctora Gold"
    QMenu* mnuExams;
    QAction* mnuStartExam;
    QAction* mnuCloseExam;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Application& app_;
};
