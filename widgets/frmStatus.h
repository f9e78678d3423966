#pragma once

#include <QDialog>

class MenuControlsLock;
class QLabel;

// The "Please Wait" window, shown without blocking around long steps:
//     auto* status = new frmStatus(menuLock, mainWindow);
//     status->Label1->setText("Opening Exam...");
//     status->showPainted();
//     ... work ...
//     status->close(); // deletes itself; the user cannot close it (no control box, no Escape)
// From construction until it closes (or is destroyed) it holds the menu lock, which keeps the
// Active Menu's tiles, captions, links and bullets disabled.
class frmStatus : public QDialog
{
    Q_OBJECT

public:
    explicit frmStatus(MenuControlsLock& menuLock, QWidget* parent = nullptr);
    ~frmStatus() override;

    QLabel* imgRotate; // the icon (element 0 of the design's array)
    QLabel* Label1;    // the status text, set by the caller

    // Shows the window and returns once it is drawn, so that it is on screen while the work that
    // follows runs without the event loop. A window manager maps a new window some milliseconds
    // after show(); one that does not within ExposeWaitMs is not waited for any longer.
    void showPainted();
    static constexpr int ExposeWaitMs = 500;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();

    MenuControlsLock& menuLock_;
    bool unloaded_ = false;
};
