#include "exam/ExamSnapshot.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "results/frmGraph.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmSplash.h"
#include "tests/history/HistoryFiles.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

// The slot a scripted user chooses on question q: never the same for two questions in a row, so
// that a choice put back on the wrong question shows.
size_t ScriptedSlot(int q)
{
    return static_cast<size_t>(q % 2);
}

// An exam of the whole module under way, as a user leaves it when the program ends.
class ResumeTest : public ProgramTest
{
protected:
    // Opens a module of `questions` questions and starts an exam of all of them.
    frmQuestions& startExam(int questions)
    {
        frmStartTest& options = loadExam(questions);
        options.txtNum->selectAll();
        QTest::keyClicks(options.txtNum, QString::number(questions));
        ClickOn(options.Clicker[0]);
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // Chooses the scripted answer of the question on screen.
    static void choose(frmQuestions& page, int q) { ClickOn(page.optAnswers.at(ScriptedSlot(q))); }

    // The program ends as Exit ends it and starts again, its exams timed by `examClock` when
    // given, answering its messages by clicking the buttons named (none when no message is
    // expected); the texts of those messages.
    QStringList restart(const QStringList& answers,
                        const std::function<std::int64_t()>& examClock = {},
                        const std::function<void()>& betweenRuns = {})
    {
        app->Exit();
        app.reset();
        state = ExamState();
        if (betweenRuns) {
            betweenRuns();
        }
        MessageAnswerer answerer;
        for (const QString& button : answers) {
            answerer.click(button);
        }
        start();
        if (examClock) {
            app->setMonotonicClock(examClock);
        }
        app->splashWindow()->Timer2->start(0);
        EXPECT_TRUE(WaitFor([this] { return app->splashWindow() == nullptr; }));
        return answerer.texts();
    }

    std::optional<ExamSnapshot> journaled()
    {
        HistoryDatabase database(HistoryDatabase::DefaultPath());
        QString error;
        EXPECT_TRUE(database.open(&error)) << error.toStdString();
        return ExamJournal(database).load(&error);
    }

    void expectScriptedChoices(int before)
    {
        for (int q = 0; q < before; ++q) {
            AnswerSlotRow expected{};
            expected[ScriptedSlot(q)] = true;
            EXPECT_EQ(state.SelectionMatrix.at(static_cast<size_t>(q)), expected)
                << "question " << q;
        }
    }
};

TEST_F(ResumeTest, AnExamLeftRunningIsOfferedAndPutBackWithEveryChoice)
{
    startAndSettle();
    frmQuestions& page = startExam(4);
    choose(page, 0);
    ClickOn(page.Clicker[frmQuestions::Next]);
    choose(page, 1);
    ClickOn(page.Clicker[frmQuestions::Next]);
    choose(page, 2);
    const std::vector<std::int16_t> results = state.ResultByQuestion;
    std::vector<QuestionRow> shown(state.QuestionTable.begin(), state.QuestionTable.begin() + 4);
    std::vector<std::string> texts;
    for (const QuestionRow& question : shown) {
        texts.emplace_back(question.text);
    }

    EXPECT_EQ(restart({"cmdYes"}), QStringList{"Resume your exam of Test Exam (question 3 of 4)?"});

    frmQuestions* resumed = app->questionPage();
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->isVisible());
    EXPECT_EQ(state.ExamLoaded, 1);
    EXPECT_TRUE(app->mainWindow()->mnuCloseExam->isEnabled());
    EXPECT_EQ(state.CurrentQuestion, 2);
    EXPECT_EQ(state.QuestionCount, 4);
    expectScriptedChoices(3);
    EXPECT_EQ(state.ResultByQuestion, results);
    for (size_t q = 0; q < texts.size(); ++q) {
        EXPECT_EQ(state.QuestionTable.at(q).text, texts[q]) << "question " << q;
    }
    EXPECT_TRUE(resumed->optAnswers.at(ScriptedSlot(2))->isChecked());
    EXPECT_EQ(resumed->windowTitle(), "Question 3 of 4");

    // The resumed exam ends as any other, and nothing is offered afterwards.
    MessageAnswerer finish;
    finish.click("cmdYes");
    ClickOn(resumed->Clicker[frmQuestions::End]);
    EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    EXPECT_FALSE(journaled().has_value());
}

// A timed exam comes back with the time it had left, not the time the program was away, and
// its attempt keeps the limit and the time it took.
TEST_F(ResumeTest, ATimedExamResumesWithTheTimeThatWasLeft)
{
    std::int64_t examClock = 0;
    startAndSettle();
    app->setMonotonicClock([&examClock] { return examClock; });
    frmStartTest& options = loadExam(2);
    options.txtTimeLimit->selectAll();
    QTest::keyClicks(options.txtTimeLimit, QStringLiteral("30"));
    options.txtNum->selectAll();
    QTest::keyClicks(options.txtNum, QStringLiteral("2"));
    ClickOn(options.Clicker[0]);
    ASSERT_NE(app->questionPage(), nullptr);
    examClock += 10 * 60 * 1000;
    choose(*app->questionPage(), 0);

    // Away for an hour: the exam's own clock of the next process starts again from nothing.
    std::int64_t nextClock = 0;
    EXPECT_EQ(restart({"cmdYes"}, [&nextClock] { return nextClock; }).size(), 1);
    frmQuestions* resumed = app->questionPage();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(state.TimeLimit, 30);
    EXPECT_TRUE(WaitFor([resumed] { return resumed->lblTimeLeft->text() == "20 min left"; }))
        << resumed->lblTimeLeft->text().toStdString();

    nextClock += 5 * 60 * 1000;
    MessageAnswerer finish;
    finish.click("cmdYes");
    ClickOn(resumed->Clicker[frmQuestions::End]);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    HistoryDatabase database(HistoryDatabase::DefaultPath());
    QString error;
    const std::vector<AttemptSummary> kept = HistoryStore(database).attempts(&error);
    ASSERT_EQ(kept.size(), 1u) << error.toStdString();
    EXPECT_EQ(kept[0].timeLimit, 30);
    EXPECT_EQ(kept[0].timeTakenMs, 15 * 60 * 1000);
}

// An exam marked but not kept when the program ended (the disk was full, or the program was
// killed in between) is kept at the next start, never offered again as if it were running.
TEST_F(ResumeTest, AMarkedExamLeftInTheJournalIsKeptAtTheNextStart)
{
    startAndSettle();
    frmQuestions& page = startExam(2);
    choose(page, 0);
    ClickOn(page.Clicker[frmQuestions::Next]);
    app->history().journalMarked(90'000, 1'800'000'000'000);
    EXPECT_TRUE(restart({}).isEmpty());
    EXPECT_EQ(app->questionPage(), nullptr);
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(journaled().has_value());
    HistoryDatabase database(HistoryDatabase::DefaultPath());
    QString error;
    const std::vector<AttemptSummary> kept = HistoryStore(database).attempts(&error);
    ASSERT_EQ(kept.size(), 1u) << error.toStdString();
    EXPECT_TRUE(app->mainWindow()->mnuReview->isEnabled());
}

// A large exam's attempt is kept once its score card is up; a program that ends before then
// leaves the marked exam in the journal, and the next start keeps it.
TEST_F(ResumeTest, ALargeExamEndedBeforeItsAttemptWasKeptIsKeptAtTheNextStart)
{
    constexpr int Questions = ExamRoad::KeptAfterTheCardAbove + 1;
    startAndSettle();
    frmQuestions& page = startExam(Questions);
    choose(page, 0);
    MessageAnswerer finish;
    finish.click("cmdYes");
    ClickOn(page.Clicker[frmQuestions::End]);
    ASSERT_NE(app->scoreCard(), nullptr);
    const std::optional<ExamSnapshot> marked = journaled();
    ASSERT_TRUE(marked.has_value());
    EXPECT_TRUE(marked->marked);
    // Ended at once, before the event loop ever ran the keep.
    app.reset();
    state = ExamState();
    startAndSettle();
    EXPECT_FALSE(journaled().has_value());
    HistoryDatabase database(HistoryDatabase::DefaultPath());
    QString error;
    const std::vector<AttemptSummary> kept = HistoryStore(database).attempts(&error);
    ASSERT_EQ(kept.size(), 1u) << error.toStdString();
}

TEST_F(ResumeTest, NoGivesTheExamUpForGood)
{
    startAndSettle();
    choose(startExam(2), 0);
    EXPECT_EQ(restart({"cmdNo"}).size(), 1);
    EXPECT_EQ(app->questionPage(), nullptr);
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(journaled().has_value());
    EXPECT_TRUE(restart({}).isEmpty());
}

TEST_F(ResumeTest, OpeningAnotherModuleGivesTheRunningExamUp)
{
    startAndSettle();
    startExam(2);
    MessageAnswerer closeIt;
    closeIt.click("cmdYes");
    loadExam(3);
    EXPECT_FALSE(journaled().has_value());
}

// The resume question can only be answered on purpose: Escape keeps the exam for the next start.
TEST_F(ResumeTest, EscapeKeepsTheExamForTheNextStart)
{
    startAndSettle();
    choose(startExam(2), 0);
    app->Exit();
    app.reset();
    state = ExamState();
    {
        MessageAnswerer escape(Qt::Key_Escape);
        startAndSettle();
        EXPECT_EQ(escape.texts(), QStringList{"Resume your exam of Test Exam (question 1 of 2)?"});
    }
    EXPECT_EQ(app->questionPage(), nullptr);
    EXPECT_TRUE(journaled().has_value());
    EXPECT_EQ(restart({"cmdYes"}).size(), 1);
    EXPECT_NE(app->questionPage(), nullptr);
}

// The module is checked before anything is asked. A changed one can never take the exam back: it
// is told, then the exam is forgotten. A missing one may be back later (a drive not mounted): the
// exam stays unless the user gives it up.
// Values no program journals, written into the file between two runs: each is told once, the
// file is copied aside for inspection, and the exam is never resumed.
TEST_F(ResumeTest, AJournalOutOfRangeOrDealtOtherwiseIsKeptAsideAndNeverResumed)
{
    const struct
    {
        const char* name;
        QStringList damage;
        const char* fault;
        bool asked; // found only once the module is loaded again, after "Resume ...?"
    } cases[] = {
        {"a seed off by one",
         {"UPDATE journal SET seed = seed + 1"},
         "its answers were dealt otherwise than in its module loaded with its seed",
         true},
        {"a question the module lacks",
         {"UPDATE journal_order SET question_numbers ="
          " CAST(x'e7030000' || substr(question_numbers, 5) AS BLOB)"},
         "its module has no question 999",
         true},
        {"an unbounded question count",
         {"UPDATE journal SET questions = 1 << 40"},
         "its number of questions is 1099511627776",
         false},
        {"an empty order",
         {"UPDATE journal_order SET question_numbers = x''"},
         "the order of its questions does not match their number",
         false},
        {"no questions",
         {"UPDATE journal SET questions = 0", "UPDATE journal_order SET question_numbers = x''"},
         "its number of questions is 0",
         false},
        {"a question on screen past 16 bits",
         {"UPDATE journal SET current_question = 70000"},
         "its question on screen is 70000",
         false},
        {"a question on screen past the exam",
         {"UPDATE journal SET current_question = 24"},
         "its question on screen, 25, is not one of its 24",
         false},
        {"a time limit past 600",
         {"UPDATE journal SET time_limit = 4464"},
         "its time limit of 4464 minutes is out of range",
         false},
        {"a negative time",
         {"UPDATE journal SET elapsed_ms = -1"},
         "its time taken, -1 ms, is out of range",
         false},
        {"more time than the limit",
         {"UPDATE journal SET time_limit = 10", "UPDATE journal SET elapsed_ms = 600001"},
         "its time taken, 600001 ms, is out of range",
         false},
        {"a verdict neither right nor wrong",
         {"UPDATE journal_question SET result = 30000 WHERE position = 0"},
         "the verdict of its question 1 is 30000, neither right nor wrong",
         false},
        {"a place that is no integer",
         {"UPDATE journal_question SET position = 4.5 WHERE position = 0"},
         "it has no question at place 4.5",
         false},
        {"a choice past 16 slots",
         {"UPDATE journal_question SET selection = 1 << 20 WHERE position = 0"},
         "the choices or verdict of its question 1 are out of range",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearHistory();
        startAndSettle();
        // Enough questions that no other seed deals all their answers alike.
        frmQuestions& page = startExam(24);
        choose(page, 0);
        ClickOn(page.Clicker[frmQuestions::Next]);
        const QString path = HistoryDatabase::DefaultPath();
        const auto damage = [&] {
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
            file.setDatabaseName(path);
            ASSERT_TRUE(file.open());
            QSqlQuery query(file);
            for (const QString& statement : c.damage) {
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            }
            query.finish();
            file.close();
        };
        QStringList answers{"cmdOK"};
        if (c.asked) {
            answers.prepend("cmdYes");
        }
        const QStringList told = restart(answers, {}, damage);
        QSqlDatabase::removeDatabase("damage");

        QStringList asides =
            QDir(QFileInfo(path).path())
                .entryList({QFileInfo(path).fileName() + ".journal-*"}, QDir::Files, QDir::Time);
        ASSERT_FALSE(asides.isEmpty()) << told.join(" | ").toStdString();
        const QString refusal =
            QStringLiteral("The exam that was running, kept in the history "
                           "file %1, is damaged (%2), so it cannot be "
                           "resumed.\n\nThe history as it was has been kept "
                           "as %3.")
                .arg(path, QString::fromLatin1(c.fault), QFileInfo(path).path() + "/" + asides[0]);
        ASSERT_EQ(told.size(), answers.size()) << told.join(" | ").toStdString();
        EXPECT_EQ(told.back(), refusal);
        EXPECT_TRUE(QFile::remove(QFileInfo(path).path() + "/" + asides[0]));
        EXPECT_EQ(app->questionPage(), nullptr);
        EXPECT_EQ(state.ExamLoaded, 0);
        EXPECT_FALSE(journaled().has_value());
        // Nothing is offered again.
        EXPECT_EQ(restart({}), QStringList());
        app->Exit();
        app.reset();
        state = ExamState();
    }
}

// A module file grown into a huge sparse file is refused by its size, never read through.
TEST_F(ResumeTest, AModuleThatBecameAHugeSparseFileIsChangedAtOnce)
{
    startAndSettle();
    startExam(2);
    QFile module(folder.filePath(QStringLiteral("exam.prx")));
    ASSERT_TRUE(module.resize(qint64{20} << 30));
    const QStringList told = restart({"cmdOK"});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("has changed since that exam, so the exam cannot be resumed."))
        << told[0].toStdString();
    EXPECT_EQ(app->questionPage(), nullptr);
    EXPECT_FALSE(journaled().has_value());
}

TEST_F(ResumeTest, AModuleChangedOrGoneSinceIsToldBeforeAnythingIsAsked)
{
    const auto changeIt = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\r\n");
    };
    const auto removeIt = [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); };
    const struct
    {
        const char* name;
        std::function<void(const QString& path)> change;
        const char* button;
        const char* told;
        bool stillJournaled;
    } cases[] = {
        {"changed", changeIt, "cmdOK",
         "has changed since that exam, so the exam cannot be resumed.", false},
        {"gone, kept", removeIt, "cmdYes",
         "cannot be found or read, so your exam of Test Exam (question 1 of 2) cannot be resumed "
         "now.",
         true},
        {"gone, given up", removeIt, "cmdNo", "cannot be found or read, so your exam", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearHistory();
        startAndSettle();
        startExam(2);
        const QString module = folder.filePath(QStringLiteral("exam.prx"));
        c.change(module);
        const QStringList told = restart({QString::fromLatin1(c.button)});
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString::fromLatin1(c.told))) << told[0].toStdString();
        EXPECT_EQ(app->questionPage(), nullptr);
        EXPECT_EQ(state.ExamLoaded, 0);
        EXPECT_EQ(journaled().has_value(), c.stillJournaled);
        app->Exit();
        app.reset();
        state = ExamState();
    }
}

// The exam kept while its module was away is offered again once the module is back.
TEST_F(ResumeTest, AnExamKeptForItsMissingModuleResumesOnceItIsBack)
{
    startAndSettle();
    choose(startExam(2), 0);
    const QString module = folder.filePath(QStringLiteral("exam.prx"));
    const QString away = module + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(module, away));
    EXPECT_EQ(restart({"cmdYes"}).size(), 1);
    ASSERT_TRUE(QFile::rename(away, module));
    EXPECT_EQ(restart({"cmdYes"}), QStringList{"Resume your exam of Test Exam (question 1 of 2)?"});
    ASSERT_NE(app->questionPage(), nullptr);
    expectScriptedChoices(1);
}

// A program process killed outright at a moment of the test's choosing, in the middle of a stream
// of choices and question changes, leaves a journal the next start puts back.
TEST_F(ResumeTest, KilledOutrightTheExamResumes)
{
    constexpr int Questions = 40;
    const QString module = writeModule(QStringLiteral("exam.prx"), ModuleLines(Questions));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PROCTORA_TEST_DATA_HOME"),
                       qEnvironmentVariable("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("PROCTORA_TEST_MODULE"), module);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ResumeChild.DISABLED_AnswersUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    // Somewhere after the first questions, never at a fixed point of the stream.
    const int killAfter = 2 + QRandomGenerator::global()->bounded(Questions - 6);
    int reached = -1;
    while (reached < killAfter && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000)) {
            break;
        }
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("question ")) {
                reached = line.mid(9).toInt();
            }
        }
    }
    ASSERT_GE(reached, killAfter) << "the child never got that far";
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    const std::optional<ExamSnapshot> left = journaled();
    ASSERT_TRUE(left.has_value());
    ASSERT_GE(left->currentQuestion, killAfter);
    MessageAnswerer answers;
    answers.click("cmdYes");
    startAndSettle();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0),
              QStringLiteral("Resume your exam of Test Exam (question %1 of %2)?")
                  .arg(left->currentQuestion + 1)
                  .arg(Questions));
    ASSERT_NE(app->questionPage(), nullptr);
    EXPECT_EQ(state.CurrentQuestion, left->currentQuestion);
    expectScriptedChoices(state.CurrentQuestion);
}

// The program the test above kills: it answers every question and moves on as fast as it can,
// telling each question change on its output.
class ResumeChild : public ResumeTest
{
};

TEST_F(ResumeChild, DISABLED_AnswersUntilKilled)
{
    startAndSettle();
    dialog.choose(qEnvironmentVariable("PROCTORA_TEST_MODULE"));
    app->OpenExam();
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    const int questions = state.QuestionCount;
    options->txtNum->selectAll();
    QTest::keyClicks(options->txtNum, QString::number(questions));
    ClickOn(options->Clicker[0]);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    for (int q = 0; q + 1 < questions; ++q) {
        choose(*page, q);
        ClickOn(page->Clicker[frmQuestions::Next]);
        std::printf("question %d\n", q + 1);
        std::fflush(stdout);
    }
    // Waits to be killed.
    QTest::qWait(60000);
}

// The database failing in each way a user's disk can: one message names the file, and the exam
// still ends with its score card.
class HistoryFailureTest : public ResumeTest
{
};

TEST_F(HistoryFailureTest, TheExamEndsWithItsScoreCardWhateverTheDatabaseDoes)
{
    const QString path = HistoryDatabase::DefaultPath();
    const QString dataFolder = QFileInfo(path).absolutePath();
    const auto noChange = [] {};
    const struct
    {
        const char* name;
        std::function<void()> beforeStart;
        bool diskFullDuringExam;
        std::function<void()> afterwards;
        // Told after the question to end: each kind of failure once.
        int failuresAtTheEnd = 0;
    } cases[] = {
        // A file where the folder belongs stops even root.
        {"folder blocked",
         [&] {
             QDir(dataFolder).removeRecursively();
             QDir().mkpath(QFileInfo(dataFolder).absolutePath());
             QFile blocker(dataFolder);
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         false, noChange},
        {"damaged file",
         [&] {
             QDir().mkpath(dataFolder);
             QFile damaged(path);
             ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
             damaged.write(QByteArray(8192, 'x'));
         },
         false,
         // Kept aside, never deleted.
         [&] {
             const QStringList aside =
                 QDir(dataFolder)
                     .entryList({QStringLiteral("history.sqlite.damaged-*")}, QDir::Files);
             ASSERT_EQ(aside.size(), 1);
             QFile kept(QDir(dataFolder).filePath(aside[0]));
             ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
             EXPECT_EQ(kept.readAll(), QByteArray(8192, 'x'));
         }},
        // The journal's failure, then the attempt's; the journal keeps the marked exam.
        {"disk full", noChange, true, noChange, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.beforeStart();
        MessageAnswerer answers;
        answers.click("cmdOK").click("cmdYes");
        for (int told = 0; told < c.failuresAtTheEnd; ++told) {
            answers.click("cmdOK");
        }
        startAndSettle();
        frmQuestions& page = startExam(2);
        {
            // From the first answer on, no file may grow.
            std::optional<FileSizeLimit> full;
            if (c.diskFullDuringExam) {
                full.emplace(0);
            }
            choose(page, 0);
            ClickOn(page.Clicker[frmQuestions::End]);
        }

        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
        ASSERT_EQ(answers.texts().size(), 2 + c.failuresAtTheEnd);
        EXPECT_TRUE(answers.texts()[0].contains(path)) << answers.texts()[0].toStdString();
        EXPECT_EQ(answers.texts()[1], "Do you want to finish this exam module and see your score?");
        for (int told = 2; told < answers.texts().size(); ++told) {
            EXPECT_TRUE(answers.texts()[told].contains(path))
                << answers.texts()[told].toStdString();
        }
        EXPECT_EQ(app->scoreCard()->lblTellEm->text(),
                  QStringLiteral("Out of 2 questions chosen, you have correctly answered %1")
                      .arg(state.ResultByQuestion[0]));
        c.afterwards();

        app.reset();
        state = ExamState();
        QFile::remove(dataFolder);
        QDir(dataFolder).removeRecursively();
    }
}

} // namespace
