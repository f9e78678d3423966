/*
 * Lists an exam's topics with their percentages and asks for practice of the current one.
 * showTrends rebuilds the rows, the line of weakest topics and the panel's own visibility from the
 * trends it is given, in the order given. Each row carries its raw topic beside the displayed
 * name, and practise() sends that raw topic on through practiseRequested.
 */
#include "history/TopicTrendPanel.h"

#include "core/TopicScore.h"
#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

constexpr int WeakestNamed = 3;

// For display only: questions without a topic get a readable name here, while the row's data keeps
// the empty topic.
QString TopicName(const std::string& topic)
{
    return topic.empty() ? QString::fromLatin1(NoTopicName) : QString::fromStdString(topic);
}

// In words, so that it is never told by a colour or an arrow alone.
QString TrendText(const TopicTrend& trend)
{
    // With a single attempt first and last are the same, which would otherwise read as "steady"
    // and claim a trend that nothing shows.
    if (trend.attempts < 2) {
        return QStringLiteral("one attempt");
    }
    // A difference in percentage points, not a ratio: from 40 to 50 is "up 10 points".
    const int change = trend.lastPercent - trend.firstPercent;
    if (change > 0) {
        return QStringLiteral("up %1 points").arg(change);
    }
    // The word carries the sign, so the number is turned positive: from 70 to 55 is "down 15
    // points".
    if (change < 0) {
        return QStringLiteral("down %1 points").arg(-change);
    }
    return QStringLiteral("steady");
}

} // namespace

TopicTrendPanel::TopicTrendPanel(HoverGroup& hover, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TopicTrendPanel"));
    lblTopics = DesignLabel(this, QStringLiteral("lblTopics"),
                            QStringLiteral("Percent by topic over the attempts"),
                            VerdanaFont(8.25, true), NavyText);
    lstTopics = new QTreeWidget(this);
    lstTopics->setObjectName(QStringLiteral("lstTopics"));
    lstTopics->setAccessibleName(lblTopics->text());
    lstTopics->setColumnCount(ColumnCount);
    lstTopics->setHeaderLabels({QStringLiteral("Topic"), QStringLiteral("Attempts"),
                                QStringLiteral("Percent"), QStringLiteral("First"),
                                QStringLiteral("Last"), QStringLiteral("Trend")});
    lstTopics->setRootIsDecorated(false);
    lstTopics->setUniformRowHeights(true);
    lstTopics->setAllColumnsShowFocus(true);
    lstTopics->header()->setStretchLastSection(false);
    // Applies to every column, so the exception for the topic column has to come after it.
    lstTopics->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstTopics->header()->setSectionResizeMode(Topic, QHeaderView::Stretch);
    lblTopics->setBuddy(lstTopics);
    lblWeakest =
        DesignLabel(this, QStringLiteral("lblWeakest"), QString(), VerdanaFont(8.25), NavyText);
    lblWeakest->setWordWrap(true);
    cmdPractise =
        new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Practise this topic"), this,
                        QStringLiteral("cmdPractise"));
    cmdPractise->setFixedSize(Twips(2400), Twips(285));
    hover.addButton(cmdPractise);

    auto* commands = new QHBoxLayout;
    commands->addWidget(lblWeakest, 1);
    commands->addWidget(cmdPractise);
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(Twips(60));
    panel->addWidget(lblTopics);
    panel->addWidget(lstTopics, 1);
    panel->addLayout(commands);
    setTabOrder(lstTopics, cmdPractise);

    // The button and an activated row share one slot, which takes the topic from the current row
    // and not from the signal.
    connect(cmdPractise, &LabelButton::clicked, this, &TopicTrendPanel::practise);
    connect(lstTopics, &QTreeWidget::itemActivated, this, &TopicTrendPanel::practise);
}

void TopicTrendPanel::showTrends(const std::vector<TopicTrend>& trends)
{
    // Deletes the old rows, so no pointer to an item may be kept across this call.
    lstTopics->clear();
    QList<QTreeWidgetItem*> items;
    QStringList weakest;
    for (const TopicTrend& trend : trends) {
        const QString name = TopicName(trend.topic);
        auto* item = new QTreeWidgetItem(QStringList{
            name, QString::number(trend.attempts), QStringLiteral("%1 %").arg(trend.percent),
            QStringLiteral("%1 %").arg(trend.firstPercent),
            QStringLiteral("%1 %").arg(trend.lastPercent), TrendText(trend)});
        for (const int column : {Attempts, Percent, First, Last}) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setData(Topic, Qt::UserRole, QString::fromStdString(trend.topic));
        items += item;
        // Takes the first rows as they come, so the trends must arrive weakest first. With fewer
        // than three topics it names those there are.
        if (weakest.size() < WeakestNamed) {
            weakest += QStringLiteral("%1 (%2 %)").arg(name).arg(trend.percent);
        }
    }
    lstTopics->addTopLevelItems(items);
    if (!items.isEmpty()) {
        // Makes the first row current at once, so the button has a topic to practise before the
        // user picks one.
        lstTopics->setCurrentItem(items.constFirst());
    }
    lblWeakest->setText(QStringLiteral("Weakest topics: ") + weakest.join(QStringLiteral(", ")));
    // The panel decides its own visibility: an empty list hides it, and the next list with topics
    // brings it back.
    setVisible(!trends.empty());
}

void TopicTrendPanel::practise()
{
    // An empty list has no current row, and then nothing is asked for.
    if (const QTreeWidgetItem* item = lstTopics->currentItem()) {
        emit practiseRequested(item->data(Topic, Qt::UserRole).toString());
    }
}
