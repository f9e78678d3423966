#pragma once

#include <QWidget>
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

signals:
    // Next accepted the number and the time limit: QuestionCount, TimeLimit and both matrices
    // are set; StartExam follows.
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
    int moduleCount() const;

    ExamState& state_;
    HoverGroup* hover_;
};
