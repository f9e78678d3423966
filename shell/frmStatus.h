#pragma once

#include <QDialog>
#include <functional>

class QLabel;

// The "Please Wait" window, shown without blocking around long steps:
//     auto* status = new frmStatus(mainWindow);
//     status->Label1->setText("Opening Exam...");
//     status->show();
//     QCoreApplication::processEvents();
//     ... work ...
//     status->close(); // deletes itself; the user cannot close it (no control box, no Escape)
// From construction until it closes (or is destroyed) the menu-controls hook is called with
// false, then with true once: the application sets it to disable and re-enable the Active
// Menu's tiles, captions, links and bullets.
class frmStatus : public QDialog
{
    Q_OBJECT

public:
    explicit frmStatus(QWidget* parent = nullptr);
    ~frmStatus() override;

    QLabel* imgRotate; // the icon (element 0 of the design's array)
    QLabel* Label1;    // the status text, set by the caller

    // Replaces the hook; an empty function means nothing to disable.
    static void setMenuControlsHook(std::function<void(bool enabled)> hook);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();

    bool unloaded_ = false;
};
