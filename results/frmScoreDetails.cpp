/*
 * Lays out the per-topic score table and fills it once, in the constructor, from the results it is
 * given; nothing here calculates a score or refreshes a row later. Topic names are decoded on the
 * way in, while counts and percentages are shown as they arrive. After construction only two paths
 * are left, the Close button and the close keys, and both end in accept().
 */
#include "results/frmScoreDetails.h"

#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/DialogKeys.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

// Rows keep the order of `topics`; nothing is sorted here, so the caller decides which topic comes
// first.
frmScoreDetails::frmScoreDetails(const QString& passText, const std::vector<TopicScore>& topics,
                                 TextEncoding encoding, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmScoreDetails"));
    setWindowTitle(QStringLiteral("Score details"));
    setModal(true);
    SetBackColour(this, WindowWhite);
    setFont(VerdanaFont(8.25));

    lblPass =
        DesignLabel(this, QStringLiteral("lblPass"), passText, VerdanaFont(9.75, true), NavyText);
    // A hidden widget takes no room in the layout, so without a pass line the table moves up to
    // the top margin.
    lblPass->setVisible(!passText.isEmpty());

    lstTopics = new QTreeWidget(this);
    lstTopics->setObjectName(QStringLiteral("lstTopics"));
    lstTopics->setAccessibleName(QStringLiteral("Score by topic"));
    lstTopics->setColumnCount(ColumnCount);
    lstTopics->setHeaderLabels({QStringLiteral("Topic"), QStringLiteral("Questions"),
                                QStringLiteral("Correct"), QStringLiteral("Percent"), QString()});
    lstTopics->setRootIsDecorated(false);
    lstTopics->setUniformRowHeights(true);
    lstTopics->setAllColumnsShowFocus(true);
    QHeaderView* header = lstTopics->header();
    header->setStretchLastSection(false);
    // Sets the mode of every section, so the exceptions for Topic and Bar have to follow it; set
    // earlier, they would be overwritten.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Topic, QHeaderView::Stretch);
    header->setSectionResizeMode(Bar, QHeaderView::Fixed);
    header->resizeSection(Bar, Twips(1500));
    for (const TopicScore& topic : topics) {
        const QString name = topic.topic.empty() ? QString::fromLatin1(NoTopicName)
                                                 : FromModuleText(topic.topic, encoding);
        // The tree as parent appends the row at once, which setItemWidget below relies on. A topic
        // with 8 questions, 6 correct and a percent of 75 reads "8", "6", "75 %"; the Bar column
        // gets no text because a widget fills it.
        auto* item = new QTreeWidgetItem(lstTopics, {name, QString::number(topic.questions),
                                                     QString::number(topic.correct),
                                                     QStringLiteral("%1 %").arg(topic.percent)});
        for (const int column : {Questions, Correct, Percent}) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        auto* bar = new QProgressBar(lstTopics);
        bar->setRange(0, 100);
        bar->setValue(topic.percent);
        bar->setTextVisible(false);
        bar->setAccessibleName(QStringLiteral("%1: %2 %").arg(name).arg(topic.percent));
        lstTopics->setItemWidget(item, Bar, bar);
    }
    // With no topics there is no row 0 to select. Otherwise the first row is current, so the arrow
    // keys have a starting point when the table takes the focus below.
    if (lstTopics->topLevelItemCount() > 0) {
        lstTopics->setCurrentItem(lstTopics->topLevelItem(0));
    }

    cmdClose = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Close"), this,
                               QStringLiteral("cmdClose"));
    cmdClose->setFixedSize(Twips(1200), Twips(285));
    cmdClose->acceptLetterAlone();
    connect(cmdClose, &LabelButton::clicked, this, &QDialog::accept);
    hover_ = new HoverGroup(this);
    hover_->addButton(cmdClose);
    hover_->addResetSurface(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(Twips(180), Twips(180), Twips(180), Twips(180));
    page->setSpacing(Twips(120));
    page->addWidget(lblPass);
    page->addWidget(lstTopics, 1);
    page->addWidget(cmdClose, 0, Qt::AlignRight);
    resize(Twips(7800), Twips(4800));
    setTabOrder(lstTopics, cmdClose);
    lstTopics->setFocus();
}

void frmScoreDetails::keyPressEvent(QKeyEvent* event)
{
    // Asked before QDialog sees the key, so a close key ends in accept() just as the button does;
    // other keys keep the dialog's usual handling.
    if (IsCloseKey(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
