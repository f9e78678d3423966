/*
 * Drives exams with a time limit from the options window to the score card, through real windows,
 * clicks and keys, while the test itself holds the exam's clock. That clock reads now_, so an hour
 * passes by an assignment, and only the page's ticks take real time. A test calls options to load
 * a module, start to fill in the boxes and open the question page, at to move the clock, then
 * shows or scoreCard to wait until the page has noticed. The answerer for a message box is set up
 * before the step that raises the box.
 */
#include "exam/ExamSession.h"
#include "exam/frmExhibit.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "history/HistoryStore.h"
#include "results/frmGraph.h"
#include "shell/Application.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"
#include "widgets/SettingsStore.h"
#include "widgets/Theme.h"
#include "widgets/frmMessage.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Milliseconds, the unit of the clock and of elapsedMs. As 64-bit constants they keep products
// such as 90 * Minute = 5'400'000 in that type.
constexpr std::int64_t Minute = 60'000;
constexpr std::int64_t Second = 1'000;

// Exams with a time limit, taken through the real program on a clock the test moves.
class TimedExamTest : public ProgramTest
{
protected:
    // The clock is replaced before the module is opened, so the session made later never sees the
    // real one. The lambda reads now_ at each call, so moving now_ is enough to move the program's
    // time.
    frmStartTest& options(int questions)
    {
        startAndSettle();
        app->setMonotonicClock([this] { return now_; });
        return loadExam(questions);
    }

    // For modules whose lines matter to the test, such as questions with an exhibit.
    frmStartTest& options(const std::vector<std::string>& lines)
    {
        startAndSettle();
        app->setMonotonicClock([this] { return now_; });
        open(writeModule(QStringLiteral("exam.prx"), lines));
        return *app->optionsWindow();
    }

    // Types into a box as a user does: the whole text selected first, one key per character;
    // nothing typed deletes it.
    static void type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        // An empty string makes keyClicks send nothing, so without this key the old text would
        // stay selected in the box.
        if (keys.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, keys);
    }

    // The page is read right after the click with no wait, so the click must have opened it by the
    // time it returns.
    frmQuestions& start(frmStartTest& window, int questions, const QString& minutes)
    {
        type(window.txtNum, QString::number(questions));
        type(window.txtTimeLimit, minutes);
        ClickOn(window.Clicker[0]);
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        // now_ has not moved since the click, so this is the reading at which the exam began, and
        // at(x) makes exactly x ms elapse.
        started_ = now_;
        return *page;
    }

    // The exam's time reaches elapsedMs; the page sees it at its next tick.
    void at(std::int64_t elapsedMs) { now_ = started_ + elapsedMs; }

    // The clock at leftMs before the end of a limit of `minutes`, and the page showing it.
    bool shows(frmQuestions& page, int minutes, std::int64_t leftMs, const QString& text)
    {
        // For a limit of 12 minutes with 5 left the clock goes to 720'000 - 300'000 = 420'000 ms
        // after the start. The label changes only at a tick, hence the wait.
        at(minutes * Minute - leftMs);
        return WaitFor([&] { return page.lblTimeLeft->text() == text; });
    }

    // Looks the right answer up in the state, so a test need not know where it stands. It chooses
    // between the first two options only, so the question must have its right answer in one of
    // them.
    void chooseRight(frmQuestions& page)
    {
        const AnswerSlotRow& correct =
            state.CorrectMatrix[static_cast<size_t>(state.CurrentQuestion)];
        ClickOn(page.optAnswers[correct[0] ? 0 : 1]);
    }

    // The card the ending shows, once the page has gone.
    frmGraph* scoreCard()
    {
        // Waiting for both means a test reads the finished ending and not a moment in the middle
        // of it. These are EXPECTs because the function returns a value; a card that never came is
        // returned as null, which expectScore catches.
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
        EXPECT_TRUE(WaitFor([this] { return app->questionPage() == nullptr; }));
        return app->scoreCard();
    }

    static void expectScore(frmGraph* card, int correct, int chosen)
    {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->lblTellEm->text(),
                  QStringLiteral("Out of %1 questions chosen, you have correctly answered %2")
                      .arg(chosen)
                      .arg(correct));
    }

    // Starts far from zero, so a session that took the clock's reading itself for the elapsed time
    // would fail the tests.
    std::int64_t now_ = 5'000'000;
    std::int64_t started_ = 0;
};

// One text for the minutes box and the limit in minutes that Next must make of it.
struct LimitCase
{
    // Becomes the end of the test's name, where GoogleTest takes no signs such as "-" or ".", so
    // "1.5" needs a word of its own.
    const char* name;
    const char* typed;
    int accepted; // -1: refused
};

// GoogleTest finds this by its argument's namespace and prints the typed text in failure messages
// instead of the struct's bytes.
void PrintTo(const LimitCase& limit, std::ostream* out)
{
    *out << limit.typed;
}

class TimeLimitFieldTest : public TimedExamTest, public ::testing::WithParamInterface<LimitCase>
{
};

// The module has five questions and three are asked for, so QuestionCount tells the two outcomes
// apart: 3 once Next has accepted, still 5 after a refusal.
TEST_P(TimeLimitFieldTest, NextTakesZeroToSixHundredMinutesAndRemembersThem)
{
    frmStartTest& window = options(5);
    const LimitCase& limit = GetParam();
    type(window.txtNum, QStringLiteral("3"));
    type(window.txtTimeLimit, QString::fromLatin1(limit.typed));
    MessageAnswerer answers;
    // The key has to be waiting before the click, because the box is answered while the click is
    // still being handled. An accepted limit must raise no box, so none is queued for it.
    if (limit.accepted < 0) {
        answers.key(Qt::Key_Return);
    }
    ClickOn(window.Clicker[0]);
    if (limit.accepted < 0) {
        EXPECT_EQ(answers.texts(),
                  QStringList{"You must enter a time limit between 0 and 600 minutes (0 for none) "
                              "before continuing"});
        EXPECT_TRUE(ProgramWindows::isShowing(&window));
        EXPECT_EQ(app->questionPage(), nullptr);
        // A refusal leaves no half-started exam behind: the typed 3 is not taken over, no matrices
        // are made and the limit stays at 0, in the state and in the settings.
        EXPECT_EQ(state.QuestionCount, 5);
        EXPECT_TRUE(state.CorrectMatrix.empty());
        EXPECT_EQ(state.TimeLimit, 0);
        // The refused text is left selected, so the next keys typed replace it.
        EXPECT_EQ(window.txtTimeLimit->selectedText(), QString::fromLatin1(limit.typed));
        EXPECT_EQ(TimeLimitSetting(), "0");
        return;
    }
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(state.QuestionCount, 3);
    EXPECT_EQ(state.TimeLimit, limit.accepted);
    EXPECT_EQ(TimeLimitSetting(), QString::number(limit.accepted));
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    // A limit of 0 is accepted but means none, so the label shows from 1 minute up.
    EXPECT_EQ(page->lblTimeLeft->isVisible(), limit.accepted > 0);
}

// -1 with 0 and 600 with 601 stand on either side of the two bounds; the last three are texts that
// are no whole number.
INSTANTIATE_TEST_SUITE_P(
    Typed, TimeLimitFieldTest,
    ::testing::Values(LimitCase{"MinusOne", "-1", -1}, LimitCase{"None", "0", 0},
                      LimitCase{"One", "1", 1}, LimitCase{"Top", "600", 600},
                      LimitCase{"AboveTop", "601", -1}, LimitCase{"Fraction", "1.5", -1},
                      LimitCase{"Text", "ten", -1}, LimitCase{"Empty", "", -1}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// A stored limit is taken over only when it is a number in range. With nothing stored, with 601 or
// with a word, the box falls back to 0.
TEST_F(TimedExamTest, TheFieldStartsAtTheLimitLastUsed)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {{nullptr, "0"}, {"45", "45"}, {"600", "600"}, {"601", "0"}, {"soon", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Without this, a value written in the round before could answer for the present one.
        ClearSettings();
        if (c.stored) {
            ASSERT_TRUE(WriteSetting(SettingsSection, TimeLimitKey, QString::fromLatin1(c.stored)));
        }
        state.QuestionCount = 10;
        // Built directly on the state, since only the filling of the box from the settings is
        // tested here.
        frmStartTest window(state);
        window.FillOptions(QStringLiteral("Exam"), 10);
        EXPECT_EQ(window.txtTimeLimit->text(), QString::fromLatin1(c.shown));
    }
}

// Qt reports the keypad's Enter and the main Return as different keys, so one is used for the
// refused try and the other for the accepted one.
TEST_F(TimedExamTest, EnterInTheMinutesFieldRunsNext)
{
    frmStartTest& window = options(5);
    type(window.txtNum, QStringLiteral("2"));
    type(window.txtTimeLimit, QStringLiteral("601"));
    {
        // Lives only for this block, so it is gone before the try with 20, which must start the
        // exam without a box.
        MessageAnswerer refusal(Qt::Key_Return);
        QTest::keyClick(window.txtTimeLimit, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(refusal.texts().size(), 1);
    }
    type(window.txtTimeLimit, QStringLiteral("20"));
    QTest::keyClick(window.txtTimeLimit, Qt::Key_Return);
    EXPECT_EQ(state.QuestionCount, 2);
    EXPECT_EQ(state.TimeLimit, 20);
    EXPECT_FALSE(ProgramWindows::isShowing(&window));
}

TEST_F(TimedExamTest, TheMinutesFieldIsNamedAndStandsInTheNumbersRow)
{
    frmStartTest& window = options(5);
    // The buddy link lets the label's shortcut key focus the box. The accessible name, which a
    // screen reader says, is checked apart from it.
    EXPECT_EQ(window.lblTimeLimit->buddy(), window.txtTimeLimit);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window.txtTimeLimit);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Time limit in minutes"));
    // The row lines up with the number's.
    EXPECT_EQ(window.txtTimeLimit->x(), window.txtNum->x());
    EXPECT_EQ(window.txtTimeLimit->width(), window.txtNum->width());
    // QRect's bottom and right are the last pixels inside, so a greater coordinate means that the
    // two widgets do not overlap.
    EXPECT_GT(window.txtTimeLimit->y(), window.txtNum->geometry().bottom());
    EXPECT_EQ(window.lblTimeLimit->geometry().right(), window.lblEnterNum->geometry().right());
    EXPECT_EQ(window.lblTimeLimit->font(), window.lblEnterNum->font());
    EXPECT_EQ(window.txtTimeLimit->font(), window.txtNum->font());
    EXPECT_GT(window.lblMinutes->x(), window.txtTimeLimit->geometry().right());
}

TEST_F(TimedExamTest, WithoutALimitThereIsNoCountdownButTheTimeIsKept)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("0"));
    // The spies are connected after the start, so signals sent while the page was opening do not
    // count.
    QSignalSpy progressed(&page, &frmQuestions::progressed);
    QSignalSpy journal(&page, &frmQuestions::timeToJournal);
    EXPECT_TRUE(page.lblTimeLeft->isHidden());
    EXPECT_EQ(page.session().elapsedMs(), 0);
    at(90 * Minute);
    // That nothing happens cannot be waited for, so real time is given in which a tick could
    // wrongly show the label or ask for the journal, with 90 minutes already on the clock.
    QTest::qWait(300);
    EXPECT_EQ(page.session().elapsedMs(), 90 * Minute);
    EXPECT_TRUE(page.lblTimeLeft->isHidden());
    EXPECT_TRUE(progressed.isEmpty());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(TimedExamTest, TheCountdownShowsMinutesThenSecondsAndTheLastMinuteHighlighted)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("12"));
    EXPECT_EQ(page.lblTimeLeft->text(), "12 min left");
    EXPECT_TRUE(page.lblTimeLeft->isVisible());
    EXPECT_EQ(page.lblTimeLeft->font(), VerdanaFont(8.25));
    EXPECT_EQ(page.lblTimeLeft->palette().color(QPalette::WindowText), WhiteText);
    // In the strip's free right part, clear of the scroll bar that runs over it.
    EXPECT_EQ(page.lblTimeLeft->parentWidget(), page.tbBack);
    EXPECT_GT(page.lblTimeLeft->x(), page.Clicker[frmQuestions::End]->geometry().right());
    EXPECT_LE(page.lblTimeLeft->geometry().right(), page.width() - page.VScroll1->width());
    const LabelButton* next = page.Clicker[frmQuestions::Next];
    // Aligned with the contents of the button inside its margins, not with its outer edge.
    EXPECT_EQ(page.lblTimeLeft->y(), next->y() + next->contentsMargins().top());

    // Exactly five minutes still reads in whole minutes; one second less switches to minutes and
    // seconds.
    EXPECT_TRUE(shows(page, 12, 5 * Minute, "5 min left"));
    EXPECT_TRUE(shows(page, 12, 4 * Minute + 59 * Second, "4:59 left"));
    EXPECT_EQ(page.lblTimeLeft->palette().color(QPalette::WindowText), WhiteText);
    // One second before the last minute the colour is still the normal one.
    EXPECT_TRUE(shows(page, 12, Minute + Second, "1:01 left"));
    EXPECT_EQ(page.lblTimeLeft->palette().color(QPalette::WindowText), WhiteText);
    EXPECT_TRUE(shows(page, 12, 30 * Second, "0:30 left"));
    EXPECT_EQ(page.lblTimeLeft->palette().color(QPalette::WindowText), HighlightYellow);
    // Measured again because the text, and with it the room it needs, has changed since the first
    // check.
    EXPECT_LE(page.lblTimeLeft->geometry().right(), page.width() - page.VScroll1->width());
}

// The spoken name rounds up to whole minutes, so 4:59, 4:30 and 4:01 are all "5 minutes left" and
// 4:00 is the first to say 4. The shown text changes each second without the name changing.
TEST_F(TimedExamTest, ScreenReadersHearTheTimeEachMinuteOnly)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("12"));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(page.lblTimeLeft);
    EXPECT_EQ(label->text(QAccessible::Name), "12 minutes left");
    // Ordered by falling time left, because the exam's clock may only go forward.
    const struct
    {
        std::int64_t leftMs;
        const char* shown;
        const char* spoken;
    } steps[] = {{10 * Minute + 30 * Second, "11 min left", "11 minutes left"},
                 {4 * Minute + 59 * Second, "4:59 left", "5 minutes left"},
                 {4 * Minute + 30 * Second, "4:30 left", "5 minutes left"},
                 {4 * Minute + Second, "4:01 left", "5 minutes left"},
                 {4 * Minute, "4:00 left", "4 minutes left"},
                 {Minute + Second, "1:01 left", "2 minutes left"},
                 {Minute, "1:00 left", "1 minute left"},
                 {30 * Second, "0:30 left", "1 minute left"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        EXPECT_TRUE(shows(page, 12, step.leftMs, QString::fromLatin1(step.shown)));
        EXPECT_EQ(label->text(QAccessible::Name), QString::fromLatin1(step.spoken));
    }
}

TEST_F(TimedExamTest, TheJournalKeepsTheTimeEveryFiveSecondsAndOnExit)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("1"));
    const auto journaledMs = [this] {
        const std::optional<ExamSnapshot> exam = app->history().journaledExam();
        // No elapsed time is negative, so -1 cannot be mistaken for a journaled one.
        return exam ? exam->elapsedMs : -1;
    };
    // Goes second by second, with real time for ticks in each. A single jump to 12 seconds would
    // skip the 5 and 10 second marks that the journal is meant to be written at.
    for (std::int64_t second = 1; second <= 12; ++second) {
        at(second * Second);
        QTest::qWait(250);
    }
    EXPECT_EQ(page.session().elapsedMs(), 12 * Second);
    // The last write was at 10 seconds and the next is due at 15, so the journal is 2 seconds
    // behind the session.
    EXPECT_EQ(journaledMs(), 10 * Second);
    // A way out keeps the time to the millisecond: nothing is handed back.
    at(12 * Second + 345);
    // The test runs no event loop between moving the clock and this call, so it is the exit itself
    // that must write the 12'345 ms.
    app->Exit();
    EXPECT_EQ(journaledMs(), 12 * Second + 345);
}

TEST_F(TimedExamTest, TimeUpWithNothingChosenEndsTheExamAfterSayingSo)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("1"));
    std::int64_t elapsedAtEnd = -1;
    // The time is read inside the signal because the page is gone once scoreCard returns. The
    // initial -1 would remain if the signal never came.
    QObject::connect(&page, &frmQuestions::examEnded,
                     [&page, &elapsedAtEnd] { elapsedAtEnd = page.session().elapsedMs(); });
    MessageAnswerer answers(Qt::Key_Return);
    // The clock reads 60'150 ms at the tick, so a session that ran on past its limit would not
    // report 60'000.
    at(Minute + 150);
    frmGraph* card = scoreCard();
    EXPECT_EQ(answers.texts(), QStringList{"Time is up."});
    expectScore(card, 0, 2);
    // Counted to the limit, not to the tick that saw it run out.
    EXPECT_EQ(elapsedAtEnd, Minute);
    // Questions without an answer get a result of 0 and still count among those chosen: 0 of 2.
    EXPECT_EQ(state.ResultByQuestion, (std::vector<std::int16_t>{0, 0}));
}

TEST_F(TimedExamTest, AnAnswerChosenJustBeforeTimeUpCounts)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("2"));
    chooseRight(page);
    // Moves CurrentQuestion on, from which chooseRight then looks up the second answer.
    ClickOn(page.Clicker[frmQuestions::Next]);
    // No button follows this answer, so the full score shows that the ending marks the page as it
    // stands.
    chooseRight(page);
    MessageAnswerer answers(Qt::Key_Return);
    // Exactly at the limit, with 0 ms left, the time is already up.
    at(2 * Minute);
    expectScore(scoreCard(), 2, 2);
    EXPECT_EQ(answers.texts(), QStringList{"Time is up."});
}

TEST_F(TimedExamTest, TimeUpClosesTheExhibitFirst)
{
    std::vector<std::string> lines = ModuleLines(2);
    // Both questions get the exhibit, so the test holds whichever of them comes first.
    lines[1] = "!!~QQuestion 1~M0~Eexhibit.png~Whttp://q.example/1~AAuthor~CNote";
    lines[4] = "!!~QQuestion 2~M0~Eexhibit.png~Whttp://q.example/2~AAuthor~CNote";
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("exhibit.png"))));
    frmQuestions& page = start(options(lines), 2, QStringLiteral("3"));
    chooseRight(page);
    MessageAnswerer answers(Qt::Key_Return);
    // Runs while the exhibit is open, so the limit is reached with the exhibit still on top of the
    // page.
    WhenModal<frmExhibit> exhibitOpen([this](frmExhibit&) { at(3 * Minute); });
    ClickOn(page.Clicker[frmQuestions::Exhibit]);
    // The test does not close the exhibit, so its absence here shows that the time running out
    // did.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    expectScore(scoreCard(), 1, 2);
    EXPECT_EQ(answers.texts(), QStringList{"Time is up."});
}

TEST_F(TimedExamTest, TimeUpWhileEndAsksClosesTheQuestionAndEndsOnce)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("1"));
    chooseRight(page);
    QSignalSpy ended(&page, &frmQuestions::examEnded);
    MessageAnswerer answers;
    // The action takes the first box, End's question, and only moves the clock without answering
    // it. The Return is for the box after it, which says that time is up.
    answers.action([this](frmMessage&) { at(Minute); }).key(Qt::Key_Return);
    ClickOn(page.Clicker[frmQuestions::End]);
    frmGraph* card = scoreCard();
    EXPECT_EQ(
        answers.texts(),
        (QStringList{"Do you want to finish this exam module and see your score?", "Time is up."}));
    expectScore(card, 1, 2);
    // Both the question's closing and the time limit could end the exam, so one signal and one
    // card show that only one of them did.
    EXPECT_EQ(ended.size(), 1);
    int cards = 0;
    // allWidgets also holds hidden windows, so a second card would be counted even if it never
    // showed.
    for (QWidget* window : QApplication::allWidgets()) {
        cards += qobject_cast<frmGraph*>(window) != nullptr;
    }
    EXPECT_EQ(cards, 1);
}

// Questions a command asks during a timed exam: the time running out closes the question, the
// exam ends once with its score card and kept attempt, and the command does nothing.
TEST_F(TimedExamTest, TimeUpWhileACommandAsksEndsTheExamAndTheCommandDoesNothing)
{
    const struct
    {
        const char* name;
        std::function<void(Application&)> command;
    } cases[] = {
        {"Open", [](Application& program) { program.OpenExam(); }},
        {"End exam", [](Application& program) { program.EndExam(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(options(3), 2, QStringLiteral("1"));
        chooseRight(*app->questionPage());
        // Counted after the module is open, so requests made by opening it are not held against
        // the command.
        const qsizetype dialogs = dialog.requests().size();
        MessageAnswerer answers;
        answers.action([this](frmMessage&) { at(Minute); }).key(Qt::Key_Return);
        c.command(*app);
        frmGraph* card = scoreCard();
        // Guards the index below. The first text differs between the commands, so only the second
        // is compared.
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts()[1], "Time is up.");
        expectScore(card, 1, 2);
        EXPECT_EQ(dialog.requests().size(), dialogs);
        int cards = 0;
        for (QWidget* window : QApplication::allWidgets()) {
            cards += qobject_cast<frmGraph*>(window) != nullptr;
        }
        EXPECT_EQ(cards, 1);
        QString error;
        HistoryStore* store = app->history().store();
        ASSERT_NE(store, nullptr);
        // The ended exam must be among the kept attempts exactly once and no longer in the
        // journal.
        EXPECT_EQ(store->attempts(&error).size(), 1u) << error.toStdString();
        EXPECT_FALSE(app->history().journaledExam().has_value());
        card->close();
        // The program goes before the state it works on is replaced. With the history cleared as
        // well, the next round starts afresh and again expects exactly one attempt.
        app.reset();
        state = ExamState();
        ClearHistory();
    }
}

TEST_F(TimedExamTest, EndedByTheUserTheExamStopsItsClock)
{
    frmQuestions& page = start(options(3), 2, QStringLiteral("1"));
    std::int64_t elapsedAtEnd = -1;
    QObject::connect(&page, &frmQuestions::examEnded,
                     [&page, &elapsedAtEnd] { elapsedAtEnd = page.session().elapsedMs(); });
    at(20 * Second);
    // Y says yes to End's question. One message in all means that no "Time is up." followed.
    MessageAnswerer answers(Qt::Key_Y);
    ClickOn(page.Clicker[frmQuestions::End]);
    ASSERT_NE(scoreCard(), nullptr);
    EXPECT_EQ(elapsedAtEnd, 20 * Second);
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(TimedExamTest, ResumeGoesOnFromTheTimeCarriedOver)
{
    options(3);
    // Set before the matrices are made for it: two of the module's three questions are in the
    // exam.
    state.QuestionCount = 2;
    CreateAnswerMatrices(state, 2);
    state.TimeLimit = 10;
    // Counted from 0, so the title reads "Question 2 of 2".
    state.CurrentQuestion = 1;
    // With 7:30 of 10 minutes carried over, 2:30 are left. The session counts on from now_ as it
    // is here, so 30 seconds more make 450'000 + 30'000 = 480'000 ms, or 8 minutes.
    frmQuestions page(state, std::make_shared<ExamSession>(ExamSession::Resume(
                                 state, {[this] { return now_; }, [] { return 0; }}, "hash", 0,
                                 7 * Minute + 30 * Second)));
    page.Load();
    EXPECT_EQ(page.windowTitle(), "Question 2 of 2");
    EXPECT_EQ(page.lblTimeLeft->text(), "2:30 left");
    EXPECT_EQ(page.session().elapsedMs(), 7 * Minute + 30 * Second);
    now_ += 30 * Second;
    EXPECT_TRUE(WaitFor([&] { return page.lblTimeLeft->text() == "2:00 left"; }));
    EXPECT_EQ(page.session().elapsedMs(), 8 * Minute);
}

} // namespace
