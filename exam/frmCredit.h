#pragma once

#include <QDialog>

class HoverGroup;
class LabelButton;
class QLabel;

// The credit window: who wrote the question on screen, and a comment. No title bar; its Close
// button (which has the focus), Alt+C, C, Escape and Enter close it.
class frmCredit : public QDialog
{
    Q_OBJECT

public:
    // siteUrl is quoted in the designed comment.
    explicit frmCredit(const QString& siteUrl, QWidget* parent = nullptr);

    // Module texts, shown as typed, in place of the designed captions.
    void setAuthor(const QString& author);
    void setComments(const QString& comments);

    QLabel* imgSmall;
    QWidget* Picture1;
    QLabel* Label1;
    QLabel* lblAuthor;
    QLabel* lblComments;
    LabelButton* Command1;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HoverGroup* hover_;
};
