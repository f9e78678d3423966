/*
 * Runs whole exams through the program's windows to check practice mode, flags, the overview, the
 * ban on going back and what is kept for later. startExam() brings up the question page, choose()
 * and next() work it as a user would, and the outcome is read from `state`, from the journal in
 * the history database or from the score, review and history windows. One test runs this same test
 * program as a child process, kills it and resumes its exam. Handlers for messages and modal
 * windows are made before the click that brings those up.
 */
#include "exam/frmOverview.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmSplash.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <csignal>
#include <cstdio>

namespace {

// Questions "Question n" with the answers "Right n" and "Wrong n"; the first explains itself.
std::vector<std::string> ExplainedModule(int questions)
{
    std::vector<std::string> lines{"**~NTest Exam"};
    for (int i = 1; i <= questions; ++i) {
        const std::string n = std::to_string(i);
        // Only question 1 gets an explanation, which the practice verdict must show later.
        const std::string explained = i == 1 ? "~XRouters forward packets." : "";
        // For question 2 this gives "!!~QQuestion 2~M0~E~W~AAuthor~CNote". The two lines after it
        // are its answers, the right one marked with "+".
        lines.push_back("!!" + explained + "~QQuestion " + n + "~M0~E~W~AAuthor~CNote");
        lines.push_back("+Right " + n);
        lines.push_back("Wrong " + n);
    }
    return lines;
}

class PracticeTest : public ProgramTest
{
protected:
    // Opens a module of `questions` questions and starts an exam of all of them, with the
    // options screen's choices ticked as asked.
    frmQuestions& startExam(int questions, bool practice, bool noGoingBack = false)
    {
        // Queues no answer for the question about closing an exam, so it is meant for a program
        // with none loaded.
        open(writeModule(QStringLiteral("exam.prx"), ExplainedModule(questions)));
        frmStartTest* options = app->optionsWindow();
        EXPECT_NE(options, nullptr);
        options->chkPractice->setChecked(practice);
        options->chkNoGoingBack->setChecked(noGoingBack);
        // The box already holds the question count; selecting it lets the typed digits replace it
        // instead of adding to it.
        options->txtNum->selectAll();
        QTest::keyClicks(options->txtNum, QString::number(questions));
        ClickOn(options->Clicker[0]);
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The question on screen's answer whose text starts with `word` ("Right" or "Wrong").
    static void choose(frmQuestions& page, const QString& word)
    {
        // An answer's text and its button share the index k. Slots the question does not use are
        // hidden and skipped, and going by text keeps the tests independent of the order of the
        // answers. If nothing matches, the test is marked as failed.
        for (size_t k = 0; k < page.txtAnswer.size(); ++k) {
            if (page.txtAnswer[k]->isVisible() && page.txtAnswer[k]->text().startsWith(word)) {
                ClickOn(page.optAnswers.at(k));
                return;
            }
        }
        ADD_FAILURE() << "no answer " << word.toStdString();
    }

    static QString questionText(const frmQuestions& page) { return page.txtQuestion->text(); }

    // In practice mode a question takes two of these: the first shows the verdict, the second
    // moves on. In an ordinary exam one is enough.
    static void next(frmQuestions& page) { ClickOn(page.Clicker[frmQuestions::Next]); }

    std::optional<ExamSnapshot> journaled()
    {
        // Opens the database anew from its default path, so the result is what has really been
        // stored and not what the running program holds in memory.
        HistoryDatabase database(HistoryDatabase::DefaultPath());
        QString error;
        EXPECT_TRUE(database.open(&error)) << error.toStdString();
        return ExamJournal(database).load(&error);
    }
};

TEST_F(PracticeTest, AWrongAnswerShowsTheRightOneLocksComesBackAndCountsOnce)
{
    startAndSettle();
    frmQuestions& page = startExam(5, true);
    // The explained question is wherever the load put it: find it.
    while (questionText(page) != "Question 1") {
        choose(page, "Right");
        next(page);
        ASSERT_TRUE(page.lblVerdict->isVisible());
        next(page);
    }
    // The question's place in the exam, counted from 0. It is kept because the marks below are
    // looked up by place and not by question text.
    const int wrongAt = state.CurrentQuestion;
    choose(page, "Wrong");
    next(page);

    ASSERT_TRUE(page.lblVerdict->isVisible());
    const QString verdict = page.lblVerdict->text();
    EXPECT_TRUE(verdict.startsWith("You answered this question incorrectly."))
        << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(QStringLiteral("\u2713 Correct answer: Right 1")));
    EXPECT_TRUE(verdict.contains(QStringLiteral("\u2717 Your answer: Wrong 1")));
    // Comes from the ~X part that ExplainedModule() gives to question 1 alone.
    EXPECT_TRUE(verdict.contains("Routers forward packets."));
    // Read out as it is shown.
    EXPECT_EQ(QApplication::focusWidget(), page.lblVerdict);
    EXPECT_EQ(page.lblVerdict->accessibleName(), verdict);
    // Locked: a click on the other answer changes nothing.
    const AnswerSlotRow before = state.SelectionMatrix.at(static_cast<size_t>(wrongAt));
    for (QRadioButton* box : page.optAnswers) {
        if (box->isVisible()) {
            EXPECT_FALSE(box->isEnabled());
        }
    }
    EXPECT_EQ(state.SelectionMatrix.at(static_cast<size_t>(wrongAt)), before);

    // It comes back, marked "(again)", and is answered right this time.
    bool cameBack = false;
    // Each pass starts on a verdict, so its first Next moves on. Any other question is answered
    // and brought to its verdict again, ready for the next pass. The limit of 8 is more than the
    // questions left in an exam of five, and it ends the loop if the missed one never returns.
    for (int shown = 0; shown < 8 && !cameBack; ++shown) {
        next(page);
        cameBack = page.windowTitle().endsWith(" (again)");
        if (!cameBack) {
            EXPECT_NE(questionText(page), "Question 1");
            choose(page, "Right");
            next(page);
        }
    }
    ASSERT_TRUE(cameBack);
    EXPECT_EQ(questionText(page), "Question 1");
    choose(page, "Right");
    next(page);
    EXPECT_TRUE(page.lblVerdict->text().startsWith("You answered this question correctly."));

    // Only the first answer counts: four of five.
    while (!page.session().lastOnScreen()) {
        next(page);
        choose(page, "Right");
        next(page);
    }
    // Made before the Next that ends the exam, since that asks for confirmation.
    MessageAnswerer finish;
    finish.click("cmdYes");
    next(page);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    // Still 0 although the second try was right.
    EXPECT_EQ(state.ResultByQuestion.at(static_cast<size_t>(wrongAt)), 0);
    // A right answer counts 1 and a wrong one 0: five questions with one missed give 4.
    int right = 0;
    for (const std::int16_t result : state.ResultByQuestion) {
        right += result;
    }
    EXPECT_EQ(right, 4);
}

// A flag set, kept through Back and Next, and a program killed outright: the next start puts it
// back with the exam.
TEST_F(PracticeTest, AFlagIsKeptThroughBackNextAndAKill)
{
    const QString module = writeModule(QStringLiteral("exam.prx"), ExplainedModule(3));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Hands the child this test's data folder, so that its journal is written where journaled()
    // and the restarted program look for it.
    environment.insert(QStringLiteral("PROCTORA_TEST_DATA_HOME"),
                       qEnvironmentVariable("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("PROCTORA_TEST_MODULE"), module);
    child.setProcessEnvironment(environment);
    // Errors of the child show up among this test's own, while its standard output stays readable
    // here for the "flagged" line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same executable with a filter for one test. The second option is needed because
    // the DISABLED_ prefix keeps that test out of ordinary runs.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PracticeChild.DISABLED_FlagsUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    bool flagged = false;
    // Reads line by line, since GoogleTest prints lines of its own around the one looked for.
    // Gives up when the child ends or stays silent for ten seconds.
    while (!flagged && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000)) {
            break;
        }
        while (child.canReadLine()) {
            flagged = flagged || child.readLine().trimmed() == "flagged";
        }
    }
    ASSERT_TRUE(flagged) << "the child never flagged its question";
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    // Makes sure that the child died from the signal. A normal exit could have saved the flag on
    // the way out and would prove nothing.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Read before the program starts again, so it shows what the killed child had left on disk.
    // The second entry is the second question.
    const std::optional<ExamSnapshot> left = journaled();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->flags, (std::vector<bool>{false, true, false}));
    // Queued before the start, because the question about resuming comes up while the program
    // starts.
    MessageAnswerer resume;
    resume.click("cmdYes");
    startAndSettle();
    frmQuestions* resumed = app->questionPage();
    ASSERT_NE(resumed, nullptr);
    // The child went Next, Next and Back from the first question, which leaves it on the second,
    // index 1.
    EXPECT_EQ(state.CurrentQuestion, 1);
    EXPECT_TRUE(resumed->chkFlag->isChecked());
    EXPECT_EQ(state.FlaggedQuestions, (std::vector<bool>{false, true, false}));
}

// The program the test above kills: it flags the second question with its key, goes Back and
// Next around it, tells it on its output and waits.
class PracticeChild : public PracticeTest
{
};

TEST_F(PracticeChild, DISABLED_FlagsUntilKilled)
{
    startAndSettle();
    // The path comes from the parent through the environment, since the module lies in the
    // parent's folder.
    dialog.choose(qEnvironmentVariable("PROCTORA_TEST_MODULE"));
    app->OpenExam();
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    ClickOn(options->Clicker[0]);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    // On to the second question, the one that gets the flag.
    next(*page);
    // Alt+F, where the keyboard is on the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    // A button's access key clicks it the way a button is seen to be pressed, a moment later.
    ASSERT_TRUE(WaitFor([page] { return page->chkFlag->isChecked(); }));
    // The box must follow the question on screen: off on the first, on again on the second, off on
    // the third.
    ClickOn(page->Clicker[frmQuestions::Back]);
    ASSERT_FALSE(page->chkFlag->isChecked());
    next(*page);
    ASSERT_TRUE(page->chkFlag->isChecked());
    next(*page);
    ASSERT_FALSE(page->chkFlag->isChecked());
    // Ends on the flagged question, the place where the parent expects the resumed exam to be.
    ClickOn(page->Clicker[frmQuestions::Back]);
    std::printf("flagged\n");
    // Output to a pipe is buffered, so without the flush the line could stay in this process and
    // the parent would wait in vain.
    std::fflush(stdout);
    // Waits to be killed.
    QTest::qWait(60000);
}

TEST_F(PracticeTest, EndWithWorkLeftShowsTheOverviewThenTheUsualQuestion)
{
    startAndSettle();
    frmQuestions& page = startExam(3, false);
    // One of three questions is answered and the same one flagged, which gives the counts expected
    // below: 2 not answered, 1 flagged.
    choose(page, "Right");
    ClickOn(page.chkFlag);
    QString counts;
    bool endExamOffered = false;
    // The overview is modal and holds up the click that opens it, so its handler has to exist
    // beforehand. What it shows is copied out for checking after the window has closed.
    WhenModal<frmOverview> overview([&](frmOverview& window) {
        counts = window.lblCounts->text();
        endExamOffered = window.cmdEndExam && window.cmdEndExam->isVisible();
        ClickOn(window.cmdEndExam);
    });
    MessageAnswerer finish;
    finish.click("cmdYes");
    ClickOn(page.Clicker[frmQuestions::End]);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    EXPECT_EQ(counts, "2 questions are not answered and 1 is flagged.");
    EXPECT_TRUE(endExamOffered);
    // Comparing the whole list also proves that no other message came up.
    EXPECT_EQ(finish.texts(),
              QStringList{"Do you want to finish this exam module and see your score?"});
}

TEST_F(PracticeTest, EnterOnAnOverviewRowGoesThereAndTheChoiceCounts)
{
    startAndSettle();
    frmQuestions& page = startExam(4, false);
    choose(page, "Right");
    int rows = 0;
    WhenModal<frmOverview> overview([&](frmOverview& window) {
        rows = window.lstQuestions->model()->rowCount();
        // The list starts on the first question's row. Two steps down reach row 2, the third
        // question, and Return goes there.
        QTest::keyClick(window.lstQuestions, Qt::Key_Down);
        QTest::keyClick(window.lstQuestions, Qt::Key_Down);
        QTest::keyClick(window.lstQuestions, Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(state.CurrentQuestion, 2);
    EXPECT_EQ(page.windowTitle(), "Question 3 of 4");
    // Left through the overview, the first question was marked as Next marks it.
    EXPECT_EQ(state.ResultByQuestion.at(0), 1);
    // The exam is still running, so the mark and the new place are in the journal as soon as the
    // overview is left.
    const std::optional<ExamSnapshot> left = journaled();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->results.at(0), 1);
    EXPECT_EQ(left->currentQuestion, 2);
}

TEST_F(PracticeTest, NoGoingBackDisablesBackAndEarlierRows)
{
    startAndSettle();
    frmQuestions& page = startExam(3, false, true);
    next(page);
    EXPECT_FALSE(page.Clicker[frmQuestions::Back]->isEnabled());
    // A click on the disabled button must have no effect: the place stays at index 1.
    ClickOn(page.Clicker[frmQuestions::Back]);
    EXPECT_EQ(state.CurrentQuestion, 1);
    bool firstEnabled = true;
    bool laterEnabled = false;
    WhenModal<frmOverview> overview([&](frmOverview& window) {
        const QAbstractItemModel* model = window.lstQuestions->model();
        // The current question has index 1, so row 0 lies behind it and must be disabled, while
        // row 2 lies ahead and stays open.
        firstEnabled = model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEnabled);
        laterEnabled = model->flags(model->index(2, 0)).testFlag(Qt::ItemIsEnabled);
        // Leaves without choosing a row, so the current question must be the same afterwards.
        window.reject();
    });
    page.ShowOverview();
    EXPECT_FALSE(firstEnabled);
    EXPECT_TRUE(laterEnabled);
    EXPECT_EQ(state.CurrentQuestion, 1);
}

// The practice attempt is kept with its mode, its flags and its tries: the review tells them,
// the history says "Practice" and draws it only when asked to.
TEST_F(PracticeTest, AKeptPracticeAttemptShowsItsModeFlagsAndTries)
{
    startAndSettle();
    frmQuestions& page = startExam(2, true);
    // The first question is missed and flagged. One Next shows its verdict and another moves to
    // the second question, which is answered right. With no other question left, the missed one
    // then comes back as "(again)".
    choose(page, "Wrong");
    ClickOn(page.chkFlag);
    next(page);
    next(page);
    choose(page, "Right");
    next(page);
    next(page);
    ASSERT_TRUE(page.windowTitle().endsWith(" (again)"));
    choose(page, "Right");
    next(page);
    // Every question has been answered, but the flag is still set, and that brings up the overview
    // before the question about finishing.
    WhenModal<frmOverview> overview([](frmOverview& window) { ClickOn(window.cmdEndExam); });
    MessageAnswerer finish;
    finish.click("cmdYes");
    next(page);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    // The place to save the results is queued for the dialog. The score card closes once they are
    // saved, which is waited for before the review is opened.
    dialog.choose(folder.filePath(QStringLiteral("results.htm")));
    ClickOn(app->scoreCard()->cmdSave);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() == nullptr; }));

    app->mainWindow()->mnuReview->trigger();
    frmReview* review = app->mainWindow()->findChild<frmReview*>();
    ASSERT_NE(review, nullptr);
    // Counts from 0: this is the question missed at first, with its flag and its right answer at
    // the second try.
    review->showQuestion(0);
    EXPECT_EQ(review->lblReviewMarks->text(),
              "You flagged this question for review. In practice, right at try 2.");
    review->showQuestion(1);
    EXPECT_EQ(review->lblReviewMarks->text(), "In practice, right at the first try.");
    review->close();

    app->mainWindow()->mnuHistory->trigger();
    frmHistory* history = app->historyWindow();
    ASSERT_NE(history, nullptr);
    const QAbstractItemModel* attempts = history->lstAttempts->model();
    ASSERT_EQ(attempts->rowCount(), 1);
    // The mode is looked for in the last column, and its header is checked first so that a moved
    // column is noticed.
    const int mode = attempts->columnCount() - 1;
    EXPECT_EQ(attempts->headerData(mode, Qt::Horizontal).toString(), "Mode");
    EXPECT_EQ(attempts->index(0, mode).data().toString(), "Practice");
    // Fetches the series anew at each call, so the count is right even if the chart is filled
    // again in between.
    const auto points = [history] {
        return qobject_cast<QLineSeries*>(history->chtPercent->chart()->series().at(0))->count();
    };
    // The attempt is in the list, yet not in the chart until the box is ticked.
    EXPECT_EQ(points(), 0);
    ClickOn(history->chkIncludePractice);
    EXPECT_EQ(points(), 1);
}

// The entry point for a practice of chosen questions: exactly those, in that order, untimed.
TEST_F(PracticeTest, APracticeOfGivenQuestionsStartsOnTheLoadedModule)
{
    startAndSettle();
    open(writeModule(QStringLiteral("exam.prx"), ExplainedModule(5)));
    // A limit is set on purpose: the session must be untimed in spite of it.
    state.TimeLimit = 30;
    // The module has five questions, so 9 does not exist. The whole request is refused, with no
    // exam of question 2 alone.
    EXPECT_FALSE(app->examRoad().beginExamOf({2, 9}, "hash", true));
    EXPECT_EQ(app->questionPage(), nullptr);
    // Numbers count from 1 and keep the order given: the first page of two shows "Question 4".
    ASSERT_TRUE(app->examRoad().beginExamOf({4, 2}, "hash", true));
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), "Question 1 of 2");
    EXPECT_EQ(questionText(*page), "Question 4");
    EXPECT_TRUE(page->session().practice());
    EXPECT_FALSE(page->session().timed());
    choose(*page, "Wrong");
    next(*page);
    EXPECT_TRUE(page->lblVerdict->isVisible());
}

// Practice is off on a first start and remembered once chosen; no going back is never carried.
TEST_F(PracticeTest, PracticeModeIsRememberedForTheNextExam)
{
    startAndSettle();
    open(writeModule(QStringLiteral("exam.prx"), ExplainedModule(2)));
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->chkPractice->isChecked());
    EXPECT_FALSE(options->chkNoGoingBack->isChecked());
    // Both choices are ticked before the start, which carries them into `state`. After the
    // reopening only the practice box may still be ticked.
    options->chkPractice->setChecked(true);
    options->chkNoGoingBack->setChecked(true);
    ClickOn(options->Clicker[0]);
    ASSERT_NE(app->questionPage(), nullptr);
    EXPECT_TRUE(state.PracticeMode);
    EXPECT_TRUE(state.NoGoingBack);
    // The first exam is still running, so opening the module again asks to close it.
    MessageAnswerer closeIt;
    closeIt.click("cmdYes");
    open(writeModule(QStringLiteral("exam.prx"), ExplainedModule(2)));
    ASSERT_NE(app->optionsWindow(), nullptr);
    EXPECT_TRUE(app->optionsWindow()->chkPractice->isChecked());
    EXPECT_FALSE(app->optionsWindow()->chkNoGoingBack->isChecked());
}

} // namespace
