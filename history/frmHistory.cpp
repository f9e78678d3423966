/*
 * Lists the stored attempts and shows, for the exam of the selected one, its percentages over
 * time, its most missed questions, its topics and what is due. Selection drives the page:
 * selectionChanged passes the exam's name to showExam, which refills the four parts only when the
 * name differs from shownExam_. refresh rereads the store and clears shownExam_ to force that
 * refill, and both deletions end there through deleted(). Reviews and practice are not opened here
 * but asked for by signals.
 */
#include "history/frmHistory.h"

#include "exam/QuestionLayout.h"
#include "history/HistoryStore.h"
#include "history/SpacedPractice.h"
#include "history/TopicTrendPanel.h"
#include "widgets/CurrentCellFocus.h"
#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/ShowMessage.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QAbstractTableModel>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineSeries>
#include <QTreeView>
#include <QTreeWidget>
#include <QValueAxis>
#include <algorithm>
#include <vector>

namespace {

// The design's size and the toolbar entries' places, in twips.
constexpr int WindowWidth = 11400;
constexpr int WindowHeight = 11400;
constexpr int EntryLeft = 315;
constexpr int EntryTop = 45;
constexpr int EntryGap = 600;
constexpr int PageMargin = 180;

// The limit passed to mostMissed, so the list holds ten rows at the most.
constexpr int MissedShown = 10;
constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
// Comes to 86,400,000 ms; the chart chooses the format of its dates by it.
constexpr qint64 DayMs = 24 * HourMs;

// Local time on a 24-hour clock, used for the table, the chart's description and the question
// before a deletion alike.
QString DateText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// "42 s", "12 min 05 s", "1 h 02 min": seconds stop counting once an exam takes hours.
QString DurationText(qint64 ms)
{
    // A negative duration counts as zero, and part of a second is dropped: 59,999 ms is "59 s".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const auto twoDigits = [](qint64 n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    if (seconds < 60) {
        return QStringLiteral("%1 s").arg(seconds);
    }
    if (seconds < 3600) {
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(twoDigits(seconds % 60));
    }
    // 3,725 seconds give 1 hour and 62 minutes in all, of which 62 % 60 leaves 2: "1 h 02 min".
    // The last 5 seconds are dropped.
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(twoDigits(seconds / 60 % 60));
}

QString PercentText(int percent)
{
    return QStringLiteral("%1%").arg(percent);
}

// A module's question on one line: its line breaks become spaces.
QString OneLine(const QString& text)
{
    // Also trims both ends and folds runs of spaces into one, so it is for display only; the
    // tooltip keeps the question's own lines.
    return text.simplified();
}

// Navy on white in the lists too, selected rows in the theme's colour with or without the focus.
void PaintLikeThePage(QWidget* widget)
{
    // Starts from the widget's own palette so that the roles not named here stay. setColor without
    // a group sets the active and inactive colours together, which keeps a selected row the same
    // when the focus leaves.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, WindowWhite);
    colours.setColor(QPalette::WindowText, NavyText);
    colours.setColor(QPalette::Text, NavyText);
    colours.setColor(QPalette::ButtonText, NavyText);
    colours.setColor(QPalette::Highlight, ThemeBlue);
    colours.setColor(QPalette::HighlightedText, WhiteText);
    widget->setPalette(colours);
}

} // namespace

// The attempts as the table shows them, one row each, newest first.
class AttemptTableModel : public QAbstractTableModel
{
public:
    // The order of the columns on screen. The titles in headerData stand in the same order, and
    // ColumnCount must stay last because it is the number of columns.
    enum Column
    {
        Date,
        Exam,
        Questions,
        Correct,
        Percent,
        TimeTaken,
        TimeLimit,
        Mode,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The reset drops the view's selection and current row, and the old vector goes with it.
    // Pointers got from at() or selectedAttempt() are no longer valid afterwards, so a caller must
    // copy what it still needs.
    void setAttempts(std::vector<AttemptSummary> attempts)
    {
        beginResetModel();
        attempts_ = std::move(attempts);
        endResetModel();
    }

    const std::vector<AttemptSummary>& attempts() const { return attempts_; }

    // Null for a row outside the table, including the -1 of an invalid index, so callers can pass
    // any index's row without checking it.
    const AttemptSummary* at(int row) const
    {
        return row >= 0 && row < rowCount() ? &attempts_[static_cast<size_t>(row)] : nullptr;
    }

    // Gives -1 when the attempt is no longer listed, which is how refresh notices that the
    // selected one was deleted.
    int rowOf(qint64 id) const
    {
        const auto found = std::find_if(attempts_.begin(), attempts_.end(),
                                        [id](const AttemptSummary& a) { return a.id == id; });
        return found == attempts_.end() ? -1 : static_cast<int>(found - attempts_.begin());
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A tree view asks this of each row too; zero under a valid parent keeps the table flat.
        return parent.isValid() ? 0 : static_cast<int>(attempts_.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const AttemptSummary* attempt = at(index.row());
        if (!attempt) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return Alignment(index.column());
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case Date:
            return DateText(attempt->startedMs);
        case Exam:
            return attempt->examName;
        case Questions:
            return QString::number(attempt->questions);
        case Correct:
            return QString::number(attempt->correct);
        case Percent:
            return PercentText(attempt->percent);
        case TimeTaken:
            return DurationText(attempt->timeTakenMs);
        case TimeLimit:
            // Zero stands for an exam without a limit and is shown in words, not as "0 min".
            return attempt->timeLimit > 0 ? QStringLiteral("%1 min").arg(attempt->timeLimit)
                                          : QStringLiteral("none");
        case Mode:
            return attempt->practice ? QStringLiteral("Practice") : QStringLiteral("Exam");
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return Alignment(section);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        // Indexed by Column, so a new column needs its title at the same place here.
        static const char* const titles[] = {"Date",    "Exam",       "Questions",  "Correct",
                                             "Percent", "Time taken", "Time limit", "Mode"};
        return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section])
                                                     : QVariant();
    }

private:
    // Used for cells and titles alike, so that a heading stands over its figures. Only the plain
    // numbers go right; dates and durations stay left.
    static QVariant Alignment(int column)
    {
        const bool number = column == Questions || column == Correct || column == Percent;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }

    std::vector<AttemptSummary> attempts_;
};

frmHistory::frmHistory(ExamState& state, HistoryStore& store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state), store_(store)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    // Closing the window deletes it, so it must be created with new, and nobody may use a plain
    // pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    SetBackColour(this, WindowWhite);
    PaintLikeThePage(this);
    // Comes before the table is made, because the table inherits this font and its column widths
    // are measured with it further down.
    setFont(VerdanaFont(8.25));

    // Creates hover_, which the topic panel is given below, so the toolbar has to be made before
    // the panel.
    makeToolbar();

    attempts_ = new AttemptTableModel(this);
    lstAttempts = new QTreeView(this);
    lstAttempts->setObjectName(QStringLiteral("lstAttempts"));
    lstAttempts->setAccessibleName(QStringLiteral("Attempts"));
    TellCurrentCellOnFocus(lstAttempts);
    lstAttempts->setModel(attempts_);
    lstAttempts->setRootIsDecorated(false);
    lstAttempts->setItemsExpandable(false);
    lstAttempts->setUniformRowHeights(true);
    lstAttempts->setAllColumnsShowFocus(true);
    lstAttempts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstAttempts->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAttempts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = lstAttempts->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Widths from the font, not from the rows: a long history opens as fast as a short one.
    const QFontMetrics metrics(lstAttempts->font());
    // The width of two capital Ms, added to every measured text so that it does not touch the
    // cell's edges.
    const int air = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    const struct
    {
        AttemptTableModel::Column column;
        const char* widest;
    } widths[] = {
        {AttemptTableModel::Date, "0000-00-00 00:00"}, {AttemptTableModel::Questions, "Questions"},
        {AttemptTableModel::Correct, "Correct"},       {AttemptTableModel::Percent, "Percent"},
        {AttemptTableModel::TimeTaken, "00 min 00 s"}, {AttemptTableModel::TimeLimit, "Time limit"},
        {AttemptTableModel::Mode, "Practice"}};
    // Each width fits either a sample of the longest usual value or, where the figures are
    // shorter, the column's title.
    for (const auto& width : widths) {
        header->resizeSection(width.column,
                              metrics.horizontalAdvance(QString::fromLatin1(width.widest)) + air);
    }
    // The exam's name takes whatever width the measured columns leave.
    header->setSectionResizeMode(AttemptTableModel::Exam, QHeaderView::Stretch);
    // setModel creates the selection model, so this connection is possible only after it, and
    // would have to be made again if another model were set.
    connect(lstAttempts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmHistory::selectionChanged);
    // The row activated, which Ctrl+click may have left unselected.
    connect(lstAttempts, &QTreeView::activated, this,
            [this](const QModelIndex& index) { review(attempts_->at(index.row())); });

    makeChart();
    makeMissedList();
    topicTrends = new TopicTrendPanel(*hover_, this);
    // The panel knows only the topic; the module's path and hash come from the selected attempt,
    // so practice uses the module of that attempt even if the exam has others.
    connect(topicTrends, &TopicTrendPanel::practiseRequested, this, [this](const QString& topic) {
        if (const AttemptSummary* attempt = selectedAttempt()) {
            emit practiseTopicRequested(attempt->modulePath, attempt->moduleHash, topic);
        }
    });

    lblNoAttempts =
        DesignLabel(this, QStringLiteral("lblNoAttempts"),
                    QStringLiteral("No exams have been kept yet."), VerdanaFont(8.25), NavyText);

    // Needs every widget it places, so it comes after the last of them is made.
    layOut();
    resize(Twips(WindowWidth), Twips(WindowHeight));

    // The first read of the store. Nothing is selected yet, so the row to keep is 0 and the newest
    // attempt gets selected.
    refresh();
    lstAttempts->setFocus();
}

void frmHistory::makeToolbar()
{
    tbBack = new QWidget(this);
    tbBack->setObjectName(QStringLiteral("tbBack"));
    tbBack->setFixedHeight(Twips(ToolbarHeight));
    SetBackColour(tbBack, ThemeBlue);

    hover_ = new HoverGroup(this);
    int left = Twips(EntryLeft);
    // Each call places a button at `left` and then moves `left` past it, so the order of the calls
    // below is the order on the toolbar.
    const auto entry = [&](const QString& caption, const QString& name) {
        LabelButton* button =
            MakeToolbarEntry(caption, tbBack, name, QPoint(left, Twips(EntryTop)));
        // A hovered caption turns bold and grows to the right into the gap.
        left += button->width() - 2 * ToolbarFocusAir + Twips(EntryGap);
        hover_->addButton(button);
        return button;
    };
    cmdReview = entry(QStringLiteral("&Review"), QStringLiteral("cmdReview"));
    cmdDelete = entry(QStringLiteral("&Delete attempt"), QStringLiteral("cmdDelete"));
    cmdDeleteExam =
        entry(QStringLiteral("Delete &all of this exam"), QStringLiteral("cmdDeleteExam"));
    cmdClose = entry(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    cmdDelete->addAccessKey(QKeySequence(Qt::Key_Delete));
    hover_->addResetSurface(tbBack);
    hover_->addResetSurface(this);

    // selectedAttempt() may give null here, which review() ignores.
    connect(cmdReview, &LabelButton::clicked, this, [this] { review(selectedAttempt()); });
    connect(cmdDelete, &LabelButton::clicked, this, &frmHistory::deleteAttempt);
    connect(cmdDeleteExam, &LabelButton::clicked, this, &frmHistory::deleteExam);
    connect(cmdClose, &LabelButton::clicked, this, &QDialog::close);
}

void frmHistory::makeChart()
{
    // Made without a parent: the QChartView created further down takes ownership of it.
    auto* chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(WindowWhite);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleFont(VerdanaFont(9.75, true));
    chart->setTitleBrush(NavyText);
    chart->setMargins(QMargins(Twips(60), Twips(60), Twips(60), Twips(60)));

    percentages_ = new QLineSeries(chart);
    // A line needs two points, so an exam with a single attempt would otherwise draw nothing.
    percentages_->setPointsVisible(true);
    QPen line(ThemeBlue);
    line.setWidthF(2);
    percentages_->setPen(line);
    percentages_->setMarkerSize(4);
    chart->addSeries(percentages_);

    const auto styleAxis = [](QAbstractAxis* axis, const QString& title) {
        axis->setTitleText(title);
        axis->setTitleFont(VerdanaFont(8.25, true));
        axis->setTitleBrush(NavyText);
        axis->setLabelsFont(VerdanaFont(7.5));
        axis->setLabelsBrush(NavyText);
        axis->setLinePenColor(NavyText);
    };
    dateAxis_ = new QDateTimeAxis(chart);
    styleAxis(dateAxis_, QStringLiteral("Date"));
    // Four ticks leave three gaps. showPercentages picks the date format by the whole span with
    // these gaps in mind, so its thresholds depend on this count.
    dateAxis_->setTickCount(4);
    chart->addAxis(dateAxis_, Qt::AlignBottom);
    auto* percentAxis = new QValueAxis(chart);
    styleAxis(percentAxis, QStringLiteral("Percent"));
    percentAxis->setRange(0, 100);
    // Over the fixed range of 0 to 100 six ticks fall on 0, 20, 40, 60, 80 and 100, whole numbers
    // that suit the label format.
    percentAxis->setTickCount(6);
    percentAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(percentAxis, Qt::AlignLeft);
    // An axis can be attached only once it and the series belong to the same chart, so both
    // addAxis calls and addSeries come first.
    percentages_->attachAxis(dateAxis_);
    percentages_->attachAxis(percentAxis);

    chtPercent = new QChartView(chart, this);
    chtPercent->setObjectName(QStringLiteral("chtPercent"));
    // A picture to a screen reader, its points in its description; a plain view is a filler.
    QAccessible::registerAccessibleInterface(
        new QAccessibleWidget(chtPercent, QAccessible::Graphic));
    chtPercent->setRenderHint(QPainter::Antialiasing);
    chtPercent->setBackgroundBrush(WindowWhite);
    chtPercent->setFrameShape(QFrame::NoFrame);
    // Nothing in it to act on, but Tab stops here so that a screen reader reads the points; the
    // drawing surface inside is no second stop. (The surface hands its policy on to the view,
    // so the view's own comes after.)
    chtPercent->viewport()->setFocusPolicy(Qt::NoFocus);
    chtPercent->setFocusPolicy(Qt::StrongFocus);

    // Reached by its access key, outside the window's Tab round.
    chkIncludePractice = new QCheckBox(QStringLiteral("&Include practice"), this);
    chkIncludePractice->setObjectName(QStringLiteral("chkIncludePractice"));
    chkIncludePractice->setFont(VerdanaFont(8.25));
    chkIncludePractice->setFocusPolicy(Qt::ClickFocus);
    // Only the chart depends on this box, so the other parts are not read again. Before any exam
    // has been shown the name is empty and the chart stays empty.
    connect(chkIncludePractice, &QCheckBox::toggled, this,
            [this] { showPercentages(shownExam_.value_or(QString())); });
}

void frmHistory::makeMissedList()
{
    lblMissed = DesignLabel(this, QStringLiteral("lblMissed"),
                            QStringLiteral("Questions missed most often"), VerdanaFont(8.25, true),
                            NavyText);
    lstMissed = new QTreeWidget(this);
    lstMissed->setObjectName(QStringLiteral("lstMissed"));
    lstMissed->setAccessibleName(lblMissed->text());
    TellCurrentCellOnFocus(lstMissed);
    lstMissed->setColumnCount(2);
    lstMissed->setHeaderHidden(true);
    lstMissed->setRootIsDecorated(false);
    lstMissed->setUniformRowHeights(true);
    lstMissed->setAllColumnsShowFocus(true);
    lstMissed->setTextElideMode(Qt::ElideRight);
    lstMissed->header()->setStretchLastSection(false);
    // A long question is cut short with dots in the first column so that the count beside it is
    // always whole.
    lstMissed->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstMissed->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lblMissed->setBuddy(lstMissed);
    lblDue = DesignLabel(this, QStringLiteral("lblDue"), QString(), VerdanaFont(8.25), NavyText);
    // The row itself says which attempt and question to open; the selection in the attempts table
    // plays no part.
    connect(lstMissed, &QTreeWidget::itemActivated, this,
            [this](const QTreeWidgetItem* item) { reviewMissed(item); });
}

void frmHistory::layOut()
{
    auto* missed = new QVBoxLayout;
    missed->setSpacing(Twips(60));
    missed->addWidget(lblMissed);
    missed->addWidget(lstMissed, 1);
    missed->addWidget(lblDue);

    auto* exam = new QHBoxLayout;
    exam->setSpacing(Twips(PageMargin));
    auto* chart = new QVBoxLayout;
    chart->setSpacing(Twips(60));
    chart->addWidget(chtPercent, 1);
    chart->addWidget(chkIncludePractice, 0, Qt::AlignLeft);
    // Equal stretch gives the chart and the missed questions half the width each.
    exam->addLayout(chart, 1);
    exam->addLayout(missed, 1);

    auto* page = new QVBoxLayout;
    page->setContentsMargins(Twips(PageMargin), Twips(PageMargin), Twips(PageMargin),
                             Twips(PageMargin));
    page->setSpacing(Twips(PageMargin));
    // The attempts, the exam's part and the topics share the height as 2 to 3 to 2, about 200, 300
    // and 200 of 700 pixels. Hidden widgets take no room, so the note that nothing has been kept
    // has the page to itself when it is shown.
    page->addWidget(lstAttempts, 2);
    page->addLayout(exam, 3);
    page->addWidget(topicTrends, 2);
    page->addWidget(lblNoAttempts, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(tbBack);
    window->addLayout(page, 1);

    // Each call puts its second widget right after its first, so the calls must run in this order
    // to form one chain. It goes through the page and ends with the toolbar, though the toolbar
    // was made first.
    setTabOrder(lstAttempts, chtPercent);
    setTabOrder(chtPercent, lstMissed);
    setTabOrder(lstMissed, topicTrends->lstTopics);
    setTabOrder(topicTrends->lstTopics, topicTrends->cmdPractise);
    setTabOrder(topicTrends->cmdPractise, cmdReview);
    setTabOrder(cmdReview, cmdDelete);
    setTabOrder(cmdDelete, cmdDeleteExam);
    setTabOrder(cmdDeleteExam, cmdClose);
}

void frmHistory::refresh()
{
    const AttemptSummary* before = selectedAttempt();
    // Copied now, because setAttempts below replaces the vector that `before` points into.
    const qint64 keptId = before ? before->id : 0;
    // The place of the selected row, in case its attempt is gone after the read. The test guards
    // constFirst, which must not be called on an empty list.
    const int keptRow = lstAttempts->selectionModel()->hasSelection()
                            ? lstAttempts->selectionModel()->selectedRows().constFirst().row()
                            : 0;

    QString error;
    std::vector<AttemptSummary> attempts = store_.attempts(&error);
    // A failure with rows already listed ends here, before shownExam_ or the selection is touched,
    // so the page stays consistent with its table.
    if (!error.isEmpty()) {
        showError(error);
        // A read that failed is no empty history: what the window lists stays.
        if (attempts_->rowCount() > 0) {
            return;
        }
    }
    const bool none = attempts.empty();
    attempts_->setAttempts(std::move(attempts));
    // Forgets the exam on show, so that its chart, lists and counts are read again even if the
    // selection returns to the same exam after a deletion.
    shownExam_.reset();

    lstAttempts->setVisible(!none);
    chtPercent->setVisible(!none);
    chkIncludePractice->setVisible(!none);
    lblMissed->setVisible(!none);
    lstMissed->setVisible(!none);
    lblNoAttempts->setVisible(none);
    // Hidden for now; showTrends brings it back if the exam selected next has topics.
    topicTrends->setVisible(false);

    // The same attempt where it is still there; else the one that took the deleted one's place.
    const int row = attempts_->rowOf(keptId);
    // If the attempt in row 2 was deleted, rowOf gives -1 and row 2 is chosen again, which now
    // holds the next older attempt. If it was the last row, selectRow settles on the new last one.
    selectRow(row >= 0 ? row : keptRow);
    // Called outright because an empty table selects nothing and so signals nothing, yet the
    // commands must be disabled and the page cleared. Where the signal has already done the work,
    // showExam sees the same name and returns.
    selectionChanged();
}

// Goes by the selection and not by the current row, which can differ after Ctrl+click. The pointer
// leads into the model and lasts only until the next setAttempts.
const AttemptSummary* frmHistory::selectedAttempt() const
{
    const QModelIndexList rows = lstAttempts->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : attempts_->at(rows.constFirst().row());
}

void frmHistory::selectRow(int row)
{
    // Also protects the clamp below, whose upper bound would be -1 for an empty table.
    if (attempts_->rowCount() == 0) {
        return;
    }
    const QModelIndex index = attempts_->index(std::clamp(row, 0, attempts_->rowCount() - 1), 0);
    // Moves the current row together with the selection, so that the arrow keys go on from the row
    // that is highlighted.
    lstAttempts->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    lstAttempts->scrollTo(index);
}

void frmHistory::selectionChanged()
{
    const AttemptSummary* attempt = selectedAttempt();
    // These three act on the selected attempt and are switched off without one; Close stays
    // available.
    for (LabelButton* command : {cmdReview, cmdDelete, cmdDeleteExam}) {
        command->setEnabled(attempt != nullptr);
    }
    showExam(attempt ? attempt->examName : QString());
}

void frmHistory::showExam(const QString& examName)
{
    // Moving from attempt to attempt of one exam changes neither.
    if (shownExam_ == examName) {
        return;
    }
    // An unset value means that nothing has been shown yet, which differs from an empty name. The
    // first call with an empty name therefore still gets here and clears the page.
    shownExam_ = examName;
    showPercentages(examName);
    showMissed(examName);
    showTopics(examName);
    showDue(examName);
}

void frmHistory::showPercentages(const QString& examName)
{
    QList<QPointF> points;
    QStringList spoken;
    // The table is newest first; the chart reads left to right.
    const std::vector<AttemptSummary>& attempts = attempts_->attempts();
    for (auto attempt = attempts.rbegin(); attempt != attempts.rend(); ++attempt) {
        // Exam attempts are drawn whatever the box says; practice joins them only while it is
        // ticked.
        const bool drawn = !attempt->practice || chkIncludePractice->isChecked();
        if (attempt->examName == examName && !examName.isEmpty() && drawn) {
            points += QPointF(static_cast<qreal>(attempt->startedMs), attempt->percent);
            spoken += QStringLiteral("%1 on %2")
                          .arg(PercentText(attempt->percent), DateText(attempt->startedMs));
        }
    }
    // The range below takes the first and last points as the earliest and latest, so they must be
    // in order of their start. Attempts with the same start keep the order in which they were
    // collected.
    std::stable_sort(points.begin(), points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    // Done even without points, so that the line of the exam shown before disappears.
    percentages_->replace(points);

    QChart* chart = chtPercent->chart();
    // The chart's title is markup; an exam's name is shown as typed.
    chart->setTitle(examName.toHtmlEscaped());
    chtPercent->setAccessibleName(examName.isEmpty()
                                      ? QStringLiteral("Percent over time")
                                      : QStringLiteral("Percent over time of %1").arg(examName));
    chtPercent->setAccessibleDescription(spoken.join(QStringLiteral(", ")));

    // Without points there is no first or last to build a range from, and the axis keeps the one
    // it had.
    if (points.isEmpty()) {
        return;
    }
    // Air either side, so that no point sits on the frame and one attempt still has a range;
    // little air for attempts of one day, which would otherwise huddle in the middle.
    const qint64 first = static_cast<qint64>(points.constFirst().x());
    const qint64 last = static_cast<qint64>(points.constLast().x());
    // A twentieth of the span, but at least 15 minutes: attempts 100 days apart get 5 days on
    // either side, while a single attempt gets a range of half an hour around it. The minimum
    // rules up to a span of 5 hours.
    const qint64 air = std::max((last - first) / 20, 15 * MinuteMs);
    const qint64 from = first - air;
    const qint64 to = last + air;
    // Ticks a day or more apart show the day; closer ones the time as well, and within a day
    // the time alone.
    const qint64 span = to - from;
    // The air counts towards the span. One attempt spans 30 minutes and shows times alone; two
    // attempts 2 days apart span 2.2 days and show day and time; 4 days apart they span 4.4 and
    // show dates only.
    dateAxis_->setFormat(span >= 4 * DayMs ? QStringLiteral("yyyy-MM-dd")
                         : span >= DayMs   ? QStringLiteral("MM-dd HH:mm")
                                           : QStringLiteral("HH:mm"));
    dateAxis_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
}

void frmHistory::showMissed(const QString& examName)
{
    // Comes before the early returns, so that neither an empty name nor a failed read leaves
    // another exam's questions on show.
    lstMissed->clear();
    if (examName.isEmpty()) {
        return;
    }
    QString error;
    const std::vector<MissedQuestion> missed = store_.mostMissed(examName, MissedShown, &error);
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const MissedQuestion& question : missed) {
        auto* item = new QTreeWidgetItem(
            QStringList{OneLine(question.text), QStringLiteral("missed %1 of %2 times")
                                                    .arg(question.timesMissed)
                                                    .arg(question.timesAsked)});
        item->setToolTip(0, question.text);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The attempt's id goes with column 0 and the question's place with column 1, both under
        // the same role. reviewMissed reads them from these places, so the two methods must change
        // together.
        item->setData(0, Qt::UserRole, question.lastMissedAttempt);
        item->setData(1, Qt::UserRole, question.questionIndex);
        items += item;
    }
    lstMissed->addTopLevelItems(items);
}

void frmHistory::showTopics(const QString& examName)
{
    if (examName.isEmpty()) {
        // An empty list of trends hides the panel.
        topicTrends->showTrends({});
        return;
    }
    QString error;
    const std::vector<TopicAttempt> scores = store_.topicScores(examName, &error);
    // There is no return after the message: showTrends still runs, so the panel does not keep the
    // topics of the exam shown before.
    if (!error.isEmpty()) {
        showError(error);
    }
    topicTrends->showTrends(TopicTrends(scores));
}

void frmHistory::setClock(std::function<qint64()> nowMs)
{
    nowMs_ = std::move(nowMs);
    // Counts again for the exam on show, whose figures were worked out with the former clock.
    // Without one, the next showExam uses the new clock anyway.
    if (shownExam_) {
        showDue(*shownExam_);
    }
}

void frmHistory::showDue(const QString& examName)
{
    lblDue->clear();
    if (examName.isEmpty()) {
        return;
    }
    QString error;
    // With no clock set the system's time is used. It is read on each call, so the counts belong
    // to the moment the exam was shown and do not move on by themselves.
    const qint64 now = nowMs_ ? nowMs_() : QDateTime::currentMSecsSinceEpoch();
    // The wanted recall is read from the settings each time, so a change takes effect the next
    // time an exam is shown.
    const DueCounts due = store_.dueCounts(examName, now, DesiredRetentionSetting(), &error);
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    lblDue->setText(QStringLiteral("Due for practice: %1 today, %2 in the next seven days")
                        .arg(due.today)
                        .arg(due.nextSevenDays));
}

// Takes null so that callers can hand over the result of a lookup unchecked. The second value of
// the signal is the question's place in the attempt: 0 from here, the missed question's own from
// reviewMissed.
void frmHistory::review(const AttemptSummary* attempt)
{
    if (attempt) {
        emit reviewRequested(attempt->id, 0);
    }
}

void frmHistory::reviewMissed(const QTreeWidgetItem* item)
{
    // Relies on both values having been stored by showMissed, the one place that fills this list.
    emit reviewRequested(item->data(0, Qt::UserRole).toLongLong(),
                         item->data(1, Qt::UserRole).toInt());
}

void frmHistory::deleteAttempt()
{
    const AttemptSummary* attempt = selectedAttempt();
    if (!attempt) {
        return;
    }
    // Taken before the question is asked, so that nothing after the answer depends on the pointer
    // into the model.
    const qint64 id = attempt->id;
    const QString question = QStringLiteral("Delete the attempt of %1 of %2?")
                                 .arg(attempt->examName, DateText(attempt->startedMs));
    // Any answer but yes, closing the message included, keeps the attempt.
    if (ShowMessage(state_, question, MessageButtons::ffYesNoKeepByDefault,
                    MessageIcon::ffQuestion) != MessageYes) {
        return;
    }
    QString error;
    const bool done = store_.deleteAttempt(id, &error);
    deleted(done, error);
}

void frmHistory::deleteExam()
{
    const AttemptSummary* attempt = selectedAttempt();
    if (!attempt) {
        return;
    }
    const QString examName = attempt->examName;
    // Counted from the listed attempts, practice included whether or not the chart draws it, since
    // deleteExam goes by the name alone.
    const auto count =
        std::count_if(attempts_->attempts().begin(), attempts_->attempts().end(),
                      [&examName](const AttemptSummary& a) { return a.examName == examName; });
    // One attempt gets its own wording. The count is made a string so that one arg call fills both
    // places in a single pass, which leaves a percent sign and digit in the exam's name as typed.
    const QString question =
        count == 1
            ? QStringLiteral("Delete the one attempt of %1?").arg(examName)
            : QStringLiteral("Delete all %1 attempts of %2?").arg(QString::number(count), examName);
    if (ShowMessage(state_, question, MessageButtons::ffYesNoKeepByDefault,
                    MessageIcon::ffQuestion) != MessageYes) {
        return;
    }
    QString error;
    const bool done = store_.deleteExam(examName, &error);
    deleted(done, error);
}

// Both deletions end here. On failure the list stays as it was and nobody is told of a change; on
// success the window rereads the store first, so whoever receives attemptsChanged finds it up to
// date.
void frmHistory::deleted(bool done, const QString& error)
{
    if (!done) {
        showError(error);
        return;
    }
    refresh();
    emit attemptsChanged();
}

void frmHistory::showError(const QString& error)
{
    ShowMessage(state_, error, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
}
