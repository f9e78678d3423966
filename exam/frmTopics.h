#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class HoverGroup;
class LabelButton;
class QCheckBox;
class QLabel;
class QListWidget;

// One topic as the Topics window lists it.
struct TopicEntry
{
    QString name;
    int questions = 0;
    bool ticked = true;
};

// "Topics": the module's topics with their questions as check boxes, and whether the exam spreads
// its questions across the ticked ones as the module does. Modal; OK keeps the choice, Cancel or
// Escape leaves it. OK needs at least one topic ticked.
class frmTopics : public QDialog
{
    Q_OBJECT

public:
    frmTopics(const std::vector<TopicEntry>& topics, bool spread, QWidget* parent = nullptr);

    // The topics with their ticks as they stand, in the order given.
    std::vector<TopicEntry> topics() const;
    bool spread() const;

    QLabel* lblTopics;
    QListWidget* lstTopics;
    QCheckBox* chkSpread;
    LabelButton* cmdOK;
    LabelButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tickedChanged();

    std::vector<TopicEntry> topics_;
    HoverGroup* hover_;
};
