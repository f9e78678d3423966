/*
 * Shows one stored attempt question by question: the marks, the answers with what was chosen and
 * what was right, and the explanation. The constructor builds the widgets once, and moves go
 * through moveTo and showQuestion to fillQuestion, which refills the same labels and answer rows
 * for the question at current_. fillQuestion reads the question's texts first when they come
 * lazily, then sets the toolbar by updateCommands and the keyboard order and spoken context by
 * presentAnswers. The list that Back and Next walk is either the whole attempt or wrong_, as the
 * check box says. current_ is -1 when the attempt has no questions, so code that indexes by it has
 * to test for that first.
 */
#include "history/frmReview.h"

#include "core/ExamState.h"
#include "exam/QuestionLayout.h"
#include "exam/frmExhibit.h"
#include "widgets/AccessibleRenewal.h"
#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/DialogKeys.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/ReadOnlyItem.h"
#include "widgets/ReadingOrderArea.h"
#include "widgets/ShowMessage.h"
#include "widgets/SpokenStatus.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Marks and verdicts are told in words and signs too; the colour only adds to them.
const QColor RightGreen{0, 128, 0};
const QColor WrongRed{192, 0, 0};

// The toolbar's captions where the question page has its own, Close in the place of Credits.
constexpr int BackLeft = ToolbarEntryLefts[0];
constexpr int NextLeft = ToolbarEntryLefts[1];
constexpr int ExplanationLeft = ToolbarEntryLefts[2];
constexpr int ExhibitLeft = ToolbarEntryLefts[3];
constexpr int CloseLeft = ToolbarEntryLefts[4];

// What the flag and the practice checks of a question were; empty when there is nothing to tell.
QString ReviewMarksText(const AttemptQuestion& question, bool practice)
{
    // The pieces are gathered in a list so that one alone gets no stray space and none at all
    // gives an empty string, by which fillQuestion hides the label.
    QStringList told;
    if (question.flagged) {
        told += QStringLiteral("You flagged this question for review.");
    }
    if (practice) {
        // The sign carries the outcome: 3 is right at the third try, -3 is three tries and none
        // right, 0 is never checked. So -1 reads "after 1 try" and -3 "after 3 tries".
        const int tries = question.tries;
        if (tries == 1) {
            told += QStringLiteral("In practice, right at the first try.");
        } else if (tries > 1) {
            told += QStringLiteral("In practice, right at try %1.").arg(tries);
        } else if (tries < 0) {
            told += QStringLiteral("In practice, not yet right after %1 %2.")
                        .arg(-tries)
                        .arg(tries == -1 ? QStringLiteral("try") : QStringLiteral("tries"));
        } else {
            told += QStringLiteral("In practice, never checked.");
        }
    }
    return told.join(QLatin1Char(' '));
}

// The widest the question's lines grow in a wide window, in twips.
constexpr int ReadingWidth = 12000;

} // namespace

// A record handed over whole takes the same path with a null reader, which makes readTexts return
// at once.
frmReview::frmReview(ExamState& state, AttemptRecord attempt, QWidget* parent)
    : frmReview(state, LazyAttempt{std::move(attempt), nullptr}, parent)
{
}

frmReview::frmReview(ExamState& state, LazyAttempt attempt, QWidget* parent)
    : QDialog(parent), state_(state), attempt_(std::move(attempt.record)),
      texts_(std::move(attempt.texts))
{
    // One flag a question, sized only when there is a reader; readTexts tests texts_ before it
    // looks at a flag, so the list may stay empty otherwise.
    if (texts_) {
        textsRead_.assign(attempt_.questions.size(), false);
    }
    setObjectName(QStringLiteral("frmReview"));
    // Closing destroys the window, so it must be created with new, and a pointer kept to it
    // elsewhere is stale after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString examName = FromModuleText(attempt_.examName, attempt_.encoding);
    setWindowTitle(examName.isEmpty() ? QStringLiteral("Review")
                                      : QStringLiteral("Review - ") + examName);
    SetBackColour(this, WindowWhite);

    // Going through the questions in order leaves wrong_ ascending without duplicates, which the
    // binary searches in listedBefore and listedAfter rely on. Right, wrong, right, wrong gives
    // {1, 3}.
    for (int i = 0; i < static_cast<int>(attempt_.questions.size()); ++i) {
        if (!attempt_.questions[static_cast<size_t>(i)].right) {
            wrong_.push_back(i);
        }
    }

    tbBack = new QWidget(this);
    tbBack->setObjectName(QStringLiteral("tbBack"));
    tbBack->setFixedHeight(Twips(ToolbarHeight));
    SetBackColour(tbBack, ThemeBlue);
    const auto makeEntry = [this](const char* caption, const char* name, int left) {
        return MakeToolbarEntry(QString::fromLatin1(caption), tbBack, QString::fromLatin1(name),
                                QPoint(Twips(left), Twips(45)));
    };
    cmdBack = makeEntry("&Back", "cmdBack", BackLeft);
    cmdNext = makeEntry("&Next", "cmdNext", NextLeft);
    cmdExplanation = makeEntry("E&xplanation", "cmdExplanation", ExplanationLeft);
    cmdExhibit = makeEntry("Exh&ibit", "cmdExhibit", ExhibitLeft);
    cmdClose = makeEntry("&Close", "cmdClose", CloseLeft);
    // The arrows and the page keys move between questions; Up and Down, further on, scroll within
    // one.
    cmdBack->addAccessKey(QKeySequence(Qt::Key_Left));
    cmdBack->addAccessKey(QKeySequence(Qt::Key_PageUp));
    cmdNext->addAccessKey(QKeySequence(Qt::Key_Right));
    cmdNext->addAccessKey(QKeySequence(Qt::Key_PageDown));

    auto* options = new QWidget(this);
    options->setObjectName(QStringLiteral("pnlOptions"));
    SetBackColour(options, WindowWhite);
    chkOnlyWrong = new QCheckBox(QStringLiteral("&Only the questions I got wrong"), options);
    chkOnlyWrong->setObjectName(QStringLiteral("chkOnlyWrong"));
    chkOnlyWrong->setFont(VerdanaFont(8.25, true));
    SetForeColour(chkOnlyWrong, NavyText);
    // With nothing wrong the shortened list would be empty, so the box cannot be ticked;
    // onlyWrongToggled counts on this when it takes the last entry of wrong_.
    chkOnlyWrong->setEnabled(!wrong_.empty());
    // The filter keeps Left and Right from moving the focus off the box; see eventFilter.
    chkOnlyWrong->installEventFilter(this);

    const int missed = static_cast<int>(wrong_.size());
    cmdRetake = new LabelButton(
        LabelButtonKind::DialogButton,
        missed == 1 ? QStringLiteral("&Retake the 1 question I missed")
                    : QStringLiteral("&Retake the %1 questions I missed").arg(missed),
        options, QStringLiteral("cmdRetake"));
    // As wide as its bold, highlighted caption, so that a hover does not shift it.
    const int captionWidth = QFontMetrics(VerdanaFont(8.25, true))
                                 .horizontalAdvance(SpokenCaption(cmdRetake->caption()));
    cmdRetake->setFixedSize(captionWidth + Twips(360), Twips(285));
    // With nothing missed the caption would speak of 0 questions, so the button is hidden rather
    // than turned off.
    cmdRetake->setVisible(missed > 0);
    cmdEdit = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("E&dit this question"),
                              options, QStringLiteral("cmdEdit"));
    cmdEdit->setFixedSize(
        QFontMetrics(VerdanaFont(8.25, true)).horizontalAdvance(SpokenCaption(cmdEdit->caption())) +
            Twips(360),
        Twips(285));

    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(Twips(QuestionLeft), Twips(120), Twips(RightMargin),
                                      Twips(60));
    // Never cut short by the buttons beside it: the window widens first.
    chkOnlyWrong->setMinimumWidth(chkOnlyWrong->sizeHint().width());
    optionsLayout->addWidget(chkOnlyWrong);
    optionsLayout->addSpacing(Twips(600));
    optionsLayout->addWidget(cmdRetake);
    optionsLayout->addSpacing(Twips(240));
    optionsLayout->addWidget(cmdEdit);
    optionsLayout->addStretch();

    listChange_ = new SpokenStatus(this);
    // Made without a parent: the layout of the sheet takes it over further down, and the scroll
    // area then owns the sheet. The labels made meanwhile are its children already.
    areaQuestion = new ReadingOrderArea;
    areaQuestion->setObjectName(QStringLiteral("areaQuestion"));
    SetBackColour(areaQuestion, WindowWhite);
    const auto makeReadOnlyItem = [this](const QString& name) {
        auto* item = new ReadOnlyItem(areaQuestion);
        item->setObjectName(name);
        item->setFont(VerdanaFont(9.75, true));
        SetForeColour(item, NavyText);
        return item;
    };
    const auto makeLabel = [this](const char* name, double pointSize, const QColor& colour) {
        return WrappedDesignLabel(areaQuestion, QString::fromLatin1(name), QString(),
                                  VerdanaFont(pointSize, true), colour);
    };
    lblNumber = makeLabel("lblNumber", 9.75, ThemeBlue);
    lblVerdict = makeLabel("lblVerdict", 9.75, NavyText);
    lblNotCounted = WrappedDesignLabel(
        areaQuestion, QStringLiteral("lblNotCounted"),
        QStringLiteral("Your choices changed after this question was last marked; those later "
                       "choices were not counted."),
        VerdanaFont(8.25), NavyText);
    lblReviewMarks = WrappedDesignLabel(areaQuestion, QStringLiteral("lblReviewMarks"), QString(),
                                        VerdanaFont(8.25), NavyText);
    lblReviewMarks->setTextFormat(Qt::PlainText);
    lblReviewMarks->hide();
    lblNextReview = WrappedDesignLabel(areaQuestion, QStringLiteral("lblNextReview"), QString(),
                                       VerdanaFont(8.25), NavyText);
    lblNextReview->hide();
    txtQuestion = makeLabel("txtQuestion", 9.75, NavyText);
    lblExplanation = makeLabel("lblExplanation", 9.75, ThemeBlue);
    lblExplanation->setText(QStringLiteral("Explanation"));
    txtExplanation = makeReadOnlyItem(QStringLiteral("txtExplanation"));
    // Column 0 holds the mark, 1 the answer's text and 2 the words; makeAnswerRow adds the lines
    // as they are needed. The page's layout takes ownership of the grid.
    answerGrid_ = new QGridLayout;
    // The words stand beside the answers, the room left over after them.
    answerGrid_->setColumnStretch(2, 1);
    answerGrid_->setHorizontalSpacing(Twips(120));
    answerGrid_->setVerticalSpacing(Twips(150));

    auto* page = new QVBoxLayout(areaQuestion);
    page->setContentsMargins(Twips(QuestionLeft), Twips(120), Twips(RightMargin), Twips(240));
    page->setSpacing(Twips(60));
    page->addWidget(lblNumber);
    page->addWidget(lblVerdict);
    page->addWidget(lblNotCounted);
    page->addWidget(lblReviewMarks);
    page->addWidget(lblNextReview);
    page->addSpacing(Twips(180));
    page->addWidget(txtQuestion);
    page->addSpacing(Twips(240));
    page->addLayout(answerGrid_);
    page->addSpacing(Twips(240));
    page->addWidget(lblExplanation);
    page->addWidget(txtExplanation);
    // Takes up the spare height, so that a short question stays at the top instead of being spread
    // over the window.
    page->addStretch();

    // In a wide window the lines stop where a reader can still follow them, and the words stay
    // beside the answers; the page's white goes on to the right.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("pnlSheet"));
    SetBackColour(sheet, WindowWhite);
    // The margins lie inside the area, so they are added to the limit for the text itself to reach
    // the full ReadingWidth.
    areaQuestion->setMaximumWidth(Twips(QuestionLeft + ReadingWidth + RightMargin));
    auto* reading = new QHBoxLayout(sheet);
    reading->setContentsMargins(0, 0, 0, 0);
    // The factor 1 gives the area all the width until it meets its maximum; from there on the
    // stretch after it takes the rest.
    reading->addWidget(areaQuestion, 1);
    reading->addStretch();

    // The keys scroll it from wherever the focus is; the bar never takes the keyboard.
    scrQuestion = new QScrollArea(this);
    scrQuestion->setObjectName(QStringLiteral("scrQuestion"));
    scrQuestion->setFrameShape(QFrame::NoFrame);
    scrQuestion->setFocusPolicy(Qt::NoFocus);
    // The sheet follows the width of the viewport, so the long texts wrap to the window instead of
    // asking for sideways scrolling.
    scrQuestion->setWidgetResizable(true);
    scrQuestion->setWidget(sheet);
    SetBackColour(scrQuestion->viewport(), WindowWhite);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(tbBack);
    window->addWidget(options);
    window->addWidget(scrQuestion, 1);

    hover_ = new HoverGroup(this);
    for (LabelButton* button :
         {cmdBack, cmdNext, cmdExplanation, cmdExhibit, cmdClose, cmdRetake, cmdEdit}) {
        hover_->addButton(button);
    }
    for (QWidget* surface : {static_cast<QWidget*>(this), tbBack, options, sheet,
                             static_cast<QWidget*>(areaQuestion)}) {
        hover_->addResetSurface(surface);
    }

    // At either end of the list the neighbour is -1, which moveTo ignores.
    connect(cmdBack, &LabelButton::clicked, this, [this] { moveTo(listedBefore(current_)); });
    connect(cmdNext, &LabelButton::clicked, this, [this] { moveTo(listedAfter(current_)); });
    connect(cmdExplanation, &LabelButton::clicked, this, &frmReview::explanation);
    connect(cmdExhibit, &LabelButton::clicked, this, &frmReview::exhibit);
    connect(cmdClose, &LabelButton::clicked, this, &QDialog::close);
    connect(chkOnlyWrong, &QCheckBox::toggled, this, &frmReview::onlyWrongToggled);
    // The record goes out as it stands: with a lazy reader, texts have been asked for only for the
    // questions shown so far.
    connect(cmdRetake, &LabelButton::clicked, this, [this] { emit retakeRequested(attempt_); });
    // The question is named by its fileQuestion, not by its place in this attempt, which is what
    // current_ holds.
    connect(cmdEdit, &LabelButton::clicked, this, [this] {
        if (current_ >= 0) {
            emit editQuestionRequested(
                FromFileSystem(attempt_.modulePath),
                attempt_.questions[static_cast<std::size_t>(current_)].fileQuestion);
        }
    });
    // The shortcuts belong to the window, so they work whichever of its controls has the keyboard.
    const auto addKey = [this](Qt::Key key, auto action) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);
    };
    // Starting from just outside the list finds its ends in both modes. With five questions -1
    // leads to 0 and 5 to 4; with wrong_ {1, 3} they lead to 1 and 3. An attempt without questions
    // gives -1 both times.
    addKey(Qt::Key_Home, [this] { moveTo(listedAfter(-1)); });
    addKey(Qt::Key_End,
           [this] { moveTo(listedBefore(static_cast<int>(attempt_.questions.size()))); });
    QScrollBar* bar = scrQuestion->verticalScrollBar();
    addKey(Qt::Key_Up, [bar] { bar->triggerAction(QScrollBar::SliderSingleStepSub); });
    addKey(Qt::Key_Down, [bar] { bar->triggerAction(QScrollBar::SliderSingleStepAdd); });

    // The toolbar left to right, then the options.
    QWidget* const order[] = {cmdBack,  cmdNext,      cmdExplanation, cmdExhibit,
                              cmdClose, chkOnlyWrong, cmdRetake,      cmdEdit};
    // Each call places one widget after the one before it, so the pairs have to be set in this
    // order; presentAnswers later puts the answers ahead of cmdBack.
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }

    setMinimumSize(Twips(8100), Twips(4500));
    resize(Twips(11400), Twips(7200));
    // A window opened from another appears on that one's screen, not on the primary one.
    const QScreen* shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (shownOn) {
        // Centred by the size the window has now, so this must follow the resize.
        move(shownOn->availableGeometry().center() - rect().center());
    }

    current_ = attempt_.questions.empty() ? -1 : 0;
    // Needs all the widgets and layouts above, and must come before the focus is set: it decides
    // whether Next is enabled, which the next line asks.
    fillQuestion();
    (cmdNext->isEnabled() ? cmdNext : cmdClose)->setFocus();
    // Takes the keyboard from the toolbar when the question has answers; without any, Next or
    // Close keeps it.
    focusFirstAnswer();
}

int frmReview::questionOnScreen() const
{
    return current_;
}

bool frmReview::onlyWrong() const
{
    return chkOnlyWrong->isChecked();
}

// An index out of range, or a question answered right while only the wrong ones are listed, leaves
// the screen as it is. The keyboard is not moved here; moveTo does that for the user's own moves.
void frmReview::showQuestion(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= attempt_.questions.size() ||
        (onlyWrong() && attempt_.questions[static_cast<size_t>(index)].right)) {
        return;
    }
    current_ = index;
    fillQuestion();
}

void frmReview::setOnlyWrong(bool only)
{
    // Ignored when there are no wrong questions to list. A real change makes the box emit toggled,
    // so onlyWrongToggled runs just as after a click.
    if (chkOnlyWrong->isEnabled()) {
        chkOnlyWrong->setChecked(only);
    }
}

int frmReview::listedBefore(int index) const
{
    if (!onlyWrong()) {
        return index > 0 ? index - 1 : -1;
    }
    // The first entry not below index, so the one before it is the nearest smaller. With wrong_
    // {1, 3, 6}, 3 leads to 1, 4 leads to 3 and 1 to -1; index need not be in the list itself.
    const auto after = std::lower_bound(wrong_.begin(), wrong_.end(), index);
    return after == wrong_.begin() ? -1 : *(after - 1);
}

int frmReview::listedAfter(int index) const
{
    if (!onlyWrong()) {
        return index + 1 < static_cast<int>(attempt_.questions.size()) ? index + 1 : -1;
    }
    // upper_bound steps past index itself; lower_bound would find the question on screen again and
    // Next would stand still. With wrong_ {1, 3, 6}, 3 and 4 both lead to 6, and 6 to -1.
    const auto after = std::upper_bound(wrong_.begin(), wrong_.end(), index);
    return after == wrong_.end() ? -1 : *after;
}

void frmReview::moveTo(int index)
{
    if (index >= 0) {
        showQuestion(index);
        focusFirstAnswer();
    }
}

void frmReview::onlyWrongToggled(bool on)
{
    // The box keeps the keyboard: what it changed is said apart.
    const int all = static_cast<int>(attempt_.questions.size());
    listChange_->announce(on ? QStringLiteral("%1 of %2 questions listed, those you got wrong.")
                                   .arg(wrong_.size())
                                   .arg(all)
                             : QStringLiteral("All %1 questions listed.").arg(all));
    // A question answered right has just dropped out of the list, so another must be shown. The
    // box is already checked when toggled arrives, so listedAfter searches the short list: with
    // wrong_ {1, 3}, 2 goes on to 3 and 4 falls back to 3.
    if (on && current_ >= 0 && attempt_.questions[static_cast<size_t>(current_)].right) {
        // The next missed one, or the last when none follows.
        const int next = listedAfter(current_);
        showQuestion(next >= 0 ? next : wrong_.back());
        return;
    }
    // The question stays, but its neighbours may have changed, so Back and Next are worked out
    // again. On the path above, fillQuestion has done this already.
    updateCommands();
}

frmReview::AnswerRow frmReview::makeAnswerRow()
{
    // The count of rows before this one is added serves as its number in the object names and as
    // its line in the grid, so the caller must append each row before it asks for the next.
    const QString number = QString::number(answerRows.size());
    AnswerRow row{
        DesignLabel(areaQuestion, QStringLiteral("lblMark") + number, QString(),
                    VerdanaFont(12, true), NavyText),
        new ReadOnlyItem(areaQuestion),
        DesignLabel(areaQuestion, QStringLiteral("lblWords") + number, QString(), VerdanaFont(8.25),
                    NavyText),
    };
    row.text->setObjectName(QStringLiteral("txtAnswer") + number);
    row.text->setFont(VerdanaFont(9.75, true));
    SetForeColour(row.text, NavyText);
    row.mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A fixed width keeps the answers in line when a row has no mark.
    row.mark->setFixedWidth(Twips(300));
    row.words->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int line = static_cast<int>(answerRows.size());
    answerGrid_->addWidget(row.mark, line, 0, Qt::AlignTop);
    answerGrid_->addWidget(row.text, line, 1);
    answerGrid_->addWidget(row.words, line, 2, Qt::AlignTop);
    return row;
}

void frmReview::readTexts()
{
    // Needs a valid current_; fillQuestion has dealt with the empty attempt before it calls this.
    if (!texts_ || textsRead_[static_cast<size_t>(current_)]) {
        return;
    }
    QString error;
    // The flag is set only on success, so a question whose texts could not be read is tried again,
    // with the message again, the next time it is filled.
    if (texts_->read(current_, attempt_.questions[static_cast<size_t>(current_)], &error)) {
        textsRead_[static_cast<size_t>(current_)] = true;
    } else {
        ShowMessage(state_, error, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
    }
}

void frmReview::fillQuestion()
{
    // Reached only from the constructor, since showQuestion refuses every index of an empty
    // attempt; no answer row has been made yet that would need hiding.
    if (current_ < 0) {
        lblNumber->setText(QStringLiteral("This attempt has no questions."));
        areaQuestion->setReadingOrder({lblNumber});
        lblVerdict->hide();
        lblNotCounted->hide();
        lblReviewMarks->hide();
        lblNextReview->hide();
        txtQuestion->hide();
        lblExplanation->hide();
        txtExplanation->hide();
        updateCommands();
        return;
    }
    // Before anything below uses the question, since the read may still have to fill in its texts.
    readTexts();
    const AttemptQuestion& question = attempt_.questions[static_cast<size_t>(current_)];
    const QString number =
        QStringLiteral("Question %1 of %2")
            .arg(QString::number(current_ + 1), QString::number(attempt_.questions.size()));
    lblNumber->setText(number);
    lblVerdict->setText(question.right ? QStringLiteral("You answered this question correctly.")
                                       : QStringLiteral("You answered this question incorrectly."));
    SetForeColour(lblVerdict, question.right ? RightGreen : WrongRed);
    // The answers show the choices that were marked: the score's, not the last ones on screen.
    lblNotCounted->setVisible(question.laterChoicesNotCounted);
    txtQuestion->setText(FromModuleText(question.text, attempt_.encoding));
    lblReviewMarks->setText(ReviewMarksText(question, attempt_.practice));
    lblReviewMarks->setVisible(!lblReviewMarks->text().isEmpty());
    // Without a nextReviewOf_ function the text is empty and the label stays hidden.
    lblNextReview->setText(nextReviewOf_ ? nextReviewOf_(question) : QString());
    lblNextReview->setVisible(!lblNextReview->text().isEmpty());

    // With answers, the number, verdict and question are read once, with the first of them.
    QList<QWidget*> reading;
    if (question.answers.empty()) {
        reading += {lblNumber, lblVerdict};
        // isHidden tells whether the label itself was hidden, which holds before the window is
        // shown too; isVisible would be false for all of them during the constructor's fill.
        for (QLabel* note : {lblNotCounted, lblReviewMarks, lblNextReview}) {
            if (!note->isHidden()) {
                reading += note;
            }
        }
        reading += txtQuestion;
    }
    // Rows are added but never removed, and later questions use them again. After questions with
    // 4, 6 and 3 answers there are six rows, the last three hidden.
    while (answerRows.size() < question.answers.size()) {
        answerRows.push_back(makeAnswerRow());
    }
    for (size_t k = 0; k < answerRows.size(); ++k) {
        const AnswerRow& row = answerRows[k];
        const bool shown = k < question.answers.size();
        row.mark->setVisible(shown);
        row.text->setVisible(shown);
        row.words->setVisible(shown);
        if (!shown) {
            continue;
        }
        const AttemptAnswer& answer = question.answers[k];
        // Correct is asked first, so the right answer gets its tick whether or not it was chosen,
        // and the cross is left for a wrong choice. Choosing B where C is right marks B with a
        // cross and "Your answer", C with a tick and "Correct answer"; an answer that is neither
        // has no mark.
        if (answer.correct) {
            row.mark->setText(QStringLiteral("\u2713"));
            SetForeColour(row.mark, RightGreen);
        } else if (answer.chosen) {
            row.mark->setText(QStringLiteral("\u2717"));
            SetForeColour(row.mark, WrongRed);
        } else {
            row.mark->clear();
        }
        QStringList words;
        if (answer.chosen) {
            words += QStringLiteral("Your answer");
        }
        if (answer.correct) {
            words += QStringLiteral("Correct answer");
        }
        row.words->setText(words.join(QStringLiteral(" \u00B7 ")));
        row.text->setText(FromModuleText(answer.text, attempt_.encoding));
        // Read as one: a screen reader meets the text and is told whose answer it is.
        row.text->setAccessibleName(
            (QStringList{row.text->text()} + words).join(QStringLiteral(", ")));
        // A row used before may still carry the context of an earlier question; presentAnswers
        // gives the first row its new one.
        row.text->setAccessibleDescription(QString());
        reading += row.text;
    }
    // explanationText is what is shown on the page; the Explanation command depends on the
    // separate field explanation, so a question can have either without the other.
    const bool explained = !question.explanationText.empty();
    lblExplanation->setVisible(explained);
    txtExplanation->setVisible(explained);
    txtExplanation->setText(FromModuleText(question.explanationText, attempt_.encoding));
    // Read under its heading, as one.
    txtExplanation->setAccessibleName(lblExplanation->text() + QStringLiteral(": ") +
                                      txtExplanation->text());
    if (explained) {
        reading += txtExplanation;
    }
    areaQuestion->setReadingOrder(reading);
    // A new question starts at its top, not where the last one was scrolled to.
    scrQuestion->verticalScrollBar()->setValue(0);
    updateCommands();
    // Last, because it gathers its context from the labels and from which of them are hidden, all
    // settled above.
    presentAnswers(question, number);
}

void frmReview::presentAnswers(const AttemptQuestion& question, const QString& number)
{
    if (question.answers.empty()) {
        return;
    }
    // The answers first, the explanation after them, then the toolbar.
    QList<QWidget*> order;
    for (size_t k = 0; k < question.answers.size(); ++k) {
        order += answerRows[k].text;
        // The same widget stood for an answer of the question before, so it is presented anew with
        // each fill.
        PresentAsNewObject(answerRows[k].text);
    }
    if (!txtExplanation->isHidden()) {
        order += txtExplanation;
        PresentAsNewObject(txtExplanation);
    }
    // Ends the chain at the toolbar's first entry, where the order set in the constructor goes on.
    // Two answers and an explanation give txtAnswer0, txtAnswer1, txtExplanation, cmdBack.
    order += cmdBack;
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
    // Read once, with the first answer, which takes the keyboard on a move as in the exam.
    QStringList context{number, lblVerdict->text()};
    for (const QLabel* note : {lblNotCounted, lblReviewMarks, lblNextReview}) {
        if (!note->isHidden()) {
            context += note->text();
        }
    }
    context += txtQuestion->text();
    answerRows.front().text->setAccessibleDescription(context.join(QStringLiteral(" ")));
}

void frmReview::focusFirstAnswer()
{
    if (current_ < 0 || attempt_.questions[static_cast<size_t>(current_)].answers.empty()) {
        return;
    }
    QWidget* first = answerRows.front().text;
    // Must be asked before setFocus. The first row is shared by all questions, so after a move it
    // often has the keyboard already; setFocus then sends no event, and a screen reader would not
    // hear of the new answer unless told by hand.
    const bool hadFocus = first->hasFocus();
    first->setFocus(Qt::OtherFocusReason);
    if (hadFocus && QAccessible::isActive()) {
        QAccessibleEvent focused(first, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void frmReview::updateCommands()
{
    // Null stands for an attempt without questions, which turns off every command set here.
    const AttemptQuestion* question =
        current_ >= 0 ? &attempt_.questions[static_cast<size_t>(current_)] : nullptr;
    // Next first: the others hand the keyboard to it when it is on.
    setCommandEnabled(cmdNext, current_ >= 0 && listedAfter(current_) >= 0);
    setCommandEnabled(cmdBack, current_ >= 0 && listedBefore(current_) >= 0);
    setCommandEnabled(cmdExplanation, question && !question->explanation.empty());
    setCommandEnabled(cmdExhibit, question && !question->exhibit.empty());
    setCommandEnabled(cmdEdit, question != nullptr);
}

void frmReview::setCommandEnabled(LabelButton* button, bool on)
{
    // Qt would pass the keyboard down the toolbar, to a command the user never aimed at.
    if (!on && focusWidget() == button) {
        (cmdNext->isEnabled() && button != cmdNext ? cmdNext : cmdClose)->setFocus();
    }
    // Only after the keyboard has been moved, as disabling the focused button makes Qt choose the
    // next one itself.
    button->setEnabled(on);
}

void frmReview::explanation()
{
    if (current_ >= 0) {
        OpenExplanationPage(state_, attempt_.questions[static_cast<size_t>(current_)].explanation);
    }
}

void frmReview::exhibit()
{
    if (current_ < 0) {
        return;
    }
    // The pictures stand beside the module, as they did when the exam was taken.
    const AttemptQuestion& question = attempt_.questions[static_cast<size_t>(current_)];
    // The folder is the module path without its file name, so "exams/a.x" gives "exams". The
    // exhibit's name is passed twice, converted for reading and as it is stored.
    frmExhibit::ShowExhibit(state_, QFileInfo(FromFileSystem(attempt_.modulePath)).path(),
                            FromModuleText(question.exhibit, attempt_.encoding), question.exhibit,
                            this, FromModuleText(question.exhibitDescription, attempt_.encoding));
}

void frmReview::keyPressEvent(QKeyEvent* event)
{
    // Keys no control took: Enter closes as Escape does, as in the program's other windows.
    if (IsCloseKey(*event)) {
        // The key ends here; QDialog would give Enter and Escape its own handling.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmReview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chkOnlyWrong && event->type() == QEvent::KeyPress) {
        // At either end Back or Next is off and its key stands down; the box would take the
        // arrow to move the focus.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // True swallows the arrow; false lets other keys, such as Space to tick the box, go on to
        // it.
        return key == Qt::Key_Left || key == Qt::Key_Right;
    }
    return QDialog::eventFilter(watched, event);
}
