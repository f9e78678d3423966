#pragma once

#include "core/CodePage.h"
#include "core/TopicScore.h"

#include <QDialog>
#include <vector>

class HoverGroup;
class LabelButton;
class QLabel;
class QTreeWidget;

// "Score details": the exam's score by topic, one row per topic with its questions, correct
// answers, percent and a bar, weakest first, under the pass line when the exam had a pass mark.
// Modal; Close, Escape or Enter closes it.
class frmScoreDetails : public QDialog
{
    Q_OBJECT

public:
    // Topic names as the module holds them, in `encoding`.
    frmScoreDetails(const QString& passText, const std::vector<TopicScore>& topics,
                    TextEncoding encoding, QWidget* parent = nullptr);

    QLabel* lblPass;
    QTreeWidget* lstTopics;
    LabelButton* cmdClose;

    enum Column
    {
        Topic,
        Questions,
        Correct,
        Percent,
        Bar,
        ColumnCount
    };

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HoverGroup* hover_;
};
