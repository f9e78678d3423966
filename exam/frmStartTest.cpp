#include "exam/frmStartTest.h"

#include "core/ExamState.h"
#include "core/ModuleReader.h"
#include "core/TextRules.h"
#include "exam/ExamCountdown.h"
#include "exam/ExamScore.h"
#include "exam/ExamSnapshot.h"
#include "exam/ExamTopics.h"
#include "exam/FileQuestion.h"
#include "exam/frmTopics.h"
#include "widgets/AccessibleReversedSpin.h"
#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/SettingsStore.h"
#include "widgets/ShowMessage.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  const QFont& font, const QColor& color)
{
    QLabel* label = DesignLabel(parent, name, text, font, color);
    label->setGeometry(place);
    return label;
}

// The width box needs to show the largest number of questions whole in its font, frame
// included: the design's width is too narrow for five digits in most fonts.
int NumberBoxWidth(const QLineEdit& box)
{
    // A line edit keeps two pixels either side of its text, and one for the cursor.
    constexpr int InnerMargins = 2 * 2 + 1;
    const QFontMetrics metrics(box.font());
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const QSize text(metrics.horizontalAdvance(QString::number(MaxQuestions)) + InnerMargins,
                     metrics.height());
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, &box).width();
}

// A number box of the window: bold, right-aligned, dark blue on white. It selects its whole
// text when it takes the keyboard (the window's event filter).
QLineEdit* MakeNumberBox(frmStartTest* window, const QString& name, const QString& text)
{
    auto* box = new QLineEdit(text, window);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setFont(VerdanaFont(9.75, true));
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, WindowWhite);
    colours.setColor(QPalette::Text, QColor(0, 0, 64));
    // The style's own selection is too pale for its white text.
    colours.setColor(QPalette::Highlight, ThemeBlue);
    colours.setColor(QPalette::HighlightedText, WhiteText);
    box->setPalette(colours);
    box->installEventFilter(window);
    return box;
}

} // namespace

frmStartTest::frmStartTest(ExamState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("frmStartTest");
    setWindowTitle(QStringLiteral("Information & Options"));
    SetBackColour(this, WindowWhite);

    tbBack = new QWidget(this);
    tbBack->setObjectName("tbBack");
    tbBack->setGeometry(0, 0, width(), Twips(355));
    SetBackColour(tbBack, ThemeBlue);

    struct Entry
    {
        const char* caption;
        int left, width;
    };
    const Entry entries[] = {
        {"Next", 285, 915},
        {"Trellisweb Sign-Up", 1200, 2325},
        {"Proctora Sign-Up", 3525, 2070},
        {"End", 5595, 915},
    };
    for (const Entry& entry : entries) {
        const QString name = QStringLiteral("Clicker%1").arg(Clicker.size());
        auto* button = new LabelButton(LabelButtonKind::ToolbarEntry,
                                       QString::fromLatin1(entry.caption), tbBack, name);
        button->setGeometry(TwipsRect(entry.left, 45, entry.width, 255));
        Clicker.push_back(button);
    }

    Image1 = LogoPicture(this, QStringLiteral("Image1"));
    Image1->setGeometry(TwipsRect(390, 480, 3945, 1050));

    const QFont text = VerdanaFont(9.75);
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("The exam contains:"),
                       TwipsRect(390, 2340, 2100, 300), text, NavyText);
    txtNumberOfQuestions =
        MakeLabel(this, QStringLiteral("txtNumberOfQuestions"), QStringLiteral("888 questions"),
                  TwipsRect(2460, 2340, 2610, 300), VerdanaFont(9.75, true), ThemeBlue);
    Label1 = MakeLabel(
        this, QStringLiteral("Label1"),
        QStringLiteral("These questions (and related training material) are the best way to "
                       "prepare for the"),
        TwipsRect(390, 2715, 9105, 435), text, NavyText);
    txtExamName = MakeLabel(this, QStringLiteral("txtExamName"), QStringLiteral("Exam"),
                            TwipsRect(390, 3060, 0, 0), VerdanaFont(12, true), ThemeBlue);
    txtExamName->adjustSize();
    Label4 = MakeLabel(
        this, QStringLiteral("Label4"),
        QStringLiteral("You can choose a subset of questions - Proctora 2000 will pick questions "
                       "at random, so that you will never see exactly the same exam twice. The "
                       "order of the answers for each question are also randomized, to avoid you "
                       "learning by rote"),
        TwipsRect(390, 3495, 9105, 765), text, NavyText);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3 = MakeLabel(this, QStringLiteral("Label3"),
                       QStringLiteral("How many questions would you like to attempt?"),
                       TwipsRect(390, 4290, 4770, 240), text, NavyText);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->adjustSize();
    lblEnterNum = MakeLabel(this, QStringLiteral("lblEnterNum"),
                            QStringLiteral("(Choose a number between 1 and N)"),
                            TwipsRect(3630, 4710, 720, 240), text, NavyText);
    lblEnterNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    txtNum = MakeNumberBox(this, QStringLiteral("txtNum"), QStringLiteral("20"));
    txtNum->setGeometry(TwipsRect(4680, 4650, 555, 345));
    // Wider where five digits need it, to the left: the spin stays beside the box and the
    // label beside it moves along.
    const int grown = std::max(NumberBoxWidth(*txtNum) - txtNum->width(), 0);
    txtNum->setGeometry(txtNum->geometry().adjusted(-grown, 0, 0, 0));
    lblEnterNum->move(lblEnterNum->pos() - QPoint(grown, 0));
    // Named by the question beside it: the label is a separate object to a screen reader.
    Label3->setBuddy(txtNum);
    txtNum->setAccessibleName(Label3->text());

    // A row like the number's under it: the label ends where lblEnterNum ends, the box lines up
    // with the number box, the unit stands where the spin does.
    constexpr int RowGap = 105;
    txtTimeLimit = MakeNumberBox(this, QStringLiteral("txtTimeLimit"), QStringLiteral("0"));
    txtTimeLimit->setGeometry(txtNum->geometry().translated(0, Twips(345 + RowGap)));
    const int labelTop = txtTimeLimit->y() + lblEnterNum->y() - txtNum->y();
    lblTimeLimit = MakeLabel(this, QStringLiteral("lblTimeLimit"), QStringLiteral("Time limit:"),
                             TwipsRect(390, 0, 0, 240), text, NavyText);
    lblTimeLimit->adjustSize();
    lblTimeLimit->move(lblEnterNum->geometry().right() + 1 - lblTimeLimit->width(), labelTop);
    lblMinutes = MakeLabel(this, QStringLiteral("lblMinutes"), QStringLiteral("minutes"),
                           TwipsRect(0, 0, 0, 240), text, NavyText);
    lblMinutes->adjustSize();
    lblMinutes->move(txtTimeLimit->geometry().right() + 1 + Twips(90), labelTop);
    lblTimeLimit->setBuddy(txtTimeLimit);
    txtTimeLimit->setAccessibleName(QStringLiteral("Time limit in minutes"));
    txtTimeLimit->setAccessibleDescription(
        QStringLiteral("From 0 to %1 minutes, 0 for no limit").arg(MaxTimeLimitMinutes));

    // Beside the two rows, clear of what they hold.
    constexpr int ChoicesLeft = 6240;
    const auto makeChoice = [this, &text](const QString& name, const QString& caption, int top) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setFont(text);
        SetBackColour(box, WindowWhite);
        SetForeColour(box, NavyText);
        box->setBackgroundRole(QPalette::Window);
        box->adjustSize();
        box->move(Twips(ChoicesLeft), top);
        return box;
    };
    chkPractice = makeChoice(QStringLiteral("chkPractice"),
                             QStringLiteral("Practice mode: chec&k each answer"), txtNum->y());
    chkNoGoingBack = makeChoice(QStringLiteral("chkNoGoingBack"), QStringLiteral("No &going back"),
                                txtTimeLimit->y());
    // The pass mark's row, like the time limit's under it, and Topics under that.
    txtPassMark = MakeNumberBox(this, QStringLiteral("txtPassMark"), QStringLiteral("0"));
    txtPassMark->setGeometry(txtTimeLimit->geometry().translated(0, Twips(345 + RowGap)));
    const int passTop = labelTop + txtPassMark->y() - txtTimeLimit->y();
    lblPassMark = MakeLabel(this, QStringLiteral("lblPassMark"), QStringLiteral("Pass mark:"),
                            TwipsRect(390, 0, 0, 240), text, NavyText);
    lblPassMark->adjustSize();
    lblPassMark->move(lblEnterNum->geometry().right() + 1 - lblPassMark->width(), passTop);
    lblPercent = MakeLabel(this, QStringLiteral("lblPercent"), QStringLiteral("%"),
                           TwipsRect(0, 0, 0, 240), text, NavyText);
    lblPercent->adjustSize();
    lblPercent->move(lblMinutes->x(), passTop);
    lblPassMark->setBuddy(txtPassMark);
    txtPassMark->setAccessibleName(QStringLiteral("Pass mark in percent"));
    txtPassMark->setAccessibleDescription(QStringLiteral("From 0 to 100 percent, 0 for none"));
    cmdTopics = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("T&opics..."), this,
                                QStringLiteral("cmdTopics"));
    cmdTopics->setGeometry(QRect(txtPassMark->geometry().right() - Twips(1200) + 1,
                                 txtPassMark->geometry().bottom() + Twips(RowGap + 60), Twips(1200),
                                 Twips(285)));
    cmdTopics->hide();

    // The spin holds minus the number: Qt's up arrow moves towards the minimum, which must be
    // N at the top and 0 at the bottom.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setGeometry(TwipsRect(5235, 4650, 300, 360));
    VScroll1->setRange(-32767, 0);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->setValue(-20);
    // Heard as what it is: a spin of the number of questions, with the number as its value.
    VScroll1->setAccessibleName(Label3->text());
    AccessibleReversedSpin::Install(VScroll1);

    // Plain controls keep mouse moves to themselves: only the window's own surface resets the
    // toolbar's highlight.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_NoMousePropagation);
    }
    hover_ = new HoverGroup(this);
    for (LabelButton* button : Clicker) {
        hover_->addButton(button);
    }
    hover_->addButton(cmdTopics);
    hover_->addResetSurface(this);

    connect(txtNum, &QLineEdit::textChanged, this, &frmStartTest::txtNumChanged);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmStartTest::spinChanged);
    connect(Clicker[0], &LabelButton::clicked, this, &frmStartTest::next);
    // The boxes first, where the window opens, then the toolbar left to right.
    QWidget::setTabOrder(txtNum, txtTimeLimit);
    QWidget::setTabOrder(txtTimeLimit, Clicker[0]);
    for (size_t i = 1; i < Clicker.size(); ++i) {
        QWidget::setTabOrder(Clicker[i - 1], Clicker[i]);
    }
    // The choices after the toolbar: the road the boxes and Next make stays as it was.
    QWidget::setTabOrder(Clicker.back(), chkPractice);
    QWidget::setTabOrder(chkPractice, chkNoGoingBack);
    // The pass mark and the topics after them: the number and the limit keep their places in
    // the order users know.
    QWidget::setTabOrder(chkNoGoingBack, txtPassMark);
    QWidget::setTabOrder(txtPassMark, cmdTopics);
    // A user who has typed the number or the limit goes on with Enter.
    connect(txtNum, &QLineEdit::returnPressed, Clicker[0], &LabelButton::clicked);
    connect(txtTimeLimit, &QLineEdit::returnPressed, Clicker[0], &LabelButton::clicked);
    connect(txtPassMark, &QLineEdit::returnPressed, Clicker[0], &LabelButton::clicked);
    connect(cmdTopics, &LabelButton::clicked, this, &frmStartTest::chooseTopics);
    connect(Clicker[1], &LabelButton::clicked, this, [this] { OpenSponsorPage(state_); });
    connect(Clicker[2], &LabelButton::clicked, this, [this] { OpenSignUpPage(state_); });
    connect(Clicker[3], &LabelButton::clicked, this, &frmStartTest::endRequested);
}

void frmStartTest::FillOptions(const QString& examName, int n)
{
    const QString count = QString::number(n);
    txtExamName->setText(examName + QStringLiteral(" exam."));
    txtExamName->adjustSize();
    txtNumberOfQuestions->setText(count + QStringLiteral(" questions"));
    // The module's topics, every one ticked, before the number, which they bound.
    topics_.clear();
    topicNames_.clear();
    spread_ = true;
    for (const TopicCount& topic : CountTopics(state_.QuestionTable)) {
        topicNames_.emplace_back(topic.topic);
        topics_.push_back({topic.topic.empty() ? QString::fromLatin1(NoTopicName)
                                               : FromModuleText(topic.topic, state_.ModuleEncoding),
                           topic.questions, true});
    }
    cmdTopics->setVisible(!topics_.empty());
    showChoosable(n);
    // The module's own suggestion comes before the limit last chosen.
    const int suggested = state_.SuggestedTimeLimit;
    txtTimeLimit->setText(QString::number(
        suggested > 0 ? suggested : ReadTimeLimit(TimeLimitSetting().toStdString()).value_or(0)));
    // Like the limit: the module's own pass mark first, else the one last chosen.
    const int passMark = state_.PassMark;
    txtPassMark->setText(QString::number(
        passMark > 0 ? passMark : ReadPassMark(PassMarkSetting().toStdString()).value_or(0)));
    chkPractice->setChecked(PracticeModeSetting());
    chkNoGoingBack->setChecked(false);
    // Remembered while the window is hidden: its frame gives the keys here when it shows.
    txtNum->setFocus();
}

void frmStartTest::showChoosable(int n)
{
    const QString count = QString::number(n);
    VScroll1->setMinimum(-n);
    setSpinValue(n);
    txtNum->setText(count);
    // Sized to its text, it grows to the left so that it stays beside the number box.
    const int right = lblEnterNum->geometry().right();
    lblEnterNum->setText(QStringLiteral("(Choose a number between 1 and ") + count +
                         QStringLiteral(")"));
    lblEnterNum->adjustSize();
    lblEnterNum->move(right - lblEnterNum->width() + 1, lblEnterNum->y());
    txtNum->setAccessibleDescription(lblEnterNum->text());
}

void frmStartTest::chooseTopics()
{
    frmTopics window(topics_, spread_, this);
    if (window.exec() != QDialog::Accepted) {
        return;
    }
    topics_ = window.topics();
    spread_ = window.spread();
    showChoosable(moduleCount());
}

bool frmStartTest::drawAcrossTopics(int count)
{
    std::vector<std::string_view> ticked;
    for (size_t t = 0; t < topics_.size(); ++t) {
        if (topics_[t].ticked) {
            ticked.emplace_back(topicNames_[t]);
        }
    }
    // Every topic and no spread: the plain draw, the first questions of the load's order.
    if (ticked.empty() || (ticked.size() == topics_.size() && !spread_)) {
        return false;
    }
    std::vector<std::int32_t> numbers;
    for (const std::size_t row : DrawAcrossTopics(state_.QuestionTable, ticked, count, spread_)) {
        numbers.push_back(FileQuestionNumber(state_.QuestionTable[row].number));
    }
    return ChooseQuestions(state_, numbers);
}

int frmStartTest::spinValue() const
{
    return -VScroll1->value();
}

void frmStartTest::setSpinValue(int value)
{
    VScroll1->setValue(-value);
}

int frmStartTest::moduleCount() const
{
    if (topics_.empty()) {
        return state_.QuestionCount;
    }
    int count = 0;
    for (const TopicEntry& topic : topics_) {
        count += topic.ticked ? topic.questions : 0;
    }
    return count;
}

void frmStartTest::txtNumChanged()
{
    const QString text = txtNum->text();
    if (text.isEmpty()) {
        setSpinValue(0);
        txtNum->setText(QString());
        return;
    }
    const int n = moduleCount();
    if (const auto number = ReadNumber(text.toStdString())) {
        const double v = RoundHalfEven(*number);
        if (v >= 0 && v <= n) {
            setSpinValue(static_cast<int>(v));
            return;
        }
    }
    ShowMessage(state_,
                QStringLiteral("You must choose a number between 1 and ") + QString::number(n));
    txtNum->setText(QString::number(n));
    txtNum->selectAll();
}

void frmStartTest::spinChanged()
{
    txtNum->setText(QString::number(spinValue()));
}

void frmStartTest::next()
{
    const int n = moduleCount();
    const auto number = ReadNumber(txtNum->text().toStdString());
    if (!number || *number < 1 || *number > n) {
        ShowMessage(state_, QStringLiteral("You must enter a number between 1 and ") +
                                QString::number(n) + QStringLiteral(" before continuing"));
        txtNum->setText(QString());
        return;
    }
    const std::optional<int> minutes = ReadTimeLimit(txtTimeLimit->text().toStdString());
    if (!minutes) {
        ShowMessage(state_, QStringLiteral("You must enter a time limit between 0 and %1 minutes "
                                           "(0 for none) before continuing")
                                .arg(MaxTimeLimitMinutes));
        txtTimeLimit->setFocus();
        txtTimeLimit->selectAll();
        return;
    }
    const std::optional<int> passMark = ReadPassMark(txtPassMark->text().toStdString());
    if (!passMark) {
        ShowMessage(state_, QStringLiteral("You must enter a pass mark between 0 and 100 percent "
                                           "(0 for none) before continuing"));
        txtPassMark->setFocus();
        txtPassMark->selectAll();
        return;
    }
    const int count = static_cast<int>(RoundHalfEven(*number));
    if (!drawAcrossTopics(count)) {
        state_.QuestionCount = static_cast<std::int16_t>(count);
        CreateAnswerMatrices(state_, state_.QuestionCount);
    }
    state_.TimeLimit = static_cast<std::int16_t>(*minutes);
    RememberTimeLimit(*minutes);
    state_.PracticeMode = chkPractice->isChecked();
    state_.NoGoingBack = chkNoGoingBack->isChecked();
    RememberPracticeMode(state_.PracticeMode);
    state_.ExamPassMark = static_cast<std::int16_t>(*passMark);
    RememberPassMark(*passMark);
    emit startRequested();
}

void frmStartTest::resizeEvent(QResizeEvent* event)
{
    tbBack->resize(event->size().width(), tbBack->height());
    QWidget::resizeEvent(event);
}

void frmStartTest::closeEvent(QCloseEvent* event)
{
    emit unloaded();
    QWidget::closeEvent(event);
}

bool frmStartTest::eventFilter(QObject* watched, QEvent* event)
{
    // After the focus came with a click, the click has placed the cursor; select afterwards.
    // A box left meanwhile stays as it is: its late selection would be read aloud.
    if ((watched == txtNum || watched == txtTimeLimit || watched == txtPassMark) &&
        event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus()) {
                box->selectAll();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}
