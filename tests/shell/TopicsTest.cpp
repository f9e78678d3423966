/*
 * Drives whole exams through the program's windows and checks what becomes of topics and the pass
 * mark. A test writes a small module file, opens it into the options window, starts the exam
 * there, answers it through a callback and reads the score card, its details or the history. The
 * windows are reached through `app`, while the questions, their topics and the correct answers are
 * read from `state`. The program has to be started and settled before a module is opened, and an
 * exam has to be on screen before it can be taken.
 */
#include "core/ExamState.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "exam/frmTopics.h"
#include "history/TopicTrendPanel.h"
#include "history/frmHistory.h"
#include "results/frmGraph.h"
#include "results/frmScoreDetails.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <map>

namespace {

// A pass mark and a score by topic: what the options screen, the score card, its details and
// the history make of them.
class TopicsTest : public ProgramTest
{
protected:
    // "Topic Exam" with `header` fields before ~N; question n has topics[n - 1] ("" for none)
    // and the answers "Right n" and "Wrong n".
    QString writeTopicModule(const QString& fileName, const std::string& header,
                             const std::vector<std::string>& topics)
    {
        std::vector<std::string> lines{"**" + header + "~NTopic Exam"};
        for (size_t i = 0; i < topics.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            // A question without a topic gets no ~K field at all, rather than an empty one.
            const std::string topic = topics[i].empty() ? "" : "~K" + topics[i];
            lines.push_back("!!" + topic + "~QQuestion " + n + "~M0~E~W~A~C");
            // The leading + marks the correct answer, so each question has one right and one wrong
            // answer.
            lines.push_back("+Right " + n);
            lines.push_back("Wrong " + n);
        }
        return writeModule(fileName, lines);
    }

    frmStartTest& openModule(const QString& path)
    {
        open(path);
        frmStartTest* options = app->optionsWindow();
        EXPECT_NE(options, nullptr);
        return *options;
    }

    // Replaces the text of the box: with everything selected, the first key overwrites the old
    // value instead of adding to it. Typing 55 over 101 gives 55, not 10155.
    static void type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
    }

    // Answers every question of the exam on screen, right where `right` says so, and ends it.
    frmGraph& takeExam(const std::function<bool(const QuestionRow&)>& right)
    {
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        // `right` is called once per question, in exam order, so a callback may count its calls to
        // get, say, the first seven right.
        for (int q = 0; q < state.QuestionCount; ++q) {
            const bool wanted = right(state.QuestionTable.at(static_cast<size_t>(q)));
            const AnswerSlotRow& correct = state.CorrectMatrix.at(static_cast<size_t>(q));
            for (size_t slot = 0; slot < 2; ++slot) {
                // The slot is found by its correct flag, not by its position, so it does not
                // matter whether the right answer is shown first or second. With one right and one
                // wrong answer, one of the two slots fits either wish.
                if (correct[slot] == wanted) {
                    ClickOn(page->optAnswers.at(slot));
                    break;
                }
            }
            // There is no step forward from the last question; the exam is ended from there.
            if (q + 1 < state.QuestionCount) {
                ClickOn(page->Clicker[frmQuestions::Next]);
            }
        }
        // Ending the exam asks for confirmation in a modal message. The answer must be queued
        // before the click, because the click does not return while that message is open.
        MessageAnswerer finish;
        finish.click("cmdYes");
        ClickOn(page->Clicker[frmQuestions::End]);
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
        return *app->scoreCard();
    }

    // Counts the questions of the running exam by topic. A topic from which nothing was drawn has
    // no entry, so comparing whole maps also proves its absence.
    std::map<std::string, int> examTopics() const
    {
        std::map<std::string, int> topics;
        for (int q = 0; q < state.QuestionCount; ++q) {
            ++topics[std::string(state.QuestionTable.at(static_cast<size_t>(q)).topic)];
        }
        return topics;
    }

    // Repeats each topic as often as its count says, giving one entry per question for
    // writeTopicModule. The map sorts its keys, so the questions are written in alphabetical order
    // of topic whatever the order in the braces: {Routing 3, Cabling 2} gives Cabling twice, then
    // Routing three times.
    static std::vector<std::string> Topics(const std::map<std::string, int>& counts)
    {
        std::vector<std::string> topics;
        for (const auto& [topic, count] : counts) {
            topics.insert(topics.end(), static_cast<size_t>(count), topic);
        }
        return topics;
    }
};

struct PassLineCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* passMark;
    const char* line; // empty: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PassLineCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const PassLineCase& passLine, std::ostream* out)
{
    *out << "pass mark " << passLine.passMark;
}

class PassLineTest : public TopicsTest, public ::testing::WithParamInterface<PassLineCase>
{
};

// 7 of 10 is 70 %: at the mark it passes, a point under the mark it does not, without a mark the
// card is the one designed.
TEST_P(PassLineTest, TheCardTellsTheScoreAgainstThePassMark)
{
    startAndSettle();
    frmStartTest& options =
        openModule(writeTopicModule("plain.prx", "", std::vector<std::string>(10)));
    EXPECT_EQ(options.txtPassMark->text(), "0");
    type(options.txtPassMark, QString::fromLatin1(GetParam().passMark));
    ClickOn(options.Clicker[0]);
    int answered = 0;
    // The counter gives 0 to 6 for the first seven questions, which are answered right, and 7 to 9
    // for the other three: 7 of 10.
    frmGraph& card = takeExam([&answered](const QuestionRow&) { return answered++ < 7; });

    EXPECT_EQ(card.lblpercent->text(), "To the nearest percent, you have scored 70%");
    const QString line = QString::fromLatin1(GetParam().line);
    EXPECT_FALSE(card.cmdDetails->isVisible()) << "no topics, no details";
    if (line.isEmpty()) {
        EXPECT_FALSE(card.lblPass->isVisible());
        // Without a pass line the card must keep its designed size; with one it has to be taller
        // than these 4440 twips.
        EXPECT_EQ(card.size(), QSize(Twips(7140), Twips(4440)));
    } else {
        EXPECT_TRUE(card.lblPass->isVisible());
        EXPECT_EQ(card.lblPass->text(), line);
        // Under the two sentences, above the captions, which move down with the buttons.
        EXPECT_GT(card.lblPass->y(), card.lblpercent->geometry().bottom());
        EXPECT_GT(card.Label2->y(), card.lblPass->geometry().bottom());
        EXPECT_GT(card.cmdSave->y(), card.Label1->geometry().bottom());
        EXPECT_GT(card.height(), Twips(4440));
    }
    card.close();
}

INSTANTIATE_TEST_SUITE_P(
    TopicsTest, PassLineTest,
    ::testing::Values(PassLineCase{"AtTheMark", "70", "Passed: 70 % with a pass mark of 70 %."},
                      PassLineCase{"OnePointUnder", "71",
                                   "Not passed: 70 % with a pass mark of 71 %."},
                      PassLineCase{"None", "0", ""}),
    [](const ::testing::TestParamInfo<PassLineCase>& info) { return info.param.name; });

// A module's own mark (~P70) wins for that module. One without a mark offers the last mark an exam
// was started with, and 0 when there is none yet.
TEST_F(TopicsTest, ThePassMarkStartsAtTheModulesElseAtTheLastChosen)
{
    startAndSettle();
    const QString plain = writeTopicModule("plain.prx", "", {"", ""});
    const QString marked = writeTopicModule("marked.prx", "~P70", {"", ""});

    frmStartTest* options = &openModule(plain);
    EXPECT_EQ(options->txtPassMark->text(), "0");
    // One above the upper limit of 100, so the start is refused and no question page appears.
    type(options->txtPassMark, "101");
    {
        // The block ends the answerer's life here, so an answer left unused is reported before the
        // next step.
        MessageAnswerer refused(Qt::Key_Return);
        ClickOn(options->Clicker[0]);
        EXPECT_EQ(refused.texts(), QStringList{"You must enter a pass mark between 0 and 100 "
                                               "percent (0 for none) before continuing"});
        EXPECT_EQ(app->questionPage(), nullptr);
    }
    // Starting the exam is what makes 55 the last chosen mark.
    type(options->txtPassMark, "55");
    ClickOn(options->Clicker[0]);
    ASSERT_NE(app->questionPage(), nullptr);
    EXPECT_EQ(state.ExamPassMark, 55);

    // The marked module is opened first on purpose: the plain one must then still show 55, which
    // proves that merely showing 70 did not replace the remembered mark.
    for (const auto& [path, shown] : {std::pair{marked, "70"}, std::pair{plain, "55"}}) {
        MessageAnswerer closeIt;
        // One answer is queued per round, and an unused one fails the test, so each opening must
        // ask once before it leaves what is open.
        closeIt.click("cmdYes");
        options = &openModule(path);
        EXPECT_EQ(options->txtPassMark->text(), shown) << path.toStdString();
    }
}

TEST_F(TopicsTest, DetailsListEveryTopicWeakestFirstUnderThePassLine)
{
    startAndSettle();
    frmStartTest& options = openModule(writeTopicModule(
        "topics.prx", "~P60",
        Topics({{"Networking/Routing", 2}, {"Cabling", 2}, {"Switching <b>", 4}})));
    EXPECT_EQ(options.txtPassMark->text(), "60");
    ClickOn(options.Clicker[0]);
    // Counts only the Switching questions, since the callback reaches it only for that topic. The
    // first two of the four are answered right, both Networking/Routing questions are right and
    // both Cabling ones wrong: 4 of 8, or 50 %.
    int switching = 0;
    frmGraph& card = takeExam([&switching](const QuestionRow& question) {
        return question.topic == "Networking/Routing" ||
               (question.topic == "Switching <b>" && switching++ < 2);
    });
    EXPECT_EQ(card.lblPass->text(), "Not passed: 50 % with a pass mark of 60 %.");
    ASSERT_TRUE(card.cmdDetails->isVisible());
    EXPECT_EQ(card.cmdDetails->caption(), "&Details");

    // Sorted by percentage, lowest first. Neither the alphabet nor the file order gives this
    // sequence, as both would put Networking/Routing second.
    const std::vector<QStringList> rows{{"Cabling", "2", "0", "0 %"},
                                        {"Switching <b>", "4", "2", "50 %"},
                                        {"Networking/Routing", "2", "2", "100 %"}};
    // Has to exist before the key press that opens the details, because the window is modal and
    // its checks run while it is open.
    WhenModal<frmScoreDetails> details([&rows](frmScoreDetails& window) {
        EXPECT_EQ(window.windowTitle(), "Score details");
        EXPECT_EQ(window.lblPass->text(), "Not passed: 50 % with a pass mark of 60 %.");
        ASSERT_EQ(window.lstTopics->topLevelItemCount(), static_cast<int>(rows.size()));
        for (int row = 0; row < window.lstTopics->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = window.lstTopics->topLevelItem(row);
            QStringList cells;
            // Stops before the bar column, which holds a widget instead of text. The last cell
            // collected is therefore the percentage, which the bar's value is compared with below.
            for (int column = 0; column < frmScoreDetails::Bar; ++column) {
                cells << item->text(column);
            }
            EXPECT_EQ(cells, rows[static_cast<size_t>(row)]);
            const auto* bar = qobject_cast<QProgressBar*>(
                window.lstTopics->itemWidget(item, frmScoreDetails::Bar));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(QStringLiteral("%1 %").arg(bar->value()), cells.last());
        }
        // Closes the details so that the key press on the card can return.
        PressKey(&window, Qt::Key_Escape);
    });
    // The & in the caption makes Alt+D the button's shortcut.
    PressKey(&card, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(card.isVisible()) << "the card stays for Analyze and Save";
    card.close();
}

// Unticking Cabling takes its 3 questions out of the 10, so the options window must offer at most
// 7 and the exam must hold none of that topic.
TEST_F(TopicsTest, TheExamIsDrawnAcrossTheTickedTopics)
{
    startAndSettle();
    frmStartTest& options = openModule(writeTopicModule(
        "topics.prx", "", Topics({{"Routing", 6}, {"Cabling", 3}, {"Switching", 1}})));
    ASSERT_TRUE(options.cmdTopics->isVisible());

    WhenModal<frmTopics> untick([](frmTopics& window) {
        const QStringList listed{"Cabling (3 questions)", "Routing (6 questions)",
                                 "Switching (1 question)"};
        ASSERT_EQ(window.lstTopics->count(), listed.size());
        for (int row = 0; row < listed.size(); ++row) {
            EXPECT_EQ(window.lstTopics->item(row)->text(), listed.at(row));
            EXPECT_EQ(window.lstTopics->item(row)->checkState(), Qt::Checked);
        }
        EXPECT_TRUE(window.chkSpread->isChecked());
        // The list is alphabetical, so row 0 is Cabling.
        window.lstTopics->item(0)->setCheckState(Qt::Unchecked);
        ClickOn(window.cmdOK);
    });
    ClickOn(options.cmdTopics);
    EXPECT_EQ(options.lblEnterNum->text(), "(Choose a number between 1 and 7)");

    // 4 of Routing's 6 and Switching's 1: 3.43 and 0.57, and Switching its one.
    type(options.txtNum, "4");
    ClickOn(options.Clicker[0]);
    ASSERT_NE(app->questionPage(), nullptr);
    EXPECT_EQ(examTopics(), (std::map<std::string, int>{{"Routing", 3}, {"Switching", 1}}));
}

TEST_F(TopicsTest, EveryTopicWithoutTheSpreadIsThePlainDraw)
{
    startAndSettle();
    frmStartTest& options = openModule(writeTopicModule(
        "topics.prx", "", Topics({{"Routing", 6}, {"Cabling", 3}, {"Switching", 1}})));
    // Read while the options window is open, before the exam is started, to compare with the table
    // afterwards. With the spread off, an exam of five must be the first five questions in load
    // order.
    std::vector<std::string_view> loadOrder;
    for (size_t q = 0; q < 5; ++q) {
        loadOrder.push_back(state.QuestionTable.at(q).number);
    }
    WhenModal<frmTopics> noSpread([](frmTopics& window) {
        window.chkSpread->setChecked(false);
        // Return accepts the window just as its OK button does.
        PressKey(&window, Qt::Key_Return);
    });
    ClickOn(options.cmdTopics);
    type(options.txtNum, "5");
    ClickOn(options.Clicker[0]);
    ASSERT_EQ(state.QuestionCount, 5);
    for (size_t q = 0; q < loadOrder.size(); ++q) {
        EXPECT_EQ(state.QuestionTable.at(q).number, loadOrder[q]) << q;
    }
}

// Follows one attempt from the exam through saving and the history to a new exam on a single
// topic. Both Cabling questions are answered wrong and all others right, which makes Cabling the
// weakest topic at 0 %.
TEST_F(TopicsTest, ATopicChosenInTheHistoryStartsAnExamOfOnlyThatTopic)
{
    startAndSettle();
    frmStartTest& options = openModule(writeTopicModule(
        "topics.prx", "", Topics({{"Routing", 3}, {"Cabling", 2}, {"Switching", 2}})));
    ClickOn(options.Clicker[0]);
    frmGraph& card =
        takeExam([](const QuestionRow& question) { return question.topic != "Cabling"; });
    // The file name is set before Save is clicked, because saving asks the dialog for it.
    dialog.choose(folder.filePath(QStringLiteral("results.htm")));
    ClickOn(card.cmdSave);
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() == nullptr; }));

    app->mainWindow()->mnuHistory->trigger();
    // A QPointer turns null when the window is deleted, which lets the test see below that the
    // history has gone once the new exam starts.
    const QPointer<frmHistory> history = app->historyWindow();
    ASSERT_NE(history, nullptr);
    TopicTrendPanel* topics = history->topicTrends;
    ASSERT_TRUE(topics->isVisible());
    // Routing and Switching tie at 100 % and are listed alphabetically.
    EXPECT_EQ(topics->lblWeakest->text(),
              "Weakest topics: Cabling (0 %), Routing (100 %), Switching (100 %)");
    ASSERT_EQ(topics->lstTopics->topLevelItemCount(), 3);
    EXPECT_EQ(topics->lstTopics->currentItem()->text(TopicTrendPanel::Topic), "Cabling");
    // The weakest topic is selected at first. Choosing another shows that the new exam follows the
    // selection and not the default.
    topics->lstTopics->setCurrentItem(topics->lstTopics->topLevelItem(2));
    EXPECT_EQ(topics->lstTopics->currentItem()->text(TopicTrendPanel::Topic), "Switching");

    ClickOn(topics->cmdPractise);
    ASSERT_TRUE(WaitFor([this] { return app->questionPage() != nullptr; }));
    EXPECT_TRUE(WaitFor([&history] { return history.isNull(); }));
    // Both Switching questions and nothing else, hence also the 2 in the window title.
    EXPECT_EQ(examTopics(), (std::map<std::string, int>{{"Switching", 2}}));
    EXPECT_EQ(state.TimeLimit, 0);
    EXPECT_EQ(app->mainWindow()->windowTitle(), "Proctora Gold - [Question 1 of 2]");
}

} // namespace
