/*
 * Drives the review window of an exam attempt through its real widgets and checks what a user
 * sees, reaches by keyboard and hears from a screen reader. The helpers build attempts in memory
 * and the fixture opens a window on one of them, wrapping a plain record as a lazily read attempt.
 * The tests then click and press keys, and read back texts, focus and enabled states. Two tests
 * first put the attempt through a history database, so that its questions come from the file. The
 * window deletes itself on close, so it is held by a guarded pointer, and a test that opens
 * several in a loop deletes each before the next.
 */
#include "core/ExamState.h"
#include "exam/frmExhibit.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/frmReview.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"
#include "widgets/ReadingOrderArea.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

namespace {

// The tick goes with a correct answer, chosen or not; the cross goes with a wrong answer that was
// chosen.
const QString Tick = QStringLiteral("\u2713");
const QString Cross = QStringLiteral("\u2717");

// Without answers it makes two, Yes (correct) and No. The chosen flag follows right, so right =
// false gives a question where No was chosen. When answers are passed, right is taken as given and
// not checked against them.
AttemptQuestion Question(std::string text, bool right, std::vector<AttemptAnswer> answers = {})
{
    AttemptQuestion question;
    question.text = std::move(text);
    question.right = right;
    // The fields of an answer stand in the order text, correct, chosen.
    question.answers = answers.empty()
                           ? std::vector<AttemptAnswer>{{"Yes", true, right}, {"No", false, !right}}
                           : std::move(answers);
    return question;
}

// An attempt whose question i is named "Question i" and got right where rights[i] says.
AttemptRecord Attempt(const std::vector<bool>& rights)
{
    AttemptRecord attempt;
    // The retake test looks for this number in the attempt that the window hands over.
    attempt.id = 42;
    attempt.examName = "Networks";
    for (size_t i = 0; i < rights.size(); ++i) {
        // The texts count from 0 while the window numbers questions from 1, so "Question text 1"
        // appears under "Question 2 of 2".
        attempt.questions.push_back(Question("Question text " + std::to_string(i), rights[i]));
    }
    return attempt;
}

class ReviewWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Explanation addresses then go to the recording browser, where a test can read back what
        // was launched.
        state_.BrowserPath = browser_.path().toStdString();
    }

    void TearDown() override
    {
        // The pointer is null if the window has already closed and deleted itself, and deleting
        // null does nothing. A window still open goes here, before the state it was built with is
        // destroyed along with the fixture.
        delete window_.data();
        GuiTest::TearDown();
    }

    // The window shown and active, as the application opens it.
    frmReview& open(AttemptRecord attempt) { return open(LazyAttempt{std::move(attempt), {}}); }
    frmReview& open(LazyAttempt attempt)
    {
        // No parent is given, so the window lives until it is closed or TearDown() deletes it.
        // Assigning to the guarded pointer does not delete an earlier window, which is why the
        // loops delete theirs first.
        window_ = new frmReview(state_, std::move(attempt));
        window_->show();
        window_->activateWindow();
        // Focus checks and key presses need an active window, so nothing goes on before that.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        return *window_;
    }

    // The questions Next goes through from where the window is, the one on screen first.
    static std::vector<int> Walk(frmReview& window)
    {
        // The loop ends because the window disables Next on the last question it lists, and the
        // window is left on that question. With four questions from the start it returns 0, 1, 2,
        // 3.
        std::vector<int> seen{window.questionOnScreen()};
        while (window.cmdNext->isEnabled()) {
            ClickOn(window.cmdNext);
            seen.push_back(window.questionOnScreen());
        }
        return seen;
    }

    ExamState state_;
    RecordingBrowser browser_;
    // A fresh folder for each test, holding the history file or the exhibit picture, and removed
    // with the fixture.
    QTemporaryDir folder_;
    // Turns null when the window is destroyed, which is how the tests see that a close went
    // through.
    QPointer<frmReview> window_;
};

TEST_F(ReviewWindowTest, OpensOnTheFirstQuestionInTheProgramsLook)
{
    frmReview& window = open(Attempt({true, false, true}));
    EXPECT_EQ(window.objectName(), "frmReview");
    EXPECT_EQ(window.windowTitle(), "Review - Networks");
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window.size(), QSize(Twips(11400), Twips(7200)));
    // The window can be made narrower than the size it opens with.
    EXPECT_LT(window.minimumSize().width(), window.width());
    EXPECT_EQ(window.palette().color(QPalette::Window), WindowWhite);
    EXPECT_EQ(window.tbBack->palette().color(QPalette::Window), ThemeBlue);
    EXPECT_EQ(window.tbBack->width(), window.width());
    for (LabelButton* entry : {window.cmdBack, window.cmdNext, window.cmdExplanation,
                               window.cmdExhibit, window.cmdClose}) {
        EXPECT_EQ(entry->kind(), LabelButtonKind::ToolbarEntry);
        EXPECT_EQ(entry->parentWidget(), window.tbBack);
    }
    EXPECT_EQ(window.questionOnScreen(), 0);
    EXPECT_EQ(window.lblNumber->text(), "Question 1 of 3");
    EXPECT_EQ(window.lblVerdict->text(), "You answered this question correctly.");
    EXPECT_EQ(window.txtQuestion->text(), "Question text 0");
    EXPECT_EQ(window.txtQuestion->palette().color(QPalette::WindowText), NavyText);
    EXPECT_FALSE(window.cmdBack->isEnabled());
    // The keyboard starts on the first answer and not on the toolbar, because that answer carries
    // the description with which a screen reader reads the question.
    EXPECT_EQ(QApplication::focusWidget(), window.answerRows[0].text);
    ClickOn(window.cmdNext);
    EXPECT_EQ(window.lblVerdict->text(), "You answered this question incorrectly.");
}

TEST_F(ReviewWindowTest, EachAnswerIsMarkedBySignAndWordsNotColourAlone)
{
    // The four combinations of chosen and correct, each with the sign and the words expected
    // beside the answer.
    const struct
    {
        const char* what;
        bool chosen;
        bool correct;
        QString mark;
        QString words;
    } cases[] = {
        {"chosen and correct", true, true, Tick, "Your answer \u00B7 Correct answer"},
        {"chosen and wrong", true, false, Cross, "Your answer"},
        {"not chosen but correct", false, true, Tick, "Correct answer"},
        {"not chosen and wrong", false, false, "", ""},
    };
    std::vector<AttemptAnswer> answers;
    for (const auto& c : cases) {
        // The table lists chosen before correct but the answer takes correct first, so the two are
        // swapped here on purpose.
        answers.push_back({c.what, c.correct, c.chosen});
    }
    AttemptRecord attempt;
    // The second question gets the two default answers, fewer than the four before it, so that
    // rows filled by the first question are left over when the window moves on.
    attempt.questions = {Question("Which?", false, answers), Question("Short", true)};
    frmReview& window = open(attempt);
    // There may be more rows than answers, so only a lower bound is checked. It must hold before
    // the loop indexes the rows.
    ASSERT_GE(window.answerRows.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        const frmReview::AnswerRow& row = window.answerRows[k];
        EXPECT_EQ(row.text->text(), c.what);
        EXPECT_EQ(row.mark->text(), c.mark) << c.what;
        EXPECT_EQ(row.words->text(), c.words) << c.what;
        // The words stay visible even when they are empty, as for an answer neither chosen nor
        // correct.
        EXPECT_TRUE(row.words->isVisible()) << c.what;
        // What the words say is what a screen reader is told with the answer.
        const QString words =
            QString(c.words).replace(QStringLiteral(" \u00B7 "), QStringLiteral(", "));
        // The first case is named "chosen and correct, Your answer, Correct answer". An answer
        // without words is named by its text alone, with no comma left at the end.
        EXPECT_EQ(row.text->accessibleName(),
                  words.isEmpty() ? QString(c.what) : c.what + QStringLiteral(", ") + words)
            << c.what;
        EXPECT_TRUE(row.text->focusPolicy() & Qt::TabFocus) << c.what;
    }
    // The question is read once, with the first answer.
    EXPECT_EQ(window.answerRows[0].text->accessibleDescription(),
              "Question 1 of 2 You answered this question incorrectly. Which?");
    // Were the description on each row, the question would be read again with each answer.
    EXPECT_TRUE(window.answerRows[1].text->accessibleDescription().isEmpty());
    // Row 0 has a tick and row 1 a cross, so the two signs must also differ in colour.
    EXPECT_NE(window.answerRows[0].mark->palette().color(QPalette::WindowText),
              window.answerRows[1].mark->palette().color(QPalette::WindowText));

    // A question with fewer answers hides the rest.
    ClickOn(window.cmdNext);
    EXPECT_EQ(window.answerRows[0].text->text(), "Yes");
    EXPECT_EQ(window.answerRows[0].words->text(), "Your answer \u00B7 Correct answer");
    EXPECT_TRUE(window.answerRows[1].text->isVisible());
    // Rows 2 and 3 showed answers of the question before; they have to be hidden whole, with sign
    // and words, or those answers would seem to belong to this one.
    for (size_t k = 2; k < window.answerRows.size(); ++k) {
        EXPECT_FALSE(window.answerRows[k].text->isVisible()) << k;
        EXPECT_FALSE(window.answerRows[k].mark->isVisible()) << k;
        EXPECT_FALSE(window.answerRows[k].words->isVisible()) << k;
    }
}

TEST_F(ReviewWindowTest, ModuleTextsAreShownAsTypedAndWrap)
{
    // A tag, an entity and a bare ampersand: read as rich text or as a shortcut mark, each of them
    // would be shown as something other than what was typed.
    const std::string typed = "<b>&amp; A&B</b>";
    std::string longText;
    // Comes to 600 characters, far more than fits on one line of the window.
    for (int i = 0; i < 120; ++i) {
        longText += "word ";
    }
    AttemptRecord attempt;
    attempt.examName = typed;
    attempt.questions = {
        Question(typed + " " + std::string(40, 'x') + " " + longText, false,
                 {{typed, true, false}, {"plain " + longText, false, true}}),
    };
    frmReview& window = open(attempt);
    EXPECT_EQ(window.windowTitle(), "Review - <b>&amp; A&B</b>");
    for (const QLabel* label : {window.txtQuestion, window.answerRows[0].text}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->text().startsWith(QString::fromStdString(typed)));
    }
    // Long texts wrap inside the window instead of widening it.
    const int inside = window.scrQuestion->viewport()->width();
    EXPECT_LE(window.txtQuestion->geometry().right(), inside);
    // Being taller than two lines of the font shows that the text was wrapped and not cut off at
    // the edge.
    EXPECT_GT(window.txtQuestion->height(), 2 * window.txtQuestion->fontMetrics().height());
    EXPECT_LE(window.answerRows[1].words->geometry().right(), inside);
    // A maximum of 0 means that there is nothing to scroll sideways.
    EXPECT_EQ(window.scrQuestion->horizontalScrollBar()->maximum(), 0);

    // In a wide window the lines stop at a reading width, the words still beside the answers.
    window.resize(Twips(36000), window.height());
    // The layout follows the resize with a delay, so the widths are measured only once the
    // viewport has grown well past the reading width.
    EXPECT_TRUE(WaitFor([&] { return window.scrQuestion->viewport()->width() > Twips(30000); }));
    EXPECT_LE(window.txtQuestion->width(), Twips(12000));
    // The words may start at most 255 twips beyond the 12000 at which the answer text stops;
    // otherwise they would drift to the far edge of a wide window.
    EXPECT_LE(window.answerRows[1].words->x(), Twips(12000) + Twips(255));
}

TEST_F(ReviewWindowTest, BackAndNextGoThroughEveryQuestionAndStopAtTheEnds)
{
    AttemptRecord attempt = Attempt({true, false, true, false});
    for (AttemptQuestion& question : attempt.questions) {
        question.explanation = "http://q.example/";
    }
    frmReview& window = open(attempt);
    // The walk also leaves the window on the last question, which the checks below and the steps
    // back rely on.
    EXPECT_EQ(Walk(window), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(window.lblNumber->text(), "Question 4 of 4");
    EXPECT_FALSE(window.cmdNext->isEnabled());
    EXPECT_TRUE(window.cmdBack->isEnabled());
    // Each move puts the keyboard on the question's first answer.
    EXPECT_EQ(QApplication::focusWidget(), window.answerRows[0].text);
    for (int expected : {2, 1, 0}) {
        ClickOn(window.cmdBack);
        EXPECT_EQ(window.questionOnScreen(), expected);
    }
    EXPECT_FALSE(window.cmdBack->isEnabled());
    // showQuestion() counts from 0 and the label from 1, so index 2 is "Question 3".
    window.showQuestion(2);
    EXPECT_EQ(window.lblNumber->text(), "Question 3 of 4");
    // One below the first and one past the last of four questions; both are ignored and the window
    // stays where it was.
    for (int outside : {-1, 4}) {
        window.showQuestion(outside);
        EXPECT_EQ(window.questionOnScreen(), 2) << outside;
    }
}

TEST_F(ReviewWindowTest, OnlyTheWrongOnesListsExactlyTheMissedQuestions)
{
    // The missed questions are 1, 3 and 4, counted from 0.
    frmReview& window = open(Attempt({true, false, true, false, false, true}));
    window.showQuestion(2);
    // Turned on at a right one, it moves to the next missed one.
    ClickOn(window.chkOnlyWrong);
    EXPECT_TRUE(window.chkOnlyWrong->isChecked());
    EXPECT_EQ(window.questionOnScreen(), 3);
    EXPECT_EQ(window.lblNumber->text(), "Question 4 of 6"); // the place in the whole exam
    EXPECT_TRUE(window.cmdBack->isEnabled());
    EXPECT_EQ(Walk(window), (std::vector<int>{3, 4}));
    EXPECT_FALSE(window.cmdNext->isEnabled());
    // From 4 the two steps back go to 3 and then to 1, passing over question 2, which was answered
    // right.
    ClickOn(window.cmdBack);
    ClickOn(window.cmdBack);
    EXPECT_EQ(window.questionOnScreen(), 1);
    EXPECT_FALSE(window.cmdBack->isEnabled());
    // A right one is not shown while only the wrong ones are listed.
    window.showQuestion(0);
    EXPECT_EQ(window.questionOnScreen(), 1);

    // After the last missed one, turning it on goes back to that one.
    window.setOnlyWrong(false);
    // Turning the list off does not move the window, but question 0 can be reached again, so Back
    // is enabled.
    EXPECT_FALSE(window.chkOnlyWrong->isChecked());
    EXPECT_EQ(window.questionOnScreen(), 1);
    EXPECT_TRUE(window.cmdBack->isEnabled());
    // Question 5 was answered right and no missed one follows it, so turning the list on has to
    // fall back to 4.
    window.showQuestion(5);
    window.setOnlyWrong(true);
    EXPECT_TRUE(window.chkOnlyWrong->isChecked());
    EXPECT_EQ(window.questionOnScreen(), 4);
}

TEST_F(ReviewWindowTest, WithNothingMissedThereIsNothingToListOrRetake)
{
    frmReview& window = open(Attempt({true, true}));
    EXPECT_FALSE(window.chkOnlyWrong->isEnabled());
    EXPECT_FALSE(window.cmdRetake->isVisible());
    // The call is refused when no question was missed, as the list would be empty. Next still goes
    // through both questions afterwards.
    window.setOnlyWrong(true);
    EXPECT_FALSE(window.chkOnlyWrong->isChecked());
    EXPECT_EQ(Walk(window), (std::vector<int>{0, 1}));
}

TEST_F(ReviewWindowTest, AnAttemptWithoutQuestionsOpensWithNothingToDo)
{
    frmReview& window = open(Attempt({}));
    // An index of -1 stands for no question on screen.
    EXPECT_EQ(window.questionOnScreen(), -1);
    for (LabelButton* command :
         {window.cmdBack, window.cmdNext, window.cmdExplanation, window.cmdExhibit}) {
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    }
    // With no answer to take the keyboard, it goes to Close, so Enter or Space has something to
    // act on.
    EXPECT_EQ(QApplication::focusWidget(), window.cmdClose);
    // Neither key may turn -1 into an index, as there is no question for it to point at.
    PressKey(&window, Qt::Key_End);
    PressKey(&window, Qt::Key_Home);
    EXPECT_EQ(window.questionOnScreen(), -1);
}

TEST_F(ReviewWindowTest, RetakeOffersTheMissedQuestionsAndHandsOverTheAttempt)
{
    // One missed question takes the singular in the caption and several take the plural.
    const struct
    {
        std::vector<bool> rights;
        const char* caption;
    } cases[] = {
        {{false, true, false}, "Retake the 2 questions I missed"},
        {{true, false}, "Retake the 1 question I missed"},
    };
    for (const auto& c : cases) {
        frmReview& window = open(Attempt(c.rights));
        EXPECT_TRUE(window.cmdRetake->isVisible());
        EXPECT_EQ(SpokenCaption(window.cmdRetake->caption()), c.caption);
        std::vector<size_t> handedOver;
        // The handler refers to a local of this loop pass, so the window must not outlive the
        // pass; it is deleted at its end while that local still exists.
        QObject::connect(&window, &frmReview::retakeRequested, [&](const AttemptRecord& attempt) {
            EXPECT_EQ(attempt.id, 42);
            handedOver.push_back(attempt.questions.size());
        });
        ClickOn(window.cmdRetake);
        // The whole attempt is handed over, not just its missed questions: for the first case the
        // size is 3, although the caption offers 2.
        EXPECT_EQ(handedOver, std::vector<size_t>{c.rights.size()}) << c.caption;
        // The shortcut asks a second time, which shows that a request neither closes the window
        // nor uses the button up.
        PressKey(&window, Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(handedOver.size(), 2u) << c.caption;
        delete window_.data();
    }
}

TEST_F(ReviewWindowTest, KeysMoveWhateverControlHasTheFocus)
{
    // Eight keys on five questions. The last two moves start at an end and must go nowhere.
    const struct
    {
        Qt::Key key;
        int from;
        int to;
    } moves[] = {
        {Qt::Key_Right, 2, 3},  {Qt::Key_PageDown, 2, 3}, {Qt::Key_Left, 2, 1},
        {Qt::Key_PageUp, 2, 1}, {Qt::Key_Home, 2, 0},     {Qt::Key_End, 2, 4},
        {Qt::Key_Left, 0, 0},   {Qt::Key_Right, 4, 4},
    };
    frmReview& window = open(Attempt({true, false, true, false, true}));
    // A button or a check box could keep some of these keys for itself, so each is tried with the
    // focus on it.
    for (QWidget* focused :
         {static_cast<QWidget*>(window.cmdClose), static_cast<QWidget*>(window.chkOnlyWrong),
          static_cast<QWidget*>(window.cmdRetake)}) {
        const std::string name = focused->objectName().toStdString();
        for (const auto& move : moves) {
            window.showQuestion(move.from);
            // Set after showQuestion(), so that the key goes to this control whatever the move did
            // to the focus.
            focused->setFocus();
            PressKey(&window, move.key);
            EXPECT_EQ(window.questionOnScreen(), move.to) << name << " key " << move.key;
            // A move hands the keyboard to the first answer; a key at an end leaves it.
            EXPECT_EQ(QApplication::focusWidget(),
                      move.to != move.from ? window.answerRows[0].text : focused)
                << name << " key " << move.key;
        }
    }
    // None of the keys sent to the check box toggled it on the way.
    EXPECT_FALSE(window.chkOnlyWrong->isChecked());

    // Only the wrong ones: Home and End go to the first and last missed one.
    window.setOnlyWrong(true);
    PressKey(&window, Qt::Key_End);
    EXPECT_EQ(window.questionOnScreen(), 3);
    PressKey(&window, Qt::Key_Home);
    EXPECT_EQ(window.questionOnScreen(), 1);

    // A focused check box still toggles with Space.
    window.chkOnlyWrong->setFocus();
    PressKey(&window, Qt::Key_Space);
    EXPECT_FALSE(window.chkOnlyWrong->isChecked());
    PressKey(&window, Qt::Key_O, Qt::AltModifier);
    // The box may change a moment after the shortcut is pressed, so its state is waited for
    // instead of read at once.
    EXPECT_TRUE(WaitFor([&] { return window.chkOnlyWrong->isChecked(); }));
}

TEST_F(ReviewWindowTest, UpAndDownScrollALongQuestion)
{
    std::vector<AttemptAnswer> answers;
    for (int k = 0; k < 16; ++k) {
        // Sixteen answers of 300 letters without a space make the question taller than the window.
        // The first is both correct and chosen.
        answers.push_back({std::string(300, 'a'), k == 0, k == 0});
    }
    AttemptRecord attempt;
    attempt.questions = {Question("Long", true, answers), Question("Short", true)};
    frmReview& window = open(attempt);
    QScrollBar* bar = window.scrQuestion->verticalScrollBar();
    // Without a range to scroll, the positions checked below would mean nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(UnnamedControls(&window).isEmpty()); // the bar takes no focus
    PressKey(&window, Qt::Key_Down);
    PressKey(&window, Qt::Key_Down);
    // Each press of Down moves by one single step of the bar.
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    PressKey(&window, Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->singleStep());
    // Each question starts at its top.
    PressKey(&window, Qt::Key_Right);
    PressKey(&window, Qt::Key_Left);
    // The bar stood one step down when the question was left, so 0 shows that coming back does not
    // restore the old position.
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ReviewWindowTest, EscapeAndEnterCloseTheWindowUnlessAButtonTakesEnter)
{
    const struct
    {
        const char* what;
        Qt::Key key;
        bool onCheckBox; // else on Next, which Enter clicks
        bool closes;
    } cases[] = {
        {"Escape", Qt::Key_Escape, false, true},
        {"Escape on the check box", Qt::Key_Escape, true, true},
        {"Enter on the check box", Qt::Key_Return, true, true},
        {"Enter on Next", Qt::Key_Return, false, false},
    };
    for (const auto& c : cases) {
        frmReview& window = open(Attempt({false, false}));
        (c.onCheckBox ? static_cast<QWidget*>(window.chkOnlyWrong) : window.cmdNext)->setFocus();
        PressKey(&window, c.key);
        if (c.closes) {
            // The guarded pointer turns null only when the window is really destroyed, and that
            // happens in the event loop some time after the close.
            EXPECT_TRUE(WaitFor([this] { return window_.isNull(); })) << c.what;
        } else {
            // Enter clicked Next, so the window moved from question 0 to question 1 instead of
            // closing.
            EXPECT_EQ(window.questionOnScreen(), 1) << c.what;
            EXPECT_TRUE(window.isVisible()) << c.what;
        }
        // Removes the window of the case that stays open; for the others the pointer is already
        // null.
        delete window_.data();
    }
    frmReview& window = open(Attempt({false}));
    ClickOn(window.cmdClose);
    EXPECT_TRUE(WaitFor([this] { return window_.isNull(); }));
}

TEST_F(ReviewWindowTest, TabReachesEveryControlInTheOrderShown)
{
    AttemptRecord attempt = Attempt({true, false, true});
    // Tab passes over disabled and hidden controls, so question 1 is given an explanation and an
    // exhibit. It lies between two others, which enables Back and Next, and it was missed, which
    // shows Retake.
    attempt.questions[1].explanation = "http://q.example/";
    attempt.questions[1].exhibit = "router.png";
    frmReview& window = open(attempt);
    window.showQuestion(1);
    window.cmdBack->setFocus();
    // The last entry is the first one again: from the last answer Tab goes round to the toolbar.
    const std::vector<QWidget*> expected{window.cmdBack,
                                         window.cmdNext,
                                         window.cmdExplanation,
                                         window.cmdExhibit,
                                         window.cmdClose,
                                         window.chkOnlyWrong,
                                         window.cmdRetake,
                                         window.cmdEdit,
                                         window.answerRows[0].text,
                                         window.answerRows[1].text,
                                         window.cmdBack};
    for (QWidget* next : expected) {
        EXPECT_EQ(QApplication::focusWidget(), next)
            << QApplication::focusWidget()->objectName().toStdString();
        // The key goes to whatever has the focus, so after a wrong stop the test goes on from
        // there and reports the following stops too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// The question on screen is named by its place in the module, not in the exam's order.
TEST_F(ReviewWindowTest, EditThisQuestionNamesTheModuleAndTheQuestionInIt)
{
    AttemptRecord attempt = Attempt({true, false});
    attempt.modulePath = "/modules/Net\xC3\xA9.prx";
    // Differs from the question's index in the attempt, which is 1, so a mix-up of the two numbers
    // would show.
    attempt.questions[1].fileQuestion = 5;
    frmReview& window = open(attempt);
    window.showQuestion(1);
    // Has to be connected before the click, as it records only what is emitted from then on.
    QSignalSpy asked(&window, &frmReview::editQuestionRequested);
    ClickOn(window.cmdEdit);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("/modules/Net\u00E9.prx"));
    EXPECT_EQ(asked[0][1].toInt(), 5);
}

// An attempt of a UTF-8 module, kept in the history and read a question at a time, shows its own
// letters; the explanation text stands under the answers of the question that has one.
TEST_F(ReviewWindowTest, AUtf8AttemptFromTheHistoryShowsItsLettersAndExplanations)
{
    AttemptRecord attempt = Attempt({false, true});
    attempt.examName = "Основы сетей";
    attempt.encoding = TextEncoding::Utf8;
    // The second answer gives only its text and so is neither correct nor chosen. The line break
    // is typed as carriage return and line feed to check that the window shows a plain line feed.
    attempt.questions[0] = Question("Какое устройство соединяет сети?\r\nВыберите один ответ.",
                                    false, {{"Маршрутизатор", true, false}, {"Концентратор"}});
    attempt.questions[0].explanationText = "Маршрутизатор пересылает пакеты\r\nмежду сетями.";
    attempt.questions[1].text = "Сколько бит в адресе IPv4?";
    HistoryDatabase database(folder_.filePath(QStringLiteral("history.sqlite")));
    HistoryStore store(database);
    QString error;
    const std::optional<qint64> id = store.storeAttempt(attempt, &error);
    ASSERT_TRUE(id) << error.toStdString();
    // The attempt is loaded by the number that storing it returned, so what the window shows has
    // been through the database.
    std::optional<LazyAttempt> loaded = store.loadLazyAttempt(*id, &error);
    ASSERT_TRUE(loaded) << error.toStdString();

    frmReview& window = open(std::move(*loaded));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Review - Основы сетей"));
    EXPECT_EQ(window.txtQuestion->text(),
              QStringLiteral("Какое устройство соединяет сети?\nВыберите один ответ."));
    EXPECT_EQ(window.answerRows[0].text->text(), QStringLiteral("Маршрутизатор"));
    EXPECT_EQ(window.answerRows[1].text->text(), QStringLiteral("Концентратор"));
    EXPECT_TRUE(window.lblExplanation->isVisible());
    EXPECT_EQ(window.lblExplanation->text(), QStringLiteral("Explanation"));
    EXPECT_TRUE(window.txtExplanation->isVisible());
    EXPECT_EQ(window.txtExplanation->text(),
              QStringLiteral("Маршрутизатор пересылает пакеты\nмежду сетями."));
    // Both positions are mapped to the window, because y values of labels can be compared only in
    // the same coordinates.
    EXPECT_GT(window.txtExplanation->mapTo(&window, QPoint()).y(),
              window.answerRows[1].text->mapTo(&window, QPoint()).y());

    ClickOn(window.cmdNext);
    EXPECT_EQ(window.txtQuestion->text(), QStringLiteral("Сколько бит в адресе IPv4?"));
    // The second question has no explanation text, so the heading goes as well as the text;
    // otherwise that of the first question would remain.
    EXPECT_FALSE(window.lblExplanation->isVisible());
    EXPECT_FALSE(window.txtExplanation->isVisible());
}

// A stored attempt deleted while its review is open: the question moved to tells why it
// cannot be shown, and the review goes on with the questions it has read.
TEST_F(ReviewWindowTest, AQuestionOfAnAttemptDeletedMeanwhileTellsWhy)
{
    HistoryDatabase database(folder_.filePath(QStringLiteral("history.sqlite")));
    HistoryStore store(database);
    QString error;
    const std::optional<qint64> id = store.storeAttempt(Attempt({false, true}), &error);
    ASSERT_TRUE(id) << error.toStdString();
    std::optional<LazyAttempt> loaded = store.loadLazyAttempt(*id, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    frmReview& window = open(std::move(*loaded));
    // Deleted only after the window has opened and read its first question; the second has not
    // been shown yet.
    ASSERT_TRUE(store.deleteAttempt(*id, &error)) << error.toStdString();

    {
        // Set up before the click, so that it is there to press Enter when the message comes up,
        // and it keeps the message's text.
        MessageAnswerer answers(Qt::Key_Return);
        ClickOn(window.cmdNext);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts()[0],
                  QStringLiteral("The history file %1 cannot be read: attempt number %2 lacks "
                                 "a question.")
                      .arg(database.path())
                      .arg(*id));
    }
    // The move takes place although the question could not be read, so Back still works from
    // there.
    EXPECT_EQ(window.questionOnScreen(), 1);
    EXPECT_EQ(window.lblNumber->text(), QStringLiteral("Question 2 of 2"));
    // The first question was read before the deletion, and its text is still shown without the
    // stored attempt.
    ClickOn(window.cmdBack);
    EXPECT_EQ(window.txtQuestion->text(), QStringLiteral("Question text 0"));
}

TEST_F(ReviewWindowTest, ExplanationOpensOnlyWebAddresses)
{
    // Addresses with http or https go to the browser; other schemes are refused with a message.
    const struct
    {
        const char* explanation;
        bool opened;
    } cases[] = {
        {"https://q.example/a", true},
        {"http://q.example/b?x=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    AttemptRecord attempt;
    for (const auto& c : cases) {
        attempt.questions.push_back(Question("Q", true));
        attempt.questions.back().explanation = c.explanation;
    }
    attempt.questions.push_back(Question("Without", true));
    frmReview& window = open(attempt);
    int launches = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        window.showQuestion(static_cast<int>(i));
        // The button is enabled for a refused address too; the refusal comes on the click, where
        // the user is told about it.
        ASSERT_TRUE(window.cmdExplanation->isEnabled()) << c.explanation;
        const QString address = QString::fromLatin1(c.explanation) + QStringLiteral("?aid=0");
        if (c.opened) {
            ClickOn(window.cmdExplanation);
            // The browser is launched apart from the test, so its record is waited for. The count
            // runs on over the cases: 1 after the first, 2 after the second.
            ASSERT_TRUE(browser_.waitForLaunches(++launches)) << c.explanation;
            EXPECT_EQ(browser_.launches().back(), QStringList{address});
        } else {
            MessageAnswerer answers(Qt::Key_Return);
            ClickOn(window.cmdExplanation);
            // The message repeats the address, so the user can still open it by hand.
            EXPECT_EQ(answers.texts(),
                      QStringList{"Web Page not opened\nPlease try again or manually open:\n" +
                                  address + "in your web-browser"})
                << c.explanation;
        }
    }
    // Still 2 after the refused cases, so neither of them started the browser.
    EXPECT_EQ(browser_.launches().size(), launches);
    // One past the cases is the question added last, which has no explanation.
    window.showQuestion(static_cast<int>(std::size(cases)));
    EXPECT_FALSE(window.cmdExplanation->isEnabled());
}

TEST_F(ReviewWindowTest, ExhibitShowsThePictureBesideTheModuleOrSaysItIsMissing)
{
    QImage picture(150, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder_.filePath(QStringLiteral("router.png"))));
    AttemptRecord attempt;
    // The module file itself is not created: its path serves to tell the folder in which the
    // pictures are looked for.
    attempt.modulePath = folder_.filePath(QStringLiteral("exam.prx")).toStdString();
    attempt.questions = {Question("With", true), Question("Missing", true),
                         Question("Without", true)};
    attempt.questions[0].exhibit = "router.png";
    attempt.questions[1].exhibit = "missing.png";
    frmReview& window = open(attempt);

    EXPECT_TRUE(window.cmdExhibit->isEnabled());
    {
        // Waits for the exhibit to open as a modal window, checks that the picture has its own
        // size of 150 by 60, and closes it so that the click can return.
        WhenModal<frmExhibit> check([](frmExhibit& shown) {
            EXPECT_EQ(shown.imgExhibit->size(), QSize(150, 60));
            shown.accept();
        });
        ClickOn(window.cmdExhibit);
    }
    ClickOn(window.cmdNext);
    {
        MessageAnswerer answers(Qt::Key_Return);
        ClickOn(window.cmdExhibit);
        EXPECT_EQ(answers.texts(),
                  QStringList{"Picture not found:\n" + folder_.path() + "/missing.png"});
    }
    // A missing picture ends in the message alone and the review stays open.
    EXPECT_TRUE(window.isVisible());
    ClickOn(window.cmdNext);
    EXPECT_FALSE(window.cmdExhibit->isEnabled());
}

TEST_F(ReviewWindowTest, ScreenReadersHearEveryControlByNameAndTheQuestionInOrder)
{
    frmReview& window = open(Attempt({true, false}));
    // The second question was missed, so its answers show both kinds of words: Yes is the correct
    // one and No the chosen one.
    window.showQuestion(1);
    ExpectNodes(&window,
                {
                    {"frmReview", QAccessible::Dialog, "Review - Networks"},
                    {"cmdBack", QAccessible::Button, "Back"},
                    {"cmdNext", QAccessible::Button, "Next"},
                    {"cmdExplanation", QAccessible::Button, "Explanation"},
                    {"cmdExhibit", QAccessible::Button, "Exhibit"},
                    {"cmdClose", QAccessible::Button, "Close"},
                    {"chkOnlyWrong", QAccessible::CheckBox, "Only the questions I got wrong"},
                    {"cmdRetake", QAccessible::Button, "Retake the 1 question I missed"},
                    {"areaQuestion", QAccessible::Pane, ""},
                });
    // Each control without a name is reported by itself, so one run lists them together.
    for (const AccessibleNode& node : UnnamedControls(&window)) {
        ADD_FAILURE() << "unnamed: " << node.objectName.toStdString() << " role " << node.role;
    }
    // The keys that do the same as the button are told in its description, since its name is only
    // the caption.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.cmdBack)->text(QAccessible::Description),
              "Alt+B, Left, PgUp");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.cmdNext)->text(QAccessible::Description),
              "Alt+N, Right, PgDown");

    // Each answer once, told whose it is; the number, the verdict and the question are read
    // with the first.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(window.areaQuestion);
    const QStringList expected{"Yes, Correct answer", "No, Your answer"};
    // Two children for two answers: the signs, the words and the question label do not appear as
    // items of their own, or they would be heard twice.
    ASSERT_EQ(area->childCount(), expected.size());
    for (int i = 0; i < area->childCount(); ++i) {
        EXPECT_EQ(area->child(i)->text(QAccessible::Name), expected[i]) << i;
    }
    EXPECT_EQ(area->child(0)->text(QAccessible::Description),
              "Question 2 of 2 You answered this question incorrectly. Question text 1");
    // An answer is announced as an item of a list that can take the focus but not be edited.
    EXPECT_EQ(area->child(0)->role(), QAccessible::ListItem);
    EXPECT_TRUE(area->child(0)->state().focusable);
    EXPECT_TRUE(area->child(0)->state().readOnly);
}

} // namespace
