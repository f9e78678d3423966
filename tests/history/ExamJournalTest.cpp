/*
 * Writes running exams into an SQLite history file through the journal and reads them back. A
 * begin stores a whole snapshot, the record calls change parts of it, and load must give back what
 * a copy in memory, changed by hand in step, holds. Several tests load through a second
 * HistoryDatabase on the same path, so that what they compare has come from the file. A refused
 * change is told by its message, and loading again shows the stored exam unmoved.
 */
#include "history/ExamJournal.h"

#include "history/HistoryDatabase.h"
#include "tests/history/HistoryFiles.h"
#include "tests/support/GuiTest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The row starts with no slot chosen, so Slots({0, 3}) has exactly places 0 and 3 set. The slot is
// not checked here: pass only slots a row has, of which 15 is the highest used below.
AnswerSlotRow Slots(std::initializer_list<int> chosen)
{
    AnswerSlotRow row{};
    for (const int slot : chosen) {
        row[static_cast<size_t>(slot)] = true;
    }
    return row;
}

// The three lists filled at the end must be as long as questionNumbers, or begin refuses the
// snapshot. Fields not set here keep their defaults, and the tests that need others set them
// after.
ExamSnapshot Snapshot(int questions)
{
    ExamSnapshot snapshot;
    // The bytes ff and 80 are not valid UTF-8 here, as a path on Linux may be: a journal that
    // passed the path through text would not give it back equal.
    snapshot.modulePath = "/tmp/m\xff\x80/exam.prx";
    snapshot.moduleHash = std::string(64, 'e');
    // Lone bytes above ASCII must come back unchanged under the default encoding, and the markup
    // neither escaped nor unescaped.
    snapshot.examName = "Caf\xe9 \x80\x9f <b>&amp;";
    // SQLite's integers are signed, so the seed has to keep its bit pattern on the way: these bits
    // read as signed are -16.
    snapshot.seed = 0xFFFF'FFFF'FFFF'FFF0u; // beyond the largest signed 64-bit integer
    snapshot.startedMs = 1765830600123;
    snapshot.timeLimit = 90;
    snapshot.elapsedMs = 61000;
    for (int q = 0; q < questions; ++q) {
        // Counts down, 3, 2, 1 for three questions, so an order that is lost or sorted on the way
        // shows in the comparison.
        snapshot.questionNumbers.push_back(questions - q);
    }
    snapshot.selections.assign(static_cast<size_t>(questions), AnswerSlotRow{});
    snapshot.results.assign(static_cast<size_t>(questions), 0);
    snapshot.markedSelections.assign(static_cast<size_t>(questions), AnswerSlotRow{});
    return snapshot;
}

// Compares with EXPECT so that one run tells every field that differs. The pass mark, the mode,
// the flags and the tries are not compared here; the tests about them check them on their own.
void ExpectSameSnapshot(const ExamSnapshot& got, const ExamSnapshot& want)
{
    EXPECT_EQ(got.modulePath, want.modulePath);
    EXPECT_EQ(got.moduleHash, want.moduleHash);
    EXPECT_EQ(got.examName, want.examName);
    EXPECT_EQ(got.encoding, want.encoding);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.startedMs, want.startedMs);
    EXPECT_EQ(got.timeLimit, want.timeLimit);
    EXPECT_EQ(got.elapsedMs, want.elapsedMs);
    EXPECT_EQ(got.questionNumbers, want.questionNumbers);
    EXPECT_EQ(got.currentQuestion, want.currentQuestion);
    EXPECT_EQ(got.selections, want.selections);
    EXPECT_EQ(got.results, want.results);
    EXPECT_EQ(got.markedSelections, want.markedSelections);
    EXPECT_EQ(got.marked, want.marked);
    EXPECT_EQ(got.endedMs, want.endedMs);
}

// Counts on the database's own connection, which must be open already: the false keeps Qt from
// opening it here. A failed query gives -1, which cannot be taken for an empty table's 0.
int Rows(const HistoryDatabase& database, const char* table)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1StringView(table)) ||
        !query.next()) {
        return -1;
    }
    return query.value(0).toInt();
}

// The order of the members matters: each is made from the one before it, and they are destroyed in
// reverse, so the connection is closed before the folder is deleted.
class ExamJournalTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("history.sqlite"));
    HistoryDatabase database{path};
    ExamJournal journal{database};
};

TEST_F(ExamJournalTest, TheRunningExamComesBackAsItWasLeft)
{
    // The stale text shows that load clears the error when no exam is stored, which lets a caller
    // tell that from a failure.
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(journal.load(&error));
    EXPECT_TRUE(error.isEmpty()); // none is no failure

    ExamSnapshot exam = Snapshot(5);
    exam.currentQuestion = 1;
    exam.selections[4] = Slots({15});
    exam.markedSelections[4] = Slots({15});
    exam.results[4] = 1;
    ASSERT_TRUE(journal.begin(exam, &error)) << error.toStdString();
    std::optional<ExamSnapshot> loaded = journal.load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ExpectSameSnapshot(*loaded, exam);

    // A choice, the same question marked, its choice changed after; then a move, and another
    // question's choice changed after its marking.
    ASSERT_TRUE(journal.recordQuestion(2, Slots({0, 3}), AnswerSlotRow{}, 0, 2, 0, &error))
        << error.toStdString();
    ASSERT_TRUE(journal.recordQuestion(2, Slots({3}), Slots({3}), 1, 2, 0, &error))
        << error.toStdString();
    // Only the choice moves, from slot 3 to slot 1. The marked row stays at slot 3 with its
    // result, so the two rows must be stored apart.
    ASSERT_TRUE(journal.recordQuestion(2, Slots({1}), Slots({3}), 1, 2, 0, &error))
        << error.toStdString();
    // Place 4 had slot 15 chosen since begin. The empty row has to replace that choice and not
    // pass for nothing to write, while the same call moves the screen to place 3 and the time to
    // 125000 ms.
    ASSERT_TRUE(journal.recordQuestion(4, AnswerSlotRow{}, Slots({15}), 1, 3, 125000, &error))
        << error.toStdString();
    exam.selections[2] = Slots({1});
    exam.markedSelections[2] = Slots({3});
    exam.results[2] = 1;
    exam.selections[4] = AnswerSlotRow{};
    exam.currentQuestion = 3;
    exam.elapsedMs = 125000;

    // Another program, or this one started again, finds it as the last change left it.
    HistoryDatabase again(path);
    loaded = ExamJournal(again).load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ExpectSameSnapshot(*loaded, exam);
}

// The old exam leaves choices at places 2 and 3. Left behind, the first would turn up in the new
// exam of three questions, and the second would belong to a place it does not have.
TEST_F(ExamJournalTest, ANewExamReplacesTheOldOneWhole)
{
    ExamSnapshot old = Snapshot(4);
    old.selections[3] = Slots({1});
    ASSERT_TRUE(journal.begin(old, nullptr));
    ASSERT_TRUE(journal.recordQuestion(2, Slots({2}), Slots({2}), 1, 2, 0, nullptr));

    // Of another module, whose texts are UTF-8.
    ExamSnapshot exam = Snapshot(3);
    exam.examName = "Сети и Δίκτυα";
    exam.encoding = TextEncoding::Utf8;
    ASSERT_TRUE(journal.begin(exam, nullptr));
    const std::optional<ExamSnapshot> loaded = journal.load(nullptr);
    ASSERT_TRUE(loaded);
    ExpectSameSnapshot(*loaded, exam);
    // A question with no choice and no mark gets no row, so any row counted here would be the old
    // exam's.
    EXPECT_EQ(Rows(database, "journal_question"), 0);
}

TEST_F(ExamJournalTest, TheLargestExamKeepsItsOrderInOneRow)
{
    // 32767 is the largest std::int16_t, the type that holds the place on screen; the last place
    // is then 32766.
    const ExamSnapshot exam = Snapshot(32767);
    QString error;
    ASSERT_TRUE(journal.begin(exam, &error)) << error.toStdString();
    EXPECT_EQ(Rows(database, "journal_order"), 1);
    EXPECT_EQ(Rows(database, "journal_question"), 0);
    ASSERT_TRUE(journal.recordQuestion(32766, Slots({0}), Slots({0}), 1, 32766, 0, &error))
        << error.toStdString();
    const std::optional<ExamSnapshot> loaded = journal.load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->questionNumbers, exam.questionNumbers);
    EXPECT_EQ(loaded->selections.back(), Slots({0}));
    EXPECT_EQ(loaded->results.back(), 1);
    EXPECT_EQ(loaded->markedSelections.back(), Slots({0}));
    EXPECT_EQ(loaded->currentQuestion, 32766);
}

TEST_F(ExamJournalTest, ChangesOutsideTheExamAreRefused)
{
    ASSERT_TRUE(journal.begin(Snapshot(3), nullptr));
    // Three questions have places 0 to 2. Each case pairs one bad place with a good one, so that a
    // check missing for either argument shows.
    const struct
    {
        int index;
        std::int16_t current;
    } cases[] = {{3, 0}, {-1, 0}, {0, 3}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "question " << c.index << ", on screen " << c.current);
        QString error;
        EXPECT_FALSE(
            journal.recordQuestion(c.index, Slots({1}), Slots({1}), 1, c.current, 0, &error));
        // The message names both places whichever is wrong: the first case reads "none at place 3
        // or 0".
        EXPECT_EQ(error,
                  QStringLiteral("The history file %1 cannot be written: the running exam it "
                                 "holds has 3 questions, so none at place %2 or %3.")
                      .arg(path)
                      .arg(c.index)
                      .arg(c.current));
    }
    ExpectSameSnapshot(journal.load(nullptr).value(), Snapshot(3));

    ExamSnapshot mismatched = Snapshot(2);
    // One result for two questions: begin has to refuse lists of unequal length.
    mismatched.results.pop_back();
    QString error;
    EXPECT_FALSE(journal.begin(mismatched, &error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("The history file %1 cannot be written: ").arg(path)));
}

TEST_F(ExamJournalTest, DiscardedThereIsNothingToResume)
{
    ASSERT_TRUE(journal.begin(Snapshot(3), nullptr));
    ASSERT_TRUE(journal.recordQuestion(1, Slots({1}), Slots({1}), 1, 1, 0, nullptr));
    QString error;
    EXPECT_TRUE(journal.discard(&error)) << error.toStdString();
    EXPECT_FALSE(journal.load(&error));
    EXPECT_TRUE(error.isEmpty());
    // All three tables must be empty, or rows left behind could join the next exam.
    for (const char* table : {"journal", "journal_order", "journal_question"}) {
        EXPECT_EQ(Rows(database, table), 0) << table;
    }
    // After a discard, a late change must be refused and not bring a part of the exam back.
    EXPECT_FALSE(journal.recordQuestion(0, Slots({1}), Slots({1}), 1, 0, 0, &error));
    const QString none =
        QStringLiteral("The history file %1 cannot be written: it holds no running exam.")
            .arg(path);
    EXPECT_EQ(error, none);
    EXPECT_FALSE(journal.recordElapsed(1000, &error));
    EXPECT_EQ(error, none);
    EXPECT_FALSE(journal.recordMarked(Snapshot(3), &error));
    EXPECT_EQ(error, none);
    // Discarding when nothing is stored counts as success.
    EXPECT_TRUE(journal.discard(&error));
}

// The clock's tick writes the time alone; the marking writes the whole exam as it was marked,
// in place of what the journal held.
TEST_F(ExamJournalTest, TheClockAndTheMarkingAreJournaled)
{
    ExamSnapshot exam = Snapshot(4);
    exam.currentQuestion = 2;
    ASSERT_TRUE(journal.begin(exam, nullptr));
    ASSERT_TRUE(journal.recordQuestion(0, Slots({2}), Slots({2}), 1, 2, 0, nullptr));
    QString error;
    // Only the time may change: the place on screen and the row of question 0 must stay as they
    // were.
    ASSERT_TRUE(journal.recordElapsed(65000, &error)) << error.toStdString();
    exam.selections[0] = exam.markedSelections[0] = Slots({2});
    exam.results[0] = 1;
    exam.elapsedMs = 65000;
    ExpectSameSnapshot(journal.load(nullptr).value(), exam);

    ExamSnapshot ended = exam;
    // Place 0 loses its choice but keeps its marked one, and places 1 and 3, which had no row so
    // far, gain marks. Place 3 has marked choices with result 0, so a zero result must not drop
    // them.
    ended.selections[0] = AnswerSlotRow{}; // changed after its marking
    ended.selections[3] = ended.markedSelections[3] = Slots({0, 1});
    ended.results[3] = 0;
    ended.markedSelections[1] = Slots({4});
    ended.results[1] = 1;
    ended.elapsedMs = 70000;
    ended.endedMs = 1765830700000;
    ended.marked = true;
    ASSERT_TRUE(journal.recordMarked(ended, &error)) << error.toStdString();
    HistoryDatabase again(path);
    ExpectSameSnapshot(ExamJournal(again).load(nullptr).value(), ended);

    QString refused;
    EXPECT_FALSE(journal.recordMarked(Snapshot(2), &refused));
    EXPECT_EQ(refused, QStringLiteral("The history file %1 cannot be written: the running exam it "
                                      "holds has 4 questions, not 2.")
                           .arg(path));
    ExpectSameSnapshot(journal.load(nullptr).value(), ended);
}

// A journal of a version that kept no marked choices says it has none, rather than none marked.
TEST_F(ExamJournalTest, MarkedChoicesNotKeptComeBackAsNotKept)
{
    ExamSnapshot exam = Snapshot(3);
    // An empty list means the marked choices are not known, unlike a list of empty rows, which
    // says that nothing was marked.
    exam.markedSelections.clear();
    exam.selections[1] = Slots({0});
    exam.results[1] = 1;
    ASSERT_TRUE(journal.begin(exam, nullptr));
    ExpectSameSnapshot(journal.load(nullptr).value(), exam);

    exam = Snapshot(3);
    ASSERT_TRUE(journal.begin(exam, nullptr));
    // The exam began with known marked choices; one question recorded without them makes the whole
    // list come back empty, while its choice is kept.
    ASSERT_TRUE(journal.recordQuestion(2, Slots({1}), std::nullopt, 0, 2, 0, nullptr));
    const std::optional<ExamSnapshot> loaded = journal.load(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->markedSelections.empty());
    EXPECT_EQ(loaded->selections[2], Slots({1}));
}

TEST_F(ExamJournalTest, ABeginThatFailsKeepsTheExamBefore)
{
    ExamSnapshot old = Snapshot(3);
    old.selections[1] = Slots({2});
    ASSERT_TRUE(journal.begin(old, nullptr));
    QString error;
    {
        // The large exam does not fit into the 16 KiB left, so begin fails while the old exam is
        // stored. The limit ends with the block, before the load.
        const FileSizeLimit full(LargestHistoryFile(path) + 16 * 1024);
        EXPECT_FALSE(journal.begin(Snapshot(32767), &error));
    }
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("The history file %1 cannot be written: ").arg(path)))
        << error.toStdString();
    const std::optional<ExamSnapshot> loaded = journal.load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ExpectSameSnapshot(*loaded, old);
}

// The commit of each change is what survives: the process is killed with no chance to close
// anything, and the next one finds the exam.
TEST(ExamJournalKilled, TheLastChangeSurvivesTheProgramBeingKilled)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    // In the fast style the child is a plain fork and writes to this same path. The threadsafe
    // style would run the test again from its start, with another temporary folder, and the parent
    // would find no exam in its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            HistoryDatabase database(path);
            ExamJournal journal(database);
            if (journal.begin(Snapshot(4), nullptr) &&
                journal.recordQuestion(3, Slots({1, 2}), Slots({1, 2}), 1, 3, 90000, nullptr)) {
                // SIGKILL cannot be caught, so no destructor runs and SQLite closes nothing. If a
                // write failed, the child exits with 1 instead and the test fails.
                std::raise(SIGKILL);
            }
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    // Opened only after the child has died: an SQLite connection must not be carried across a
    // fork.
    HistoryDatabase database(path);
    const std::optional<ExamSnapshot> loaded = ExamJournal(database).load(nullptr);
    ASSERT_TRUE(loaded);
    ExamSnapshot expected = Snapshot(4);
    expected.selections[3] = Slots({1, 2});
    expected.results[3] = 1;
    expected.markedSelections[3] = Slots({1, 2});
    expected.currentQuestion = 3;
    expected.elapsedMs = 90000;
    ExpectSameSnapshot(*loaded, expected);
}

// The mode, the flags and the practice tries come back as they were begun and then changed.
TEST_F(ExamJournalTest, KeepsTheModeFlagsAndTries)
{
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    ExamSnapshot snapshot = Snapshot(3);
    snapshot.practice = true;
    snapshot.noGoingBack = true;
    snapshot.flags = {true, false, false};
    snapshot.tries = {-2, 0, 0};
    ASSERT_TRUE(journal.begin(snapshot, &error)) << error.toStdString();
    // The last argument carries the flag and the tries of the question recorded. Place 2 gets a
    // flag and 1 try, place 0 then loses its flag and goes from -2 to 3, and place 1 stays as
    // begun.
    ASSERT_TRUE(journal.recordQuestion(2, Slots({1}), Slots({1}), 1, 2, 62000, &error,
                                       ReviewMarks{true, 1}))
        << error.toStdString();
    ASSERT_TRUE(journal.recordQuestion(0, {}, {}, 0, 2, 63000, &error, ReviewMarks{false, 3}))
        << error.toStdString();

    const std::optional<ExamSnapshot> loaded = journal.load(&error);
    ASSERT_TRUE(loaded.has_value()) << error.toStdString();
    EXPECT_TRUE(loaded->practice);
    EXPECT_TRUE(loaded->noGoingBack);
    EXPECT_EQ(loaded->flags, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(loaded->tries, (std::vector<std::int16_t>{3, 0, 1}));
}

} // namespace

// ExpectSameSnapshot leaves the pass mark out, so it is checked here, read back through a second
// connection.
TEST_F(ExamJournalTest, ThePassMarkIsJournaledWithTheExam)
{
    QString error;
    ExamSnapshot exam = Snapshot(2);
    exam.passMark = 70;
    ASSERT_TRUE(journal.begin(exam, &error)) << error.toStdString();
    HistoryDatabase again(path);
    const std::optional<ExamSnapshot> loaded = ExamJournal(again).load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->passMark, 70);
}
