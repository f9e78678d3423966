#pragma once

#include "core/TopicScore.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class FileDialog;
class HoverGroup;
class LabelButton;
class MenuControlsLock;
class QLabel;
class frmStatus;
struct ExamState;

// "Score Card", the last window of an exam. Loaded (in the constructor) it holds the menu lock,
// keeping the Active Menu's controls off, until it unloads. Shown with show(), it is
// application-modal, so the focus stays with it although nothing waits for it. Its two ways out,
// Analyze and Save & Close, write the results report and only then close the card; a report that
// cannot be written leaves the card open. The user cannot close it otherwise (Escape does
// nothing); the program can, with close(). It deletes itself when it closes. Keys: Save & Close
// has the focus when the card opens, Tab goes between the two, Alt+A or A analyzes and Alt+S or S
// saves; with topics, Alt+D or D shows the score details.
class frmGraph : public QDialog
{
    Q_OBJECT

public:
    frmGraph(ExamState& state, FileDialog& dialog, MenuControlsLock& menuLock,
             QWidget* parent = nullptr);
    ~frmGraph() override;

    // The score sentence and the percentage sentence. The card widens to show them whole.
    void setScore(const QString& scoreText, const QString& percentText);
    // The exam's pass line, under the two sentences; none when empty. The card grows to hold it.
    void setPassLine(const QString& passText);
    // The exam's score by topic, weakest first, with their names as state's module holds them:
    // with any, Details shows them.
    void setTopicScores(std::vector<TopicScore> topics);

    QLabel* imgSmall;
    QLabel* lblTellEm;
    QLabel* lblpercent;
    QLabel* Label2;
    QLabel* Label1;
    LabelButton* cmdAnalyze;
    LabelButton* cmdSave;
    QLabel* lblPass;
    LabelButton* cmdDetails;

signals:
    // The card has closed and unloaded (the menu lock is released): the exam is over.
    void unloaded();

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void analyze();
    void saveAndClose();
    QPointer<frmStatus> showStatus(const QString& text);
    bool writeReport(const QString& path, QPointer<frmStatus>& status);
    void unload();
    void fitWidth();
    void showDetails();

    ExamState& state_;
    FileDialog& dialog_;
    MenuControlsLock& menuLock_;
    HoverGroup* hover_;
    bool unloaded_ = false;
    std::vector<TopicScore> topics_;
};
