/*
 * Builds a modal dialog that lists topics as rows with check boxes and hands the ticks back on
 * request. The constructor copies the topics it is given and adds one list row per entry in the
 * same order, so a row number is also an index into topics_. The ticks live in the list widget
 * while the dialog is up, and topics() merges them into a fresh copy. Each change to a row
 * recomputes whether OK is enabled, and the Enter key obeys that same state.
 */
#include "exam/frmTopics.h"

#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

frmTopics::frmTopics(const std::vector<TopicEntry>& topics, bool spread, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), topics_(topics)
{
    setObjectName(QStringLiteral("frmTopics"));
    setWindowTitle(QStringLiteral("Topics"));
    setModal(true);
    SetBackColour(this, WindowWhite);
    setFont(VerdanaFont(8.25));

    lblTopics = DesignLabel(this, QStringLiteral("lblTopics"),
                            QStringLiteral("Draw the exam from these topics:"),
                            VerdanaFont(8.25, true), NavyText);
    lstTopics = new QListWidget(this);
    lstTopics->setObjectName(QStringLiteral("lstTopics"));
    lstTopics->setAccessibleName(lblTopics->text());
    lblTopics->setBuddy(lstTopics);
    // A topic named Routing with 12 questions reads "Routing (12 questions)", one with a single
    // question "Routing (1 question)".
    for (const TopicEntry& topic : topics_) {
        auto* item =
            new QListWidgetItem(QStringLiteral("%1 (%2 %3)")
                                    .arg(topic.name)
                                    .arg(topic.questions)
                                    .arg(topic.questions == 1 ? QStringLiteral("question")
                                                              : QStringLiteral("questions")),
                                lstTopics);
        // No drag flags: a row has to stay at its topic's index, by which topics() reads it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The view draws a check box only for an item that has a check state, so an unticked topic
        // needs its state set too.
        item->setCheckState(topic.ticked ? Qt::Checked : Qt::Unchecked);
    }
    lstTopics->setCurrentRow(0);

    chkSpread = new QCheckBox(QStringLiteral("&Spread the questions across the topics as the "
                                             "module does"),
                              this);
    chkSpread->setObjectName(QStringLiteral("chkSpread"));
    chkSpread->setChecked(spread);

    cmdOK = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), this,
                            QStringLiteral("cmdOK"));
    cmdCancel = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Cancel"), this,
                                QStringLiteral("cmdCancel"));
    for (LabelButton* button : {cmdOK, cmdCancel}) {
        button->setFixedSize(Twips(1200), Twips(285));
    }
    hover_ = new HoverGroup(this);
    hover_->addButton(cmdOK);
    hover_->addButton(cmdCancel);
    hover_->addResetSurface(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(Twips(180), Twips(180), Twips(180), Twips(180));
    page->setSpacing(Twips(120));
    page->addWidget(lblTopics);
    page->addWidget(lstTopics, 1);
    page->addWidget(chkSpread);
    page->addLayout(buttons);
    resize(Twips(6000), Twips(4800));

    connect(lstTopics, &QListWidget::itemChanged, this, &frmTopics::tickedChanged);
    // Accepting or rejecting sets the dialog's result and touches neither topics_ nor the widgets,
    // so the caller has to look at that result before taking topics() and spread().
    connect(cmdOK, &LabelButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &LabelButton::clicked, this, &QDialog::reject);
    setTabOrder(lstTopics, chkSpread);
    setTabOrder(chkSpread, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    lstTopics->setFocus();
}

// Returns a copy and leaves topics_ with the ticks it was built with; names and question counts
// pass through unchanged.
std::vector<TopicEntry> frmTopics::topics() const
{
    std::vector<TopicEntry> topics = topics_;
    for (int row = 0; row < lstTopics->count(); ++row) {
        topics[static_cast<size_t>(row)].ticked = lstTopics->item(row)->checkState() == Qt::Checked;
    }
    return topics;
}

bool frmTopics::spread() const
{
    return chkSpread->isChecked();
}

void frmTopics::tickedChanged()
{
    bool any = false;
    // Stops at the first ticked row, as one is enough for OK.
    for (int row = 0; row < lstTopics->count() && !any; ++row) {
        any = lstTopics->item(row)->checkState() == Qt::Checked;
    }
    cmdOK->setEnabled(any);
}

void frmTopics::keyPressEvent(QKeyEvent* event)
{
    // Enter is OK, as a dialog's default button; Escape cancels (QDialog's own).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdOK->isEnabled()) {
        // This bypasses the button, hence the check above that OK is enabled. Key_Return is the
        // main key, Key_Enter the one on the keypad.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
