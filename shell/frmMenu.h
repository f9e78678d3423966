#pragma once

#include <QWidget>
#include <vector>

class HoverGroup;
class LabelButton;
struct ExamState;

// "Active Menu", the start page: picture tiles with captions and two links on the side bar.
// Tag "KeepOpen": the user cannot close it, only the program can. The keyboard starts on "Take an
// Exam"; Tab goes through the links and the captions as they read; the pictures are for the mouse.
class frmMenu : public QWidget
{
    Q_OBJECT

public:
    explicit frmMenu(ExamState& state, QWidget* parent = nullptr);

    // Opens the site's base address, with no path and no query.
    void Sponsor_Link();

    // The eight pictures, seven captions, two links and two bullets; off while work runs.
    void setControlsEnabled(bool enabled);

    // A close request from code is allowed from now on; the user's stays refused.
    void allowClose() { closeAllowed_ = true; }

    QWidget* picLeft;
    std::vector<LabelButton*> imgBullet;
    std::vector<LabelButton*> lblLink;
    std::vector<LabelButton*> picMenu;
    std::vector<LabelButton*> lblManage;

signals:
    void openExamRequested(); // tile 0, the main window's Open
    void analysisRequested(); // tile 6, the main window's Analysis

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runTile(int index);
    void runLink(int index);

    ExamState& state_;
    HoverGroup* tiles_;
    HoverGroup* links_;
    bool closeAllowed_ = false;
};
