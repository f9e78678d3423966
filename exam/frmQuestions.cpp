#include "exam/frmQuestions.h"

#include "core/ExamState.h"
#include "core/TextRules.h"
#include "exam/ExamCountdown.h"
#include "exam/ExamSession.h"
#include "exam/QuestionLayout.h"
#include "exam/frmCredit.h"
#include "exam/frmExhibit.h"
#include "exam/frmOverview.h"
#include "widgets/AccessibleRenewal.h"
#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/FocusMark.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/ShowMessage.h"
#include "widgets/SpokenStatus.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Places and sizes of the design that the layout leaves alone, in twips.
constexpr int DirectionLeft = 240;
constexpr int DirectionTop = 240;
constexpr int DirectionWidth = 8940;
constexpr int BoxLeft = 240;
constexpr int BoxWidth = 375;
constexpr int BoxHeight = 405;

const char* const Help =
    "Click the Explanation button on the toolbar for full, online help with this question...";

// Module text for a label, in the loaded module's encoding.
QString ModuleText(const ExamState& state, std::string_view bytes)
{
    return FromModuleText(bytes, state.ModuleEncoding);
}

// A position in twips, which the scale makes fractional, in pixels.
int Pixels(double twips)
{
    return Twips(static_cast<int>(std::lround(twips)));
}

// The height a word-wrapped label takes for its text at widthPixels, in twips; one line at least.
double LabelHeight(const QLabel& label, int widthPixels)
{
    return PixelsToTwips(std::max(label.heightForWidth(widthPixels), label.fontMetrics().height()));
}

// Often enough for a seconds display to look steady.
constexpr int TickMs = 200;

// Twips between the time left and the page's right edge, clear of the scroll bar.
constexpr int TimeLeftMargin = 240;
// Room kept above and below an answer scrolled into view, in pixels.
constexpr int FocusMargin = 4;

} // namespace

frmQuestions::frmQuestions(ExamState& state, std::shared_ptr<ExamSession> session, QWidget* parent)
    : QWidget(parent), state_(state), session_(std::move(session))
{
    setObjectName("frmQuestions");
    SetBackColour(this, WindowWhite);
    // Until a question's answers hold it, a click on the page's background brings the keyboard
    // here, where the key map works; Tab goes from answer to answer and on to the toolbar, never
    // to the page itself.
    setFocusPolicy(Qt::ClickFocus);

    Picture1 = new ReadingOrderArea(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(TwipsRect(-30, 1290, 15255, 6375));
    SetBackColour(Picture1, WindowWhite);

    tbBack = new QWidget(this);
    tbBack->setObjectName("tbBack");
    tbBack->setGeometry(0, 0, width(), Twips(ToolbarHeight));
    SetBackColour(tbBack, ThemeBlue);

    // The captions carry no access letter; the keys stay clear of the menu bar's Alt+P, Alt+T
    // and Alt+H.
    const struct
    {
        const char* caption;
        Qt::Key key;
    } entries[] = {{"Back", Qt::Key_B},    {"Next", Qt::Key_N},    {"Explanation", Qt::Key_X},
                   {"Exhibit", Qt::Key_I}, {"Credits", Qt::Key_C}, {"End", Qt::Key_E}};
    for (const auto& entry : entries) {
        const int index = static_cast<int>(Clicker.size());
        const auto command = static_cast<ToolbarCommand>(index);
        LabelButton* button = MakeToolbarEntry(QString::fromLatin1(entry.caption), tbBack,
                                               QStringLiteral("Clicker%1").arg(index),
                                               QPoint(Twips(ToolbarEntryLefts[index]), Twips(45)));
        button->addAccessKey(QKeySequence(Qt::ALT | entry.key));
        connect(button, &LabelButton::clicked, this, [this, command] { ClickerClick(command); });
        button->installEventFilter(this);
        Clicker.push_back(button);
    }

    // The page's own key map scrolls; the bar never takes the keyboard from the answers.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setFocusPolicy(Qt::NoFocus);
    VScroll1->resize(style()->pixelMetric(QStyle::PM_ScrollBarExtent), height());
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmQuestions::scrollChanged);

    const auto makeLabel = [this](const QString& name, int left, int top, int widthTwips) {
        QLabel* label =
            WrappedDesignLabel(Picture1, name, QString(), VerdanaFont(9.75, true), NavyText);
        label->setGeometry(TwipsRect(left, top, widthTwips, 0));
        return label;
    };
    lblDirection =
        makeLabel(QStringLiteral("lblDirection"), DirectionLeft, DirectionTop, DirectionWidth);
    txtQuestion = makeLabel(QStringLiteral("txtQuestion"), QuestionLeft, QuestionTop, 0);

    focusMark_ = new FocusMark(NavyText, Picture1);

    chkAnswers.push_back(makeCheckBox(0));
    optAnswers.push_back(makeOptionButton(0));
    txtAnswer.push_back(makeAnswerLabel(0));

    hover_ = new HoverGroup(this);
    for (LabelButton* button : Clicker) {
        hover_->addButton(button);
    }
    hover_->addResetSurface(this);
    hover_->addResetSurface(tbBack);

    lblTimeLeft =
        DesignLabel(tbBack, QStringLiteral("lblTimeLeft"), QString(), VerdanaFont(8.25), WhiteText);
    lblTimeLeft->move(0, Twips(45));
    // Part of the strip for the pointer, which resets the toolbar's highlight there.
    lblTimeLeft->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTimeLeft->hide();

    // After End, where none of the toolbar's own entries is; Alt+F clashes with no other key.
    chkFlag = new QCheckBox(QStringLiteral("&Flag for review"), tbBack);
    chkFlag->setObjectName("chkFlag");
    chkFlag->setFont(VerdanaFont(8.25));
    chkFlag->setCursor(HandCursor());
    SetBackColour(chkFlag, ThemeBlue);
    SetForeColour(chkFlag, WhiteText);
    // A button fills its background with its button colour; the strip's blue is the window's.
    chkFlag->setBackgroundRole(QPalette::Window);
    chkFlag->adjustSize();
    chkFlag->move(Clicker.back()->geometry().right() + 1 + Twips(TimeLeftMargin),
                  std::max(0, (tbBack->height() - chkFlag->height()) / 2));
    connect(chkFlag, &QCheckBox::toggled, this, &frmQuestions::flagToggled);

    lblVerdict = WrappedDesignLabel(Picture1, QStringLiteral("lblVerdict"), QString(),
                                    VerdanaFont(9.75), NavyText);
    lblVerdict->setTextFormat(Qt::PlainText);
    lblVerdict->installEventFilter(this);
    lblVerdict->hide();

    auto* overview = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_G), this);
    overview->setContext(Qt::WidgetWithChildrenShortcut);
    connect(overview, &QShortcut::activated, this, &frmQuestions::ShowOverview);

    timeWarning_ = new SpokenStatus(this);
    ticker_ = new QTimer(this);
    ticker_->setInterval(TickMs);
    connect(ticker_, &QTimer::timeout, this, &frmQuestions::tick);
}

void frmQuestions::setUpAnswerBox(QAbstractButton* box, const QString& name)
{
    box->setObjectName(name);
    box->setGeometry(TwipsRect(BoxLeft, 0, BoxWidth, BoxHeight));
    box->setCursor(HandCursor());
    SetBackColour(box, WindowWhite);
    // A button fills its background with its button colour; the page's white is the window's.
    box->setBackgroundRole(QPalette::Window);
    box->installEventFilter(this);
    box->hide();
}

QCheckBox* frmQuestions::makeCheckBox(int index)
{
    auto* box = new QCheckBox(Picture1);
    setUpAnswerBox(box, QStringLiteral("chkAnswers%1").arg(index));
    connect(box, &QCheckBox::toggled, this, [this, index] { chkAnswersClick(index); });
    return box;
}

QRadioButton* frmQuestions::makeOptionButton(int index)
{
    auto* box = new QRadioButton(Picture1);
    setUpAnswerBox(box, QStringLiteral("optAnswers%1").arg(index));
    // An option button's click is its turning on; the one turned off raises nothing.
    connect(box, &QRadioButton::toggled, this, [this, index](bool on) {
        if (on) {
            optAnswersClick(index);
        }
    });
    return box;
}

QLabel* frmQuestions::makeAnswerLabel(int index)
{
    QLabel* label = WrappedDesignLabel(Picture1, QStringLiteral("txtAnswer%1").arg(index),
                                       QString(), VerdanaFont(9.75, true), NavyText);
    label->setCursor(HandCursor());
    label->move(Twips(AnswerLeft), 0);
    label->installEventFilter(this);
    label->hide();
    return label;
}

void frmQuestions::Load()
{
    loaded_ = true;
    const bool timed = session_->timed();
    lblTimeLeft->setVisible(timed);
    if (timed) {
        minutesSpoken_ = -1;
        showTimeLeft(session_->timeLeftMs());
        ticker_->start();
    }
    // The main window's title carries a maximised child's caption from its first show.
    showCaption();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                &frmQuestions::subWindowStateChanged);
    }
    maximise();
    show();
    applyExhibitRule();
    maximise();
    FillFields();
    announceQuestion();
}

const QuestionRow* frmQuestions::questionOnScreen() const
{
    return session_->questionOnScreen();
}

bool frmQuestions::multipleAnswer() const
{
    return session_->multipleAnswer();
}

void frmQuestions::showCaption()
{
    QString caption = QStringLiteral("Question %1 of %2")
                          .arg(session_->currentQuestion() + 1)
                          .arg(session_->questionCount());
    if (session_->againOnScreen()) {
        caption += QStringLiteral(" (again)");
    }
    setWindowTitle(caption);
}

void frmQuestions::FillFields()
{
    const QuestionRow* question = questionOnScreen();
    if (!question) {
        return;
    }
    QuestionMeasures measures;
    measures.scaleY = state_.ScaleY;
    measures.innerWidth = PixelsToTwips(width());
    measures.innerHeight = PixelsToTwips(height());
    measures.barWidth = PixelsToTwips(VScroll1->width());
    // The texts wrap at the width the area has now, so that a resize lays them out anew.
    const QuestionLabelWidths widths =
        LabelWidths(AreaWidth(measures.innerWidth, measures.barWidth));
    const int questionWidth = Twips(widths.question);
    const int answerWidth = Twips(widths.answer);

    txtQuestion->setText(ModuleText(state_, question->text));
    measures.questionHeight = LabelHeight(*txtQuestion, questionWidth);
    txtQuestion->resize(questionWidth, Pixels(measures.questionHeight));

    const std::span<const std::int32_t> rows = session_->answerRows();
    showCaption();

    const bool multiple = IsMultipleAnswer(question->mode);
    lblDirection->setText(
        QString::fromLatin1(multiple ? "Choose ALL that apply.  " : "Choose the best answer.  ") +
        QString::fromLatin1(Help));
    lblDirection->resize(lblDirection->width(),
                         Pixels(LabelHeight(*lblDirection, lblDirection->width())));

    QWidget* otherBox = multiple ? static_cast<QWidget*>(optAnswers[0]) : chkAnswers[0];
    takeKeyboardFrom(otherBox);
    otherBox->hide();

    // Answer 0's box and label stand even when the question has no answers.
    std::vector<QWidget*> boxes;
    for (size_t k = 0; k < std::max<size_t>(rows.size(), 1); ++k) {
        // Elements that exist already are reused.
        while (txtAnswer.size() <= k) {
            txtAnswer.push_back(makeAnswerLabel(static_cast<int>(txtAnswer.size())));
        }
        if (multiple) {
            while (chkAnswers.size() <= k) {
                chkAnswers.push_back(makeCheckBox(static_cast<int>(chkAnswers.size())));
            }
            boxes.push_back(chkAnswers[k]);
        } else {
            while (optAnswers.size() <= k) {
                optAnswers.push_back(makeOptionButton(static_cast<int>(optAnswers.size())));
            }
            boxes.push_back(optAnswers[k]);
        }
        QLabel* label = txtAnswer[k];
        label->setText(
            k < rows.size()
                ? ModuleText(state_, state_.AnswerTable[static_cast<size_t>(rows[k])].text)
                : QString());
        // A box has no text of its own: a screen reader names it by its answer.
        boxes[k]->setAccessibleName(label->text());
        measures.answerHeights.push_back(LabelHeight(*label, answerWidth));
    }
    // A checked practice question's verdict stands under its answers, in the place of one more.
    const bool checked = session_->checkedOnScreen();
    if (checked) {
        lblVerdict->setText(verdictText());
        measures.answerHeights.push_back(LabelHeight(*lblVerdict, answerWidth));
    }

    const QuestionLayout layout = LayoutQuestion(measures);

    if (checked) {
        lblVerdict->setGeometry(Twips(AnswerLeft), Pixels(layout.labelTops.back()), answerWidth,
                                Pixels(measures.answerHeights.back()));
    }
    lblVerdict->setVisible(checked);
    for (size_t k = 0; k < boxes.size(); ++k) {
        boxes[k]->move(Twips(BoxLeft), Pixels(layout.boxTops[k]));
        boxes[k]->setEnabled(!checked);
        boxes[k]->show();
        txtAnswer[k]->setGeometry(Twips(AnswerLeft), Pixels(layout.labelTops[k]), answerWidth,
                                  Pixels(measures.answerHeights[k]));
        txtAnswer[k]->show();
    }
    ReInitialise();
    setKeyboardOrder(boxes);

    Picture1->setGeometry(0, Pixels(layout.areaTop), Twips(layout.areaWidth),
                          Pixels(layout.areaHeight));
    VScroll1->setGeometry(Twips(layout.barLeft), 0, VScroll1->width(), height());
    VScroll1->setMaximum(layout.scrollMaximum);
    VScroll1->setSingleStep(layout.smallStep);
    VScroll1->setPageStep(layout.largeStep);
    VScroll1->raise();
    VScroll1->setValue(0);

    Clicker[Back]->setEnabled(session_->mayGoBack());
    {
        const QSignalBlocker quiet(chkFlag);
        chkFlag->setChecked(session_->flagged(session_->currentQuestion()));
    }
    markFocusedAnswer();
}

QString frmQuestions::verdictText() const
{
    const auto q = static_cast<size_t>(state_.CurrentQuestion);
    const QuestionRow* question = questionOnScreen();
    if (!question || q >= state_.SelectionMatrix.size()) {
        return {};
    }
    QStringList lines{session_->rightOnScreen()
                          ? QStringLiteral("You answered this question correctly.")
                          : QStringLiteral("You answered this question incorrectly.")};
    const std::span<const std::int32_t> rows = session_->answerRows();
    for (size_t k = 0; k < rows.size(); ++k) {
        const AnswerRow& answer = state_.AnswerTable[static_cast<size_t>(rows[k])];
        const bool correct = answer.correct == "1";
        const bool chosen = k < AnswerSlots && state_.SelectionMatrix[q][k];
        if (!correct && !chosen) {
            continue;
        }
        // Told in signs and words, as the review tells them.
        QStringList words;
        if (chosen) {
            words += QStringLiteral("Your answer");
        }
        if (correct) {
            words += QStringLiteral("Correct answer");
        }
        lines += (correct ? QStringLiteral("\u2713 ") : QStringLiteral("\u2717 ")) +
                 words.join(QStringLiteral(" \u00B7 ")) + QStringLiteral(": ") +
                 ModuleText(state_, answer.text);
    }
    if (!question->explanationText.empty()) {
        lines += QString();
        lines += ModuleText(state_, question->explanationText);
    }
    return lines.join(QLatin1Char('\n'));
}

void frmQuestions::markFocusedAnswer()
{
    const bool multiple = multipleAnswer();
    QRect text;
    for (size_t k = 0; k < txtAnswer.size(); ++k) {
        const QWidget* box = nullptr;
        if (multiple && k < chkAnswers.size()) {
            box = chkAnswers[k];
        } else if (!multiple && k < optAnswers.size()) {
            box = optAnswers[k];
        }
        const QLabel* label = txtAnswer[k];
        if (box && box->hasFocus() && !label->isHidden()) {
            // Around the words, not the whole width the label may wrap in.
            text = label->fontMetrics()
                       .boundingRect(QRect(0, 0, label->width(), label->height()),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text())
                       .translated(label->pos());
        }
    }
    focusMark_->surround(text);
    if (!text.isEmpty()) {
        keepInView(text);
    }
}

void frmQuestions::keepInView(const QRect& areaRect)
{
    // As a scroll area does for its focused child: the least scroll that shows it whole, or its
    // top when it is taller than the page.
    if (!scrollBarShown()) {
        return;
    }
    const QRect shown =
        areaRect.translated(Picture1->pos()).adjusted(0, -FocusMargin, 0, FocusMargin);
    const int top = Pixels(ToolbarHeight + AreaGap);
    int move = 0;
    if (shown.top() < top) {
        move = shown.top() - top;
    } else if (shown.bottom() >= height()) {
        move = std::min(shown.bottom() + 1 - height(), shown.top() - top);
    }
    if (move != 0) {
        VScroll1->setValue(std::clamp(VScroll1->value() + PixelsToTwips(move), VScroll1->minimum(),
                                      VScroll1->maximum()));
    }
}

void frmQuestions::setKeyboardOrder(const std::vector<QWidget*>& boxes)
{
    // Answers were made when first needed, so Qt's own order (that of their making) is not the
    // order they are shown in.
    QList<QWidget*> order(boxes.begin(), boxes.end());
    for (LabelButton* button : Clicker) {
        order += button;
    }
    order += chkFlag;
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    QList<QWidget*> reading{lblDirection, txtQuestion};
    reading.append(QList<QWidget*>(boxes.begin(), boxes.end()));
    if (!lblVerdict->isHidden()) {
        reading += lblVerdict;
    }
    Picture1->setReadingOrder(reading);
}

void frmQuestions::announceQuestion()
{
    const QuestionRow* question = questionOnScreen();
    if (!question) {
        takeFocusAsPage(true);
        return;
    }
    // The reading order is the direction and the question (either may be hidden), then the
    // answers.
    QList<QWidget*> answers = Picture1->readingOrder();
    answers.removeOne(lblDirection);
    answers.removeOne(txtQuestion);
    QWidget* first = answers.isEmpty() ? nullptr : answers.first();
    for (QWidget* answer : answers) {
        answer->setAccessibleDescription(QString());
        PresentAsNewObject(answer);
    }
    takeFocusAsPage(first == nullptr);
    if (!first) {
        return;
    }
    // Read once, with the first answer, which takes the keyboard: a screen reader hears where
    // the user is and what is asked before the answer itself.
    first->setAccessibleDescription(windowTitle() + QStringLiteral(". ") + txtQuestion->text());
    const bool hadFocus = first->hasFocus();
    first->setFocus(Qt::OtherFocusReason);
    if (hadFocus && QAccessible::isActive()) {
        QAccessibleEvent focused(first, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void frmQuestions::takeFocusAsPage(bool page)
{
    // Without an answer to hold it, the page has the keyboard and is read by its title; with
    // one, it is a nameless pane that a screen reader passes over, and a click on its background
    // leaves the keyboard on the answer.
    setFocusPolicy(page ? Qt::ClickFocus : Qt::NoFocus);
    setAccessibleName(page ? windowTitle() : QString());
    if (page) {
        setFocus();
    }
}

void frmQuestions::ReInitialise()
{
    const size_t q = static_cast<size_t>(state_.CurrentQuestion);
    if (!questionOnScreen() || q >= state_.SelectionMatrix.size()) {
        return;
    }
    // The kind the layout shows: ~M read as a truth value could pick the hidden kind.
    const bool multiple = multipleAnswer();
    for (int k = 0; k < state_.CurrentAnswerCount; ++k) {
        // Answers beyond the sixteenth have no slot; they show unchosen.
        const bool chosen = k < AnswerSlots && state_.SelectionMatrix[q][static_cast<size_t>(k)];
        if (multiple && static_cast<size_t>(k) < chkAnswers.size()) {
            chkAnswers[static_cast<size_t>(k)]->setChecked(chosen);
        } else if (!multiple) {
            setOptionButton(k, chosen);
        }
    }
}

void frmQuestions::setOptionButton(int index, bool on)
{
    if (index < 0 || static_cast<size_t>(index) >= optAnswers.size()) {
        return;
    }
    QRadioButton* box = optAnswers[static_cast<size_t>(index)];
    if (on || !box->isChecked()) {
        box->setChecked(on);
        return;
    }
    // Qt keeps one button of a group on; turning it off takes the group apart for a moment.
    box->setAutoExclusive(false);
    box->setChecked(false);
    box->setAutoExclusive(true);
}

void frmQuestions::RemoveAnswerControls()
{
    const bool multiple = multipleAnswer();
    for (int k = state_.CurrentAnswerCount - 1; k >= 1; --k) {
        const size_t index = static_cast<size_t>(k);
        QWidget* box = nullptr;
        if (multiple && index + 1 == chkAnswers.size()) {
            box = chkAnswers.back();
            chkAnswers.pop_back();
        } else if (!multiple && index + 1 == optAnswers.size()) {
            box = optAnswers.back();
            optAnswers.pop_back();
        }
        QLabel* label = nullptr;
        if (index + 1 == txtAnswer.size()) {
            label = txtAnswer.back();
            txtAnswer.pop_back();
        }
        if (box) {
            takeKeyboardFrom(box);
        }
        delete box;
        delete label;
    }
}

void frmQuestions::takeKeyboardFrom(QWidget* control)
{
    // Qt would hand the keyboard on to whatever comes next, often outside the page.
    if (control->hasFocus()) {
        setFocus();
    }
}

void frmQuestions::chkAnswersClick(int index)
{
    if (static_cast<size_t>(index) >= chkAnswers.size()) {
        return;
    }
    // Laying a question out sets its boxes as they were, which is no change.
    if (session_->choose(index, chkAnswers[static_cast<size_t>(index)]->isChecked())) {
        emit progressed(session_->currentQuestion());
    }
}

void frmQuestions::optAnswersClick(int index)
{
    if (session_->choose(index, true)) {
        emit progressed(session_->currentQuestion());
    }
}

void frmQuestions::txtAnswerClick(int index)
{
    const size_t k = static_cast<size_t>(index);
    if (multipleAnswer()) {
        if (k < chkAnswers.size()) {
            chkAnswers[k]->setChecked(!chkAnswers[k]->isChecked());
        }
    } else {
        setOptionButton(index, true);
    }
}

bool frmQuestions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The page sees the keys of its answer boxes first, and the page keys of its toolbar.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool toolbar = std::find(Clicker.begin(), Clicker.end(), watched) != Clicker.end();
        if (toolbar && key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown) {
            break;
        }
        return previewKey(*key);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        markFocusedAnswer();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto label = std::find(txtAnswer.begin(), txtAnswer.end(), watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (label == txtAnswer.end() || mouse->button() != Qt::LeftButton) {
            break;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            (*label)->rect().contains(mouse->position().toPoint())) {
            txtAnswerClick(static_cast<int>(label - txtAnswer.begin()));
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuestions::keyPressEvent(QKeyEvent* event)
{
    // Keys that a focused answer box passed on were seen by the filter already.
    if (hasFocus() && previewKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmQuestions::previewKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers shift =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (shift == Qt::ControlModifier) {
        return true;
    }
    if (!scrollBarShown()) {
        return false;
    }
    const int maximum = VScroll1->maximum();
    const int value = VScroll1->value();
    switch (event.key()) {
    case Qt::Key_Down:
        VScroll1->setValue(std::min(value + SmallScrollStep(maximum), maximum));
        break;
    case Qt::Key_PageDown:
        VScroll1->setValue(std::min(value + LargeScrollStep(maximum), maximum));
        break;
    case Qt::Key_Up:
        VScroll1->setValue(std::max(value - SmallScrollStep(maximum), VScroll1->minimum()));
        break;
    case Qt::Key_PageUp:
        VScroll1->setValue(std::max(value - LargeScrollStep(maximum), VScroll1->minimum()));
        break;
    default:
        break;
    }
    return false;
}

bool frmQuestions::scrollBarShown() const
{
    // A hidden bar waits just outside the right edge.
    return VScroll1->x() < width();
}

void frmQuestions::scrollChanged(int value)
{
    Picture1->move(0, Pixels(ToolbarHeight + AreaGap - value));
    Picture1->lower();
}

void frmQuestions::resizeEvent(QResizeEvent* event)
{
    tbBack->resize(width(), tbBack->height());
    placeTimeLeft();
    QWidget::resizeEvent(event);
    if (!loaded_) {
        return;
    }
    // Laid out anew at the new size, the area keeps its place: the same share of its range.
    const int maximum = VScroll1->maximum();
    const double share = maximum > 0 ? static_cast<double>(VScroll1->value()) / maximum : 0.0;
    FillFields();
    VScroll1->setValue(static_cast<int>(std::lround(share * VScroll1->maximum())));
}

void frmQuestions::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    maximise();
}

void frmQuestions::subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    const bool wasActive = oldState.testFlag(Qt::WindowActive);
    const bool isActive = newState.testFlag(Qt::WindowActive);
    if (isActive && !wasActive) {
        maximise();
        RestoreSelections();
    } else if (wasActive && !isActive && loaded_) {
        // What the page looked like as it was left is what its next activation puts back.
        SaveSelections();
    }
}

void frmQuestions::maximise()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (!frame->isMaximized() || !frame->isVisible()) {
            frame->showMaximized();
        }
    } else if (!parentWidget()) {
        showMaximized();
    }
}

void frmQuestions::SaveSelections()
{
    state_.SavedSelections.assign(optAnswers.size(), false);
    for (size_t i = 0; i < optAnswers.size(); ++i) {
        state_.SavedSelections[i] = optAnswers[i]->isChecked();
    }
}

void frmQuestions::RestoreSelections()
{
    const size_t count = std::min(optAnswers.size(), state_.SavedSelections.size());
    for (size_t i = 0; i < count; ++i) {
        setOptionButton(static_cast<int>(i), state_.SavedSelections[i]);
    }
}

void frmQuestions::ClickerClick(ToolbarCommand command)
{
    // The exam is ending: no window may open over its last message.
    if (session_->phase() != ExamPhase::Answering) {
        return;
    }
    SaveSelections();
    switch (command) {
    case Back:
        back();
        break;
    case Next:
        MoveOn();
        break;
    case Explanation:
        explanation();
        break;
    case Exhibit:
        exhibit();
        break;
    case Credits:
        credits();
        break;
    case End:
        end();
        break;
    }
}

void frmQuestions::applyExhibitRule()
{
    const QuestionRow* question = questionOnScreen();
    Clicker[Exhibit]->setEnabled(question && !question->exhibit.empty());
}

void frmQuestions::back()
{
    const int left = session_->currentQuestion();
    if (session_->mayGoBack()) {
        // The controls go while the session still has the question they belong to.
        RemoveAnswerControls();
        session_->back();
        FillFields();
        announceQuestion();
        emit progressed(left);
    }
    applyExhibitRule();
}

void frmQuestions::MoveOn()
{
    const int left = session_->currentQuestion();
    if (session_->practice() && !session_->checkedOnScreen()) {
        // The first Next checks: the verdict comes under the answers and is read out.
        session_->next();
        FillFields();
        lblVerdict->setFocusPolicy(Qt::StrongFocus);
        lblVerdict->setAccessibleName(lblVerdict->text());
        lblVerdict->setFocus(Qt::OtherFocusReason);
        if (QAccessible::isActive()) {
            QAccessibleEvent focused(lblVerdict, QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        }
        emit progressed(left);
        return;
    }
    if (session_->lastOnScreen()) {
        // Marked; the last question's Next is End.
        session_->next();
        emit progressed(left);
        ClickerClick(End);
        return;
    }
    RemoveAnswerControls();
    session_->next();
    showMoved(left);
}

void frmQuestions::showMoved(int left)
{
    lblVerdict->setFocusPolicy(Qt::NoFocus);
    FillFields();
    announceQuestion();
    applyExhibitRule();
    emit progressed(left);
    // A question come back starts with its choices cleared.
    if (session_->againOnScreen()) {
        emit progressed(session_->currentQuestion());
    }
}

void frmQuestions::flagToggled(bool on)
{
    if (session_->setFlag(on)) {
        emit progressed(session_->currentQuestion());
        return;
    }
    const QSignalBlocker quiet(chkFlag);
    chkFlag->setChecked(session_->flagged(session_->currentQuestion()));
}

void frmQuestions::ShowOverview()
{
    if (!loaded_ || session_->phase() != ExamPhase::Answering) {
        return;
    }
    SaveSelections();
    if (runOverview(false) == frmOverview::Stay) {
        RestoreSelections();
    }
}

int frmQuestions::runOverview(bool beforeEnd)
{
    QPointer<frmOverview> window = new frmOverview(
        state_, *session_,
        beforeEnd ? frmOverview::Purpose::BeforeEnd : frmOverview::Purpose::Browse, this);
    const int choice = window->exec();
    const int question = window ? window->chosenQuestion() : -1;
    delete window.data();
    if (choice == frmOverview::GoTo && session_->mayGoTo(question)) {
        const int left = session_->currentQuestion();
        RemoveAnswerControls();
        session_->leaveTo(question);
        showMoved(left);
    }
    return choice;
}

void frmQuestions::explanation()
{
    if (const QuestionRow* question = questionOnScreen()) {
        OpenExplanationPage(state_, question->explanation);
    }
}

void frmQuestions::exhibit()
{
    const QuestionRow* question = questionOnScreen();
    if (!question) {
        return;
    }
    frmExhibit::ShowExhibit(state_, FromFileSystem(state_.ModuleFolder),
                            ModuleText(state_, question->exhibit), std::string(question->exhibit),
                            this, ModuleText(state_, question->exhibitDescription));
}

void frmQuestions::credits()
{
    const QuestionRow* question = questionOnScreen();
    if (!question) {
        return;
    }
    QPointer<frmCredit> window = new frmCredit(FromCodePage(state_.SiteUrl), this);
    if (!question->author.empty()) {
        window->setAuthor(ModuleText(state_, question->author));
        window->setComments(ModuleText(state_, question->comment));
    }
    window->exec();
    delete window.data();
}

void frmQuestions::end()
{
    if (session_->endShowsWorkLeft() && runOverview(true) != frmOverview::EndExam) {
        return;
    }
    if (!session_->askToEnd()) {
        return;
    }
    const int answer = ShowMessage(
        state_, QStringLiteral("Do you want to finish this exam module and see your score?"),
        MessageButtons::ffYesNo, MessageIcon::ffQuestion);
    RestoreSelections();
    // A question closed without a button is No; time up closed it, and its own ending runs.
    session_->confirmEnd(answer == MessageYes);
    if (session_->phase() == ExamPhase::Marked) {
        finish();
    }
}

void frmQuestions::finish()
{
    ticker_->stop();
    QCoreApplication::processEvents();
    closePage();
    emit examEnded();
}

void frmQuestions::tick()
{
    if (!loaded_) {
        return;
    }
    switch (session_->tick()) {
    case ExamSession::TickResult::TimeRanOut:
        showTimeLeft(0);
        timeUp();
        return;
    case ExamSession::TickResult::JournalDue:
        emit timeToJournal();
        break;
    case ExamSession::TickResult::Nothing:
        break;
    }
    if (session_->running()) {
        showTimeLeft(session_->timeLeftMs());
    }
}

void frmQuestions::showTimeLeft(std::int64_t leftMs)
{
    const int minutes = MinutesLeft(leftMs);
    if (minutes != minutesSpoken_) {
        // Named before its text changes, so the text alone is never announced.
        const bool started = minutesSpoken_ >= 0;
        minutesSpoken_ = minutes;
        lblTimeLeft->setAccessibleName(QString::fromStdString(SpokenTimeLeft(minutes)));
        // Only a label with the focus is read as it changes: the warnings are spoken apart.
        if (started && AnnouncesMinutesLeft(minutes)) {
            timeWarning_->announce(lblTimeLeft->accessibleName());
        }
    }
    lblTimeLeft->setText(QString::fromStdString(TimeLeftText(leftMs)));
    SetForeColour(lblTimeLeft, InLastMinute(leftMs) ? HighlightYellow : WhiteText);
    lblTimeLeft->adjustSize();
    placeTimeLeft();
}

void frmQuestions::placeTimeLeft()
{
    // Right-aligned clear of the scroll bar, which runs over the strip, and never over End.
    const int right = tbBack->width() - VScroll1->width() - Twips(TimeLeftMargin);
    const int left = chkFlag->geometry().right() + 1 + Twips(TimeLeftMargin);
    lblTimeLeft->move(std::max(right - lblTimeLeft->width(), left), lblTimeLeft->y());
}

void frmQuestions::timeUp()
{
    ticker_->stop();
    // This tick runs inside the loop of the window on top, if any: each window closed here
    // returns from its exec only once the tick is over, so the ending waits for that.
    QWidget* modal = QApplication::activeModalWidget();
    while (modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else if (!modal->close()) {
            modal->hide();
        }
        QWidget* next = QApplication::activeModalWidget();
        if (next == modal) {
            break;
        }
        modal = next;
    }
    QMetaObject::invokeMethod(this, &frmQuestions::endOnTimeUp, Qt::QueuedConnection);
}

void frmQuestions::endOnTimeUp()
{
    if (!loaded_ || session_->phase() != ExamPhase::TimeUp) {
        return;
    }
    // As End does it after Yes, without the question.
    SaveSelections();
    ShowMessage(state_, QStringLiteral("Time is up."));
    if (!loaded_) {
        return;
    }
    RestoreSelections();
    session_->endOnTimeUp();
    finish();
}

void frmQuestions::closePage()
{
    // Closing the frame closes the page inside it first.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

void frmQuestions::closeEvent(QCloseEvent* event)
{
    loaded_ = false;
    ticker_->stop();
    state_.ExamLoaded = 0;
    state_.SavedSelections = {false};
    QWidget::closeEvent(event);
    emit unloaded();
}

void frmQuestions::ClearFirstAnswerBoxes()
{
    setOptionButton(0, false);
    if (!chkAnswers.empty()) {
        chkAnswers.front()->setChecked(false);
    }
}
