#include "exam/QuestionMemory.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"
#include "widgets/SettingsStore.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>

namespace {

// A user who gets some questions wrong learns from them: the review shows the right answers and
// the user's where they belong, the missed ones alone, a retake of exactly those, and both
// attempts in the history.
class LearningTest : public ProgramTest
{
protected:
    // Chooses "Right n" or "Wrong n" on the question on screen (the module's two answers).
    void answer(frmQuestions& page, bool right)
    {
        for (size_t slot = 0; slot < static_cast<size_t>(state.CurrentAnswerCount); ++slot) {
            if (state.CorrectMatrix[static_cast<size_t>(state.CurrentQuestion)][slot] == right) {
                ClickOn(page.optAnswers.at(slot));
                return;
            }
        }
        ADD_FAILURE() << "no such answer";
    }

    // Answers the exam on screen, question by question, then ends it with Yes.
    frmGraph& takeExam(const std::vector<bool>& rightOnes)
    {
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        // In practice, Next first checks the question and a second Next moves on.
        const bool practice = page->session().practice();
        for (size_t q = 0; q < rightOnes.size(); ++q) {
            answer(*page, rightOnes[q]);
            if (practice) {
                ClickOn(page->Clicker[frmQuestions::Next]);
            }
            if (q + 1 < rightOnes.size()) {
                ClickOn(page->Clicker[frmQuestions::Next]);
            }
        }
        // Every exam takes five minutes on the exam's own clock.
        examClock_ += 5 * 60 * 1000;
        MessageAnswerer finish;
        finish.click("cmdYes");
        ClickOn(page->Clicker[frmQuestions::End]);
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
        return *app->scoreCard();
    }

    // Save & Close: the card is modal, so the menus wait for it.
    void saveAndClose(frmGraph& card)
    {
        dialog.choose(folder.filePath(QStringLiteral("results.htm")));
        ClickOn(card.cmdSave);
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() == nullptr; }));
    }

    // The texts of the questions of the exam, in the order shown.
    std::vector<std::string> examQuestions() const
    {
        std::vector<std::string> texts;
        for (int q = 0; q < state.QuestionCount; ++q) {
            texts.emplace_back(state.QuestionTable.at(static_cast<size_t>(q)).text);
        }
        return texts;
    }

    std::int64_t examClock_ = 0;

    frmReview* review() const { return app->mainWindow()->findChild<frmReview*>(); }

    // The answer rows of the question on screen, by their text.
    static const frmReview::AnswerRow* rowOf(const frmReview& window, const QString& text)
    {
        for (const frmReview::AnswerRow& row : window.answerRows) {
            if (row.text->isVisible() && row.text->text() == text) {
                return &row;
            }
        }
        return nullptr;
    }
};

TEST_F(LearningTest, ReviewRetakeTheMissedOnesAndFindBothInTheHistory)
{
    startAndSettle();
    // Each reading of the wall clock is five minutes on, for the attempts' dates.
    std::int64_t now = 1'800'000'000'000;
    app->setWallClock([&now] { return now += 5 * 60 * 1000; });
    app->setMonotonicClock([this] { return examClock_; });
    QAction* reviewEntry = app->mainWindow()->mnuReview;
    EXPECT_FALSE(reviewEntry->isEnabled());
    frmStartTest& options = loadExam(4);
    options.txtNum->selectAll();
    QTest::keyClicks(options.txtNum, QStringLiteral("4"));
    ClickOn(options.Clicker[0]);
    const std::vector<std::string> asked = examQuestions();
    frmGraph& card = takeExam({true, false, true, false});
    EXPECT_EQ(card.lblTellEm->text(), "Out of 4 questions chosen, you have correctly answered 2");
    ASSERT_TRUE(reviewEntry->isEnabled());
    saveAndClose(card);

    reviewEntry->trigger();
    frmReview* window = review();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitFor([window] { return window->isActiveWindow(); }));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Review")));
    // Each question in the order shown, with the right answer and the user's where they belong.
    for (size_t q = 0; q < asked.size(); ++q) {
        SCOPED_TRACE(asked[q]);
        EXPECT_EQ(window->lblNumber->text(), QStringLiteral("Question %1 of 4").arg(q + 1));
        EXPECT_EQ(window->txtQuestion->text().toStdString(), asked[q]);
        const QString n = QString::fromStdString(asked[q]).section(QLatin1Char(' '), 1);
        const frmReview::AnswerRow* right = rowOf(*window, QStringLiteral("Right ") + n);
        const frmReview::AnswerRow* wrong = rowOf(*window, QStringLiteral("Wrong ") + n);
        ASSERT_NE(right, nullptr);
        ASSERT_NE(wrong, nullptr);
        const bool gotItRight = q % 2 == 0;
        EXPECT_TRUE(right->words->text().contains(QStringLiteral("Correct answer")));
        EXPECT_EQ(right->words->text().contains(QStringLiteral("Your answer")), gotItRight);
        EXPECT_EQ(wrong->words->text().contains(QStringLiteral("Your answer")), !gotItRight);
        EXPECT_FALSE(wrong->words->text().contains(QStringLiteral("Correct answer")));
        EXPECT_EQ(wrong->mark->text().isEmpty(), gotItRight);
        ClickOn(window->cmdNext);
    }

    // Only the missed ones: questions 2 and 4, and no further.
    window->chkOnlyWrong->click();
    PressKey(window, Qt::Key_Home);
    EXPECT_EQ(window->lblNumber->text(), "Question 2 of 4");
    ClickOn(window->cmdNext);
    EXPECT_EQ(window->lblNumber->text(), "Question 4 of 4");
    EXPECT_FALSE(window->cmdNext->isEnabled());

    // The retake is an exam of exactly the missed questions.
    EXPECT_EQ(window->cmdRetake->caption(), "&Retake the 2 questions I missed");
    ClickOn(window->cmdRetake);
    ASSERT_TRUE(WaitFor([this] { return app->questionPage() != nullptr; }));
    EXPECT_TRUE(WaitFor([this] { return review() == nullptr; }));
    EXPECT_EQ(state.QuestionCount, 2);
    // The title carries the first question's caption from its first show.
    EXPECT_EQ(app->mainWindow()->windowTitle(), "Proctora Gold - [Question 1 of 2]");
    std::vector<std::string> retaken = examQuestions();
    std::sort(retaken.begin(), retaken.end());
    std::vector<std::string> missed{asked[1], asked[3]};
    std::sort(missed.begin(), missed.end());
    EXPECT_EQ(retaken, missed);
    frmGraph& retakeCard = takeExam({true, true});
    EXPECT_EQ(retakeCard.lblTellEm->text(),
              "Out of 2 questions chosen, you have correctly answered 2");
    saveAndClose(retakeCard);

    // Both attempts, newest first.
    app->mainWindow()->mnuHistory->trigger();
    frmHistory* history = app->historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->windowTitle(), "History");
    const QAbstractItemModel* attempts = history->lstAttempts->model();
    ASSERT_EQ(attempts->rowCount(), 2);
    const auto rowText = [attempts](int row) {
        QStringList cells;
        for (int column = 0; column < attempts->columnCount(); ++column) {
            cells << attempts->index(row, column).data().toString();
        }
        return cells.join(QLatin1Char('|'));
    };
    for (const auto& [row, percent] : {std::pair{0, "100%"}, std::pair{1, "50%"}}) {
        EXPECT_TRUE(rowText(row).contains(QString::fromLatin1(percent)))
            << rowText(row).toStdString();
        EXPECT_TRUE(rowText(row).contains(QStringLiteral("5 min"))) << rowText(row).toStdString();
    }
    history->close();
}

// A question left with Back counts as it was last marked, and the review shows just that and
// says so: its later choices were never marked.
TEST_F(LearningTest, TheReviewShowsWhatCountedForAQuestionLeftWithBack)
{
    startAndSettle();
    const std::vector<std::string> lines{"**~NTest Exam",
                                         "!!~QQuestion 1~M1~E~W~A~C",
                                         "+A1",
                                         "+B1",
                                         "C1",
                                         "!!~QQuestion 2~M1~E~W~A~C",
                                         "+A2",
                                         "+B2",
                                         "C2"};
    open(writeModule(QStringLiteral("two.prx"), lines));
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    options->txtNum->selectAll();
    QTest::keyClicks(options->txtNum, QStringLiteral("2"));
    ClickOn(options->Clicker[0]);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    const auto tickRightOnes = [this, page] {
        const AnswerSlotRow& correct =
            state.CorrectMatrix[static_cast<size_t>(state.CurrentQuestion)];
        for (size_t slot = 0; slot < 3; ++slot) {
            if (correct[slot]) {
                ClickOn(page->chkAnswers.at(slot));
            }
        }
    };
    tickRightOnes();
    ClickOn(page->Clicker[frmQuestions::Next]);
    tickRightOnes();
    ClickOn(page->Clicker[frmQuestions::Back]);
    MessageAnswerer finish;
    finish.click("cmdYes");
    ClickOn(page->Clicker[frmQuestions::End]);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    EXPECT_EQ(app->scoreCard()->lblTellEm->text(),
              "Out of 2 questions chosen, you have correctly answered 1");
    app->scoreCard()->close();

    app->mainWindow()->mnuReview->trigger();
    frmReview* window = review();
    ASSERT_NE(window, nullptr);
    const auto sentence = [window] {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("not counted"))) {
                return label->text();
            }
        }
        return QString();
    };
    EXPECT_TRUE(sentence().isEmpty());
    ClickOn(window->cmdNext);
    EXPECT_EQ(window->lblNumber->text(), "Question 2 of 2");
    EXPECT_FALSE(sentence().isEmpty());
    for (const frmReview::AnswerRow& row : window->answerRows) {
        if (row.text->isVisible()) {
            EXPECT_FALSE(row.words->text().contains(QStringLiteral("Your answer")))
                << row.text->text().toStdString();
        }
    }
    window->close();
}

// A retake that cannot start (its module changed) leaves the review where it was.
TEST_F(LearningTest, AFailedRetakeLeavesTheReviewOpen)
{
    startAndSettle();
    app->setMonotonicClock([this] { return examClock_; });
    frmStartTest& options = loadExam(2);
    options.txtNum->selectAll();
    QTest::keyClicks(options.txtNum, QStringLiteral("2"));
    ClickOn(options.Clicker[0]);
    saveAndClose(takeExam({false, true}));
    QFile module(folder.filePath(QStringLiteral("exam.prx")));
    ASSERT_TRUE(module.open(QIODevice::Append));
    module.write("\r\n");
    module.close();

    app->mainWindow()->mnuReview->trigger();
    frmReview* window = review();
    ASSERT_NE(window, nullptr);
    MessageAnswerer told;
    told.click("cmdOK");
    ClickOn(window->cmdRetake);
    ASSERT_EQ(told.texts().size(), 1);
    EXPECT_TRUE(told.texts()[0].endsWith(
        QStringLiteral("has changed since that exam, so its missed questions cannot be retaken.")));
    EXPECT_EQ(review(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(app->questionPage(), nullptr);
    window->close();
}

// The History window open beside an exam lists its attempt as soon as it is kept.
TEST_F(LearningTest, AnOpenHistoryWindowListsTheAttemptJustKept)
{
    startAndSettle();
    app->mainWindow()->mnuHistory->trigger();
    const QPointer<frmHistory> history = app->historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->lstAttempts->model()->rowCount(), 0);
    frmStartTest& options = loadExam(2);
    options.txtNum->selectAll();
    QTest::keyClicks(options.txtNum, QStringLiteral("2"));
    ClickOn(options.Clicker[0]);
    takeExam({true, false});
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->lstAttempts->model()->rowCount(), 1);
    app->scoreCard()->close();
    history->close();
}

} // namespace

// Spaced practice: before its questions are due the program says when the first will be; the
// review and the history say when each is; ten days on, a practice asks all of them, the missed
// ones first, each group in the module's order.
TEST_F(LearningTest, DuePracticeAsksTheQuestionsAboutToBeForgotten)
{
    startAndSettle();
    std::int64_t now = QDateTime(QDate(2026, 12, 1), QTime(9, 0)).toMSecsSinceEpoch();
    app->setWallClock([&now] { return now; });
    app->setMonotonicClock([this] { return examClock_; });
    frmStartTest& options = loadExam(4);
    options.txtNum->selectAll();
    QTest::keyClicks(options.txtNum, QStringLiteral("4"));
    ClickOn(options.Clicker[0]);
    const std::vector<std::string> asked = examQuestions();
    saveAndClose(takeExam({true, false, true, false}));

    QAction* practise = app->mainWindow()->mnuPractiseDue;
    EXPECT_EQ(practise->text(), "Practise d&ue questions...");
    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes")).key(Qt::Key_Return);
        practise->trigger();
        ASSERT_EQ(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts()[0],
                  "Practise the due questions of Test Exam?\nNo chooses another module.");
        // The missed ones, a few hours on.
        EXPECT_EQ(answers.texts()[1], "Nothing is due. The next question is due on 2026-12-01.");
    }
    EXPECT_EQ(app->questionPage(), nullptr);

    app->mainWindow()->mnuReview->trigger();
    frmReview* window = review();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->lblNextReview->text(), "Next review: in 2 days"); // right: 2.3 days on
    ClickOn(window->cmdNext);
    EXPECT_EQ(window->lblNextReview->text(), "Next review: today");
    window->close();
    app->mainWindow()->mnuHistory->trigger();
    ASSERT_NE(app->historyWindow(), nullptr);
    EXPECT_EQ(app->historyWindow()->lblDue->text(),
              "Due for practice: 2 today, 2 in the next seven days");
    app->historyWindow()->close();

    now += 10 * MsPerDay;
    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes"));
        practise->trigger();
    }
    ASSERT_TRUE(WaitFor([this] { return app->questionPage() != nullptr; }));
    const auto inFileOrder = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    std::vector<std::string> expected = inFileOrder({asked[1], asked[3]});
    for (const std::string& right : inFileOrder({asked[0], asked[2]})) {
        expected.push_back(right);
    }
    EXPECT_EQ(examQuestions(), expected);
    EXPECT_EQ(state.TimeLimit, 0);
    EXPECT_TRUE(app->questionPage()->session().practice());
    saveAndClose(takeExam({true, true, true, true}));

    app->mainWindow()->mnuHistory->trigger();
    ASSERT_NE(app->historyWindow(), nullptr);
    EXPECT_TRUE(app->historyWindow()->lblDue->text().startsWith(
        QStringLiteral("Due for practice: 0 today")))
        << app->historyWindow()->lblDue->text().toStdString();
    app->historyWindow()->close();

    // Filling up with new questions is the user's choice, kept in the settings.
    QAction* includeNew = app->mainWindow()->mnuIncludeNew;
    includeNew->trigger();
    EXPECT_TRUE(includeNew->isChecked());
    EXPECT_TRUE(IncludeNewQuestionsSetting());
    includeNew->trigger();
    EXPECT_FALSE(IncludeNewQuestionsSetting());
}
