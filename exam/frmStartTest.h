#pragma once

#include "exam/frmTopics.h"

#include <QWidget>
#include <string>
#include <vector>

class HoverGroup;
class LabelButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
struct ExamState;

// "Information & Options": the user chooses how many of the module's questions to attempt.
// A child of the main window; the application fills it after a load and acts on its signals.
class frmStartTest : public QWidget
{
    Q_OBJECT

public:
    frmStartTest(ExamState& state, QWidget* parent = nullptr);

    // What the loader writes before it shows the window; n is the module's question count. The
    // time limit shows the one last used.
    void FillOptions(const QString& examName, int n);

    // The spin's number: its top end is N, its bottom end 0.
    int spinValue() const;

    QWidget* tbBack;
    std::vector<LabelButton*> Clicker; // Next, Trellisweb Sign-Up, Proctora Sign-Up, End
    QLabel* Image1;
    QLabel* Label2;
    QLabel* txtNumberOfQuestions;
    QLabel* Label1;
    QLabel* txtExamName;
    QLabel* Label4;
    QLabel* Label3;
    QLabel* lblEnterNum;
    QLineEdit* txtNum;
    QScrollBar* VScroll1;
    QLabel* lblTimeLimit;
    QLineEdit* txtTimeLimit; // minutes, 0 for no limit
    QLabel* lblMinutes;
    // Beside the number and the time limit; both off unless chosen.
    QCheckBox* chkPractice; // remembered for the next exam
    QCheckBox* chkNoGoingBack;
    QLabel* lblPassMark;
    QLineEdit* txtPassMark; // percent, 0 for none
    QLabel* lblPercent;
    LabelButton* cmdTopics; // shown for a module with topics

signals:
    // Next accepted the number, the time limit and the pass mark: QuestionCount, TimeLimit,
    // ExamPassMark and both matrices are set, and for a module with topics the questions drawn
    // from the ticked ones; StartExam follows.
    void startRequested();
    // End: forget the exam and close the exam windows.
    void endRequested();
    // The window is closing (its Unload).
    void unloaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSpinValue(int value);
    void txtNumChanged();
    void spinChanged();
    void next();
    // The questions the exam can be drawn from: the module's, or its ticked topics'.
    int moduleCount() const;
    void showChoosable(int n);
    void chooseTopics();
    // The exam's questions drawn across the ticked topics, when that draw is not the plain one.
    bool drawAcrossTopics(int count);

    ExamState& state_;
    HoverGroup* hover_;
    // The loaded module's topics; none for a module without.
    std::vector<TopicEntry> topics_;
    std::vector<std::string> topicNames_; // as the module holds them, one per entry
    bool spread_ = true;
};
