#pragma once

#include "exam/ExamTopics.h"

#include <QWidget>
#include <vector>

class HoverGroup;
class LabelButton;
class QLabel;
class QTreeWidget;

// The History window's view of one exam by topic: each topic's percent over the attempts, from
// the first to the last, weakest first, the three weakest named, and a command to practise the
// chosen one (the weakest until another is chosen). Hidden for an exam without topics.
class TopicTrendPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TopicTrendPanel(HoverGroup& hover, QWidget* parent = nullptr);

    // The exam's topics over its attempts, topics as UTF-8 text.
    void showTrends(const std::vector<TopicTrend>& trends);

    enum Column
    {
        Topic,
        Attempts,
        Percent,
        First,
        Last,
        Trend,
        ColumnCount
    };

    QLabel* lblTopics;
    QTreeWidget* lstTopics;
    QLabel* lblWeakest;
    LabelButton* cmdPractise;

signals:
    // Practise this topic (UTF-8 text as the history keeps it, "" for questions without one).
    void practiseRequested(const QString& topic);

private:
    void practise();
};
