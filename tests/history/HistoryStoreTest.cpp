#include "history/HistoryStore.h"

#include "core/CodePage.h"
#include "history/HistoryDatabase.h"
#include "tests/history/HistoryFiles.h"
#include "tests/support/GuiTest.h"
#include "widgets/CodePageText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

AttemptQuestion Question(std::int32_t fileQuestion, bool right,
                         std::vector<AttemptAnswer> answers = {})
{
    AttemptQuestion question;
    question.fileQuestion = fileQuestion;
    question.text = "Question " + std::to_string(fileQuestion);
    question.mode = "0";
    question.right = right;
    question.answers = std::move(answers);
    return question;
}

AttemptRecord Attempt(const std::string& examName, std::int64_t endedMs,
                      std::vector<AttemptQuestion> questions = {})
{
    AttemptRecord attempt;
    attempt.modulePath = "/modules/" + examName + ".prx";
    attempt.examName = examName;
    attempt.moduleHash = std::string(64, 'c');
    attempt.startedMs = endedMs - 60000;
    attempt.endedMs = endedMs;
    attempt.timeTakenMs = 59000;
    attempt.timeLimit = 45;
    attempt.questions = std::move(questions);
    attempt.score.chosen = static_cast<int>(attempt.questions.size());
    return attempt;
}

// Every kind of text a module may hold: the code page's own letters, the bytes it leaves
// undefined, markup that must stay as typed, line breaks, nothing at all; and a path that is
// no UTF-8.
AttemptRecord OddAttempt()
{
    AttemptRecord attempt = Attempt("Caf\xe9 \x80\x9f <b>&amp;", 1765830600123);
    attempt.modulePath = "/tmp/m\xff\xfe\x80/Odd \x9f.prx";
    attempt.moduleHash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    attempt.startedMs = -5;
    attempt.timeLimit = 600;
    attempt.timeTakenMs = 35999999;
    attempt.score = {2, 3, 67, "Out of 3 questions chosen, you have correctly answered 2",
                     "To the nearest percent, you have scored 67%"};

    AttemptQuestion odd = Question(
        7, false,
        {{"\x80 euro\r\nsecond line", true, true}, {"", false, true}, {"<i>&lt;", true, false}});
    odd.text = "Which \x93quoted\x94 tag?\r\n<b>&amp;</b> \x81\x8d\x8f\x90\x9d";
    odd.mode = "1";
    odd.exhibit = "pic\xe9.gif";
    odd.explanation = "http://www.proctora.example/q7.asp";
    odd.author = "";
    odd.comment = "\xff";
    odd.topic = "R\xe9seaux/IPv4";
    odd.explanationText = "Line \x93one\x94\r\n<b>two</b>";
    odd.exhibitDescription = "A caf\xe9 \x80";

    AttemptQuestion empty = Question(2, true);
    empty.text = empty.mode = "";

    std::vector<AttemptAnswer> sixteen;
    for (int slot = 0; slot < AnswerSlots; ++slot) {
        sixteen.push_back({"answer " + std::to_string(slot), slot == 15, slot == 15});
    }
    attempt.questions = {odd, empty, Question(32767, true, sixteen)};
    return attempt;
}

void ExpectSameAttempt(const AttemptRecord& got, const AttemptRecord& want)
{
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.modulePath, want.modulePath);
    EXPECT_EQ(got.examName, want.examName);
    EXPECT_EQ(got.encoding, want.encoding);
    EXPECT_EQ(got.passMark, want.passMark);
    EXPECT_EQ(got.moduleHash, want.moduleHash);
    EXPECT_EQ(got.startedMs, want.startedMs);
    EXPECT_EQ(got.endedMs, want.endedMs);
    EXPECT_EQ(got.timeLimit, want.timeLimit);
    EXPECT_EQ(got.timeTakenMs, want.timeTakenMs);
    EXPECT_EQ(got.score.chosen, want.score.chosen);
    EXPECT_EQ(got.score.correct, want.score.correct);
    EXPECT_EQ(got.score.percent, want.score.percent);
    EXPECT_EQ(got.score.text, want.score.text);
    EXPECT_EQ(got.score.percentText, want.score.percentText);
    ASSERT_EQ(got.questions.size(), want.questions.size());
    for (size_t q = 0; q < want.questions.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        const AttemptQuestion& a = got.questions[q];
        const AttemptQuestion& b = want.questions[q];
        EXPECT_EQ(a.fileQuestion, b.fileQuestion);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.exhibit, b.exhibit);
        EXPECT_EQ(a.explanation, b.explanation);
        EXPECT_EQ(a.author, b.author);
        EXPECT_EQ(a.comment, b.comment);
        EXPECT_EQ(a.topic, b.topic);
        EXPECT_EQ(a.explanationText, b.explanationText);
        EXPECT_EQ(a.exhibitDescription, b.exhibitDescription);
        EXPECT_EQ(a.right, b.right);
        EXPECT_EQ(a.laterChoicesNotCounted, b.laterChoicesNotCounted);
        EXPECT_EQ(a.shown, b.shown);
        EXPECT_EQ(a.key, b.key.empty() ? QuestionKey(b) : b.key);
        ASSERT_EQ(a.answers.size(), b.answers.size());
        for (size_t k = 0; k < b.answers.size(); ++k) {
            EXPECT_EQ(a.answers[k].text, b.answers[k].text) << "slot " << k;
            EXPECT_EQ(a.answers[k].correct, b.answers[k].correct) << "slot " << k;
            EXPECT_EQ(a.answers[k].chosen, b.answers[k].chosen) << "slot " << k;
        }
    }
}

QSqlQuery Select(const HistoryDatabase& database, const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    EXPECT_TRUE(query.next()) << sql.toStdString();
    return query;
}

int Rows(const HistoryDatabase& database, const char* table)
{
    return Select(database, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1StringView(table))
        .value(0)
        .toInt();
}

class HistoryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(database.open(nullptr)); }

    // Questions, each with a long text and three answers, to outgrow a limit on file sizes.
    static AttemptRecord LargeAttempt(int questions)
    {
        std::vector<AttemptQuestion> shown;
        for (int q = 1; q <= questions; ++q) {
            AttemptQuestion question = Question(q, q % 2 == 0, {{"a", true, false}, {"b"}, {"c"}});
            question.text.append(1000, 'x');
            shown.push_back(question);
        }
        return Attempt("Large", 1000, shown);
    }

    void expectNothingStored()
    {
        for (const char* table : {"attempt", "attempt_question", "question", "question_answer",
                                  "question_tally", "question_memory"}) {
            EXPECT_EQ(Rows(database, table), 0) << table;
        }
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("history.sqlite"));
    HistoryDatabase database{path};
    HistoryStore store{database};
};

TEST_F(HistoryStoreTest, AnAttemptComesBackAsItWasStored)
{
    AttemptRecord attempt = OddAttempt();
    QString error;
    const std::optional<qint64> id = store.storeAttempt(attempt, &error);
    ASSERT_TRUE(id) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    attempt.id = *id;

    const std::optional<AttemptRecord> loaded = store.loadAttempt(*id, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ExpectSameAttempt(*loaded, attempt);

    // Texts are UTF-8 for any tool that reads the file; the path is the file system's bytes.
    const QSqlQuery row = Select(
        database, QStringLiteral("SELECT typeof(exam_name), hex(exam_name), typeof(module_path),"
                                 " hex(module_path) FROM attempt"));
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(
        row.value(1).toString().toStdString(),
        QByteArray::fromStdString(Cp1252ToUtf8(attempt.examName)).toHex().toUpper().toStdString());
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("blob"));
    EXPECT_EQ(row.value(3).toString().toStdString(),
              QByteArray::fromStdString(attempt.modulePath).toHex().toUpper().toStdString());

    HistoryDatabase reopened(path);
    const std::optional<AttemptRecord> again = HistoryStore(reopened).loadAttempt(*id, &error);
    ASSERT_TRUE(again) << error.toStdString();
    ExpectSameAttempt(*again, attempt);
}

// A UTF-8 module's texts are kept as the characters they are, not as windows-1252 bytes, and
// come back as the module's bytes; the attempt's own texts stay windows-1252.
TEST_F(HistoryStoreTest, AUtf8AttemptKeepsItsCharacters)
{
    AttemptQuestion question = Question(3, false, {{"Маршрутизатор", true, false}, {"交换机"}});
    question.text = "Какое устройство соединяет сети?\r\nΔίκτυο";
    question.topic = "Сети/Маршрутизация";
    question.explanationText = "Маршрутизатор пересылает пакеты между сетями.";
    question.exhibitDescription = "Две сети и маршрутизатор";
    AttemptRecord attempt = Attempt("Основы сетей", 5000, {question});
    attempt.encoding = TextEncoding::Utf8;
    attempt.passMark = 70;
    attempt.score.text = "Out of 1 questions chosen, you have correctly answered 0";

    QString error;
    const std::optional<qint64> id = store.storeAttempt(attempt, &error);
    ASSERT_TRUE(id) << error.toStdString();
    attempt.id = *id;
    ExpectSameAttempt(store.loadAttempt(*id, &error).value(), attempt);
    EXPECT_EQ(Select(database, QStringLiteral("SELECT exam_name, encoding FROM attempt"))
                  .value(0)
                  .toString(),
              QStringLiteral("Основы сетей"));
    EXPECT_EQ(Select(database, QStringLiteral("SELECT topic FROM question")).value(0),
              QStringLiteral("Сети/Маршрутизация"));
    // The history lists it and groups its exam by the name as it reads.
    EXPECT_EQ(store.attempts(nullptr).at(0).examName, QStringLiteral("Основы сетей"));
    EXPECT_EQ(store.mostMissed(QStringLiteral("Основы сетей"), 5, nullptr).at(0).text,
              QStringLiteral("Какое устройство соединяет сети?\r\nΔίκτυο"));
}

// The lazy attempt lists its questions without their texts; each read, in any order, gives
// what the whole read gives, in both encodings.
TEST_F(HistoryStoreTest, ALazyAttemptReadsEachQuestionAsTheWholeReadDoes)
{
    AttemptRecord utf8 = Attempt(
        "Основы сетей", 9000, {Question(4, false, {{"Маршрутизатор", true, false}, {"交换机"}})});
    utf8.encoding = TextEncoding::Utf8;
    utf8.questions[0].text = "Какое устройство соединяет сети?";
    utf8.questions[0].laterChoicesNotCounted = true;
    utf8.questions[0].shown = false;
    for (const AttemptRecord& attempt : {OddAttempt(), utf8}) {
        SCOPED_TRACE(attempt.examName);
        QString error;
        const std::optional<qint64> id = store.storeAttempt(attempt, &error);
        ASSERT_TRUE(id) << error.toStdString();
        const AttemptRecord whole = store.loadAttempt(*id, &error).value();

        std::optional<LazyAttempt> lazy = store.loadLazyAttempt(*id, &error);
        ASSERT_TRUE(lazy && lazy->texts) << error.toStdString();
        AttemptRecord& record = lazy->record;
        ASSERT_EQ(record.questions.size(), whole.questions.size());
        EXPECT_EQ(MissedQuestions(record), MissedQuestions(whole));
        for (const AttemptQuestion& listed : record.questions) {
            EXPECT_TRUE(listed.text.empty() && listed.answers.empty());
        }
        for (int q = static_cast<int>(record.questions.size()) - 1; q >= 0; --q) {
            ASSERT_TRUE(lazy->texts->read(q, record.questions[static_cast<size_t>(q)], &error))
                << error.toStdString();
        }
        ExpectSameAttempt(record, whole);
    }
}

TEST_F(HistoryStoreTest, ALazyReadOfAnAttemptThatIsGoneSaysSo)
{
    QString error;
    EXPECT_FALSE(store.loadLazyAttempt(7, &error));
    EXPECT_EQ(error, QStringLiteral("The history file %1 cannot be read: it holds no attempt "
                                    "number 7.")
                         .arg(path));

    const std::optional<qint64> id = store.storeAttempt(OddAttempt(), nullptr);
    ASSERT_TRUE(id);
    std::optional<LazyAttempt> lazy = store.loadLazyAttempt(*id, &error);
    ASSERT_TRUE(lazy) << error.toStdString();
    ASSERT_TRUE(store.deleteAttempt(*id, nullptr));
    AttemptQuestion question;
    EXPECT_FALSE(lazy->texts->read(0, question, &error));
    EXPECT_EQ(error, QStringLiteral("The history file %1 cannot be read: attempt number %2 "
                                    "lacks a question.")
                         .arg(path)
                         .arg(*id));
}

TEST_F(HistoryStoreTest, AttemptsAreListedNewestFirst)
{
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(store.hasAttempts());
    EXPECT_TRUE(store.attempts(&error).empty());
    EXPECT_FALSE(store.lastAttemptId(&error));
    EXPECT_TRUE(error.isEmpty());

    AttemptRecord middle = Attempt("Middle", 2000, {Question(1, true), Question(2, false)});
    middle.score = {1, 2, 50, "", ""};
    const auto middleId = store.storeAttempt(middle, nullptr);
    const auto newest = store.storeAttempt(Attempt("Newest", 3000), nullptr);
    AttemptRecord oldestAttempt = Attempt("Oldest", 1000);
    oldestAttempt.modulePath = "/tmp/\xff\x80.prx";
    const auto oldest = store.storeAttempt(oldestAttempt, nullptr);
    ASSERT_TRUE(middleId && newest && oldest);

    EXPECT_TRUE(store.hasAttempts());
    EXPECT_EQ(store.lastAttemptId(&error), newest);
    const std::vector<AttemptSummary> list = store.attempts(&error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, *newest);
    EXPECT_EQ(list[1].id, *middleId);
    EXPECT_EQ(list[2].id, *oldest);

    const AttemptSummary& summary = list[1];
    EXPECT_EQ(summary.examName, QStringLiteral("Middle"));
    EXPECT_EQ(summary.modulePath, QStringLiteral("/modules/Middle.prx"));
    EXPECT_EQ(summary.moduleHash, QString(64, u'c'));
    EXPECT_EQ(summary.startedMs, 2000 - 60000);
    EXPECT_EQ(summary.endedMs, 2000);
    EXPECT_EQ(summary.questions, 2);
    EXPECT_EQ(summary.correct, 1);
    EXPECT_EQ(summary.percent, 50);
    EXPECT_EQ(summary.timeLimit, 45);
    EXPECT_EQ(summary.timeTakenMs, 59000);
    EXPECT_EQ(ToFileSystem(list[2].modulePath), oldestAttempt.modulePath);
}

TEST_F(HistoryStoreTest, DeletingTakesTheQuestionsAndAnswersAlong)
{
    const auto kept = store.storeAttempt(Attempt("Kept", 1, {Question(1, true, {{"a"}})}), nullptr);
    const auto first = store.storeAttempt(OddAttempt(), nullptr);
    const auto second = store.storeAttempt(OddAttempt(), nullptr);
    ASSERT_TRUE(kept && first && second);

    QString error;
    EXPECT_TRUE(store.deleteAttempt(*first, &error)) << error.toStdString();
    EXPECT_FALSE(store.loadAttempt(*first, &error));
    EXPECT_EQ(error,
              QStringLiteral("The history file %1 cannot be read: it holds no attempt number "
                             "%2.")
                  .arg(path)
                  .arg(*first));
    EXPECT_TRUE(store.loadAttempt(*second, nullptr));
    EXPECT_EQ(Rows(database, "attempt_question"), 1 + 3);
    // The questions the second attempt still holds stay; they were kept once for both.
    EXPECT_EQ(Rows(database, "question"), 1 + 3);
    EXPECT_EQ(Rows(database, "question_answer"), 1 + 3 + 16);

    EXPECT_TRUE(store.deleteExam(QString::fromUtf8(Cp1252ToUtf8(OddAttempt().examName)), &error));
    EXPECT_EQ(Rows(database, "attempt"), 1);
    EXPECT_EQ(Rows(database, "attempt_question"), 1);
    EXPECT_EQ(Rows(database, "question"), 1);
    EXPECT_EQ(Rows(database, "question_answer"), 1);
    EXPECT_EQ(Rows(database, "question_tally"), 1);
    EXPECT_TRUE(store.loadAttempt(*kept, nullptr));
}

TEST_F(HistoryStoreTest, TheMostMissedQuestionsOfAnExam)
{
    // Question 5 missed twice of three times, 2 once of once, 9 once of three times, 7 never.
    const auto older = store.storeAttempt(
        Attempt("A", 100, {Question(5, false), Question(7, true), Question(9, false)}), nullptr);
    const auto newer = store.storeAttempt(
        Attempt("A", 300, {Question(9, true), Question(2, false), Question(5, false)}), nullptr);
    const auto third =
        store.storeAttempt(Attempt("A", 200, {Question(5, true), Question(9, true)}), nullptr);
    // Another exam of the same questions.
    const auto other = store.storeAttempt(Attempt("B", 400, {Question(7, false)}), nullptr);
    ASSERT_TRUE(older && newer && third && other);

    QString error;
    const std::vector<MissedQuestion> missed = store.mostMissed(QStringLiteral("A"), 10, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(missed.size(), 3u);
    const struct
    {
        qint32 fileQuestion;
        int timesMissed;
        int timesAsked;
        qint64 lastMissedAttempt;
        int questionIndex;
    } expected[] = {{5, 2, 3, *newer, 2}, {2, 1, 1, *newer, 1}, {9, 1, 3, *older, 2}};
    for (size_t i = 0; i < missed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(missed[i].fileQuestion, expected[i].fileQuestion);
        EXPECT_EQ(missed[i].text, QStringLiteral("Question %1").arg(expected[i].fileQuestion));
        EXPECT_EQ(missed[i].timesMissed, expected[i].timesMissed);
        EXPECT_EQ(missed[i].timesAsked, expected[i].timesAsked);
        EXPECT_EQ(missed[i].lastMissedAttempt, expected[i].lastMissedAttempt);
        EXPECT_EQ(missed[i].questionIndex, expected[i].questionIndex);
    }
    EXPECT_EQ(store.mostMissed(QStringLiteral("A"), 1, nullptr).size(), 1u);
    EXPECT_TRUE(store.mostMissed(QStringLiteral("C"), 10, nullptr).empty());
}

// Each load deals the answers anew, and a module may move the question: still one question.
TEST_F(HistoryStoreTest, AQuestionIsMissedAsOneWhateverOrderItsAnswersWereDealtIn)
{
    const std::vector<AttemptAnswer> dealt = {{"x", true, false}, {"y", false, true}};
    AttemptQuestion moved = Question(3, false, {dealt[1], dealt[0]});
    moved.fileQuestion = 8;
    ASSERT_TRUE(store.storeAttempt(Attempt("A", 100, {Question(3, false, dealt)}), nullptr));
    const auto newer = store.storeAttempt(Attempt("A", 300, {moved}), nullptr);
    ASSERT_TRUE(store.storeAttempt(Attempt("A", 200, {Question(3, true, dealt)}), nullptr));
    ASSERT_TRUE(newer);

    const std::vector<MissedQuestion> missed = store.mostMissed(QStringLiteral("A"), 10, nullptr);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].timesMissed, 2);
    EXPECT_EQ(missed[0].timesAsked, 3);
    EXPECT_EQ(missed[0].lastMissedAttempt, *newer);
    EXPECT_EQ(missed[0].fileQuestion, 8);
}

// The counts follow each question by its content: through another order of the module, and
// another place of it in the file; a question the exam never reached counts neither way.
TEST_F(HistoryStoreTest, MissedCountsFollowTheQuestionsAsAttemptsComeAndGo)
{
    AttemptQuestion notReached = Question(4, false);
    notReached.shown = false;
    const auto first = store.storeAttempt(
        Attempt("A", 100, {Question(1, false), Question(2, true), notReached}), nullptr);
    // The module edited: question 1 is now the file's third, and the others moved up.
    AttemptQuestion moved = Question(1, false);
    moved.fileQuestion = 3;
    const auto second = store.storeAttempt(Attempt("A", 200, {moved, Question(2, false)}), nullptr);
    const auto third =
        store.storeAttempt(Attempt("A", 300, {Question(2, true), Question(4, true)}), nullptr);
    ASSERT_TRUE(first && second && third);

    const struct Expected
    {
        qint32 fileQuestion;
        int timesMissed;
        int timesAsked;
        qint64 lastMissedAttempt;
        int questionIndex;
    } missedOfThree[] = {{3, 2, 2, *second, 0}, {2, 1, 3, *second, 1}};
    const auto expectMissed = [this](const std::vector<Expected>& expected) {
        QString error;
        const std::vector<MissedQuestion> missed =
            store.mostMissed(QStringLiteral("A"), 10, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(missed.size(), expected.size());
        for (size_t i = 0; i < missed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(missed[i].fileQuestion, expected[i].fileQuestion);
            EXPECT_EQ(missed[i].timesMissed, expected[i].timesMissed);
            EXPECT_EQ(missed[i].timesAsked, expected[i].timesAsked);
            EXPECT_EQ(missed[i].lastMissedAttempt, expected[i].lastMissedAttempt);
            EXPECT_EQ(missed[i].questionIndex, expected[i].questionIndex);
        }
    };
    expectMissed({std::begin(missedOfThree), std::end(missedOfThree)});
    // One question, whatever its place: three kept, one of them twice.
    EXPECT_EQ(Rows(database, "question"), 3);

    // Its newest miss gone, a question opens the one before.
    QString error;
    ASSERT_TRUE(store.deleteAttempt(*second, &error)) << error.toStdString();
    expectMissed({{1, 1, 1, *first, 0}});
    ASSERT_TRUE(store.deleteAttempt(*first, &error)) << error.toStdString();
    expectMissed({});
    EXPECT_EQ(Rows(database, "question_tally"), 2); // 2 and 4, shown once each by the third
}

// A second attempt of the same questions adds only its own places; an edited explanation, which
// keeps the question's key, is the newest attempt's for all.
TEST_F(HistoryStoreTest, AQuestionIsKeptOnceHoweverOftenItIsAsked)
{
    AttemptRecord attempt = LargeAttempt(50);
    ASSERT_TRUE(store.storeAttempt(attempt, nullptr));
    attempt.questions[0].explanationText = "Now explained.";
    const auto again = store.storeAttempt(attempt, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(Rows(database, "question"), 50);
    EXPECT_EQ(Rows(database, "question_answer"), 50 * 3);
    EXPECT_EQ(Rows(database, "attempt_question"), 2 * 50);
    EXPECT_EQ(store.loadAttempt(*again, nullptr)->questions[0].explanationText, "Now explained.");
    EXPECT_EQ(store.mostMissed(QStringLiteral("Large"), 1, nullptr).at(0).timesAsked, 2);
}

// Many rows to a statement: an attempt of several statements' worth of every table, beside one
// kept before, with a question edited since, a new one, and one that stands twice (its later
// texts kept).
TEST_F(HistoryStoreTest, ALargeAttemptComesBackWholeWithItsNewestTexts)
{
    const AttemptRecord first = LargeAttempt(500);
    const auto firstId = store.storeAttempt(first, nullptr);
    ASSERT_TRUE(firstId);
    AttemptRecord second = first;
    second.questions[250].explanation = "Edited since.";
    second.questions.push_back(Question(501, false, {{"new", true, true}}));
    second.questions.push_back(second.questions[3]);
    second.questions.back().topic = "Asked twice";
    QString error;
    const auto id = store.storeAttempt(second, &error);
    ASSERT_TRUE(id) << error.toStdString();
    second.id = *id;
    second.questions[3].topic = "Asked twice";

    const std::optional<AttemptRecord> loaded = store.loadAttempt(*id, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    ExpectSameAttempt(*loaded, second);
    EXPECT_EQ(Rows(database, "question"), 501);
    EXPECT_EQ(Rows(database, "question_answer"), 500 * 3 + 1);
    EXPECT_EQ(Rows(database, "attempt_question"), 500 + 502);
    EXPECT_EQ(store.loadAttempt(*firstId, nullptr)->questions[250].explanation, "Edited since.");
}

// Deleting gives the file's pages back, with no vacuum of the whole file.
TEST_F(HistoryStoreTest, DeletedAttemptsGiveTheirSpaceBack)
{
    EXPECT_EQ(Select(database, QStringLiteral("PRAGMA auto_vacuum")).value(0).toInt(),
              2); // INCREMENTAL
    const auto pages = [this] {
        return Select(database, QStringLiteral("PRAGMA page_count")).value(0).toInt();
    };
    const int empty = pages();
    const auto id = store.storeAttempt(LargeAttempt(2000), nullptr);
    ASSERT_TRUE(id);
    EXPECT_GT(pages(), empty + 400);
    ASSERT_TRUE(store.deleteAttempt(*id, nullptr));
    EXPECT_LE(pages(), empty + 10);
    EXPECT_EQ(Select(database, QStringLiteral("PRAGMA freelist_count")).value(0).toInt(), 0);
}

TEST_F(HistoryStoreTest, AStoreThatFailsHalfwayLeavesNothing)
{
    // Refuses the last answer of the last question, once everything else is in.
    QSqlQuery refuse(QSqlDatabase::database(database.connectionName(), false));
    ASSERT_TRUE(refuse.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON question_answer WHEN NEW.text = 'answer 15'"
        " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
    QString error;
    EXPECT_FALSE(store.storeAttempt(OddAttempt(), &error));
    EXPECT_EQ(
        error,
        QStringLiteral("The history file %1 cannot be written: refused by the test.").arg(path));
    expectNothingStored();

    ASSERT_TRUE(refuse.exec(QStringLiteral("DROP TRIGGER refuse")));
    EXPECT_TRUE(store.storeAttempt(OddAttempt(), &error)) << error.toStdString();
}

TEST_F(HistoryStoreTest, AFullDiskLeavesNothingHalfStored)
{
    const AttemptRecord large = LargeAttempt(2000);
    QString error;
    {
        const FileSizeLimit full(LargestHistoryFile(path) + 64 * 1024);
        EXPECT_FALSE(store.storeAttempt(large, &error));
    }
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("The history file %1 cannot be written: ").arg(path)))
        << error.toStdString();
    expectNothingStored();
    EXPECT_TRUE(store.storeAttempt(large, &error)) << error.toStdString();
}

TEST_F(HistoryStoreTest, AReadOnlyFileRefusesNewAttempts)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only files";
    }
    HistoryDatabase readOnly(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    QString error;
    EXPECT_FALSE(HistoryStore(readOnly).storeAttempt(OddAttempt(), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The history file %1 cannot be ").arg(path)))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("readonly"))) << error.toStdString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(HistoryStoreTest, AHistoryThatCannotBeOpenedSaysWhyOnEveryCall)
{
    WriteFileBytes(folder.filePath(QStringLiteral("plain")), "not a folder");
    HistoryDatabase nowhere(folder.filePath(QStringLiteral("plain/history.sqlite")));
    HistoryStore lost(nowhere);
    QString expected;
    EXPECT_FALSE(nowhere.open(&expected));
    ASSERT_FALSE(expected.isEmpty());

    QString error;
    EXPECT_FALSE(lost.storeAttempt(OddAttempt(), &error));
    EXPECT_EQ(error, expected);
    error.clear();
    EXPECT_TRUE(lost.attempts(&error).empty());
    EXPECT_EQ(error, expected);
    EXPECT_FALSE(lost.hasAttempts());
    error.clear();
    EXPECT_FALSE(lost.deleteExam(QStringLiteral("A"), &error));
    EXPECT_EQ(error, expected);
}

} // namespace

namespace {

constexpr std::int64_t Day = MsPerDay;
// Local noon, so that the calendar's days are the same in any time zone.
const std::int64_t Noon = QDateTime(QDate(2026, 6, 19), QTime(12, 0)).toMSecsSinceEpoch();

void ExpectMemory(const std::optional<QuestionMemory>& got, const QuestionMemory& want)
{
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->state.stability, want.state.stability);
    EXPECT_DOUBLE_EQ(got->state.difficulty, want.state.difficulty);
    EXPECT_EQ(got->lastReviewMs, want.lastReviewMs);
    EXPECT_EQ(got->reviews, want.reviews);
}

} // namespace

// Each shown question is reviewed at its attempt's end, by its content: the same question in
// another exam's module, or with its answers in another order, shares its memory; one the exam
// never reached is not reviewed.
TEST_F(HistoryStoreTest, StoringAnAttemptReviewsTheQuestionsItShowed)
{
    AttemptQuestion unreached = Question(3, false);
    unreached.shown = false;
    // Its answers shuffled otherwise by the next load.
    const AttemptQuestion shuffled = Question(4, true, {{"a", true, false}, {"b"}});
    const AttemptQuestion reshuffled = Question(4, true, {{"b"}, {"a", true, false}});
    ASSERT_TRUE(store.storeAttempt(
        Attempt("Net", Noon, {Question(1, false), Question(2, true), unreached, shuffled}),
        nullptr));
    ASSERT_TRUE(store.storeAttempt(
        Attempt("Net", Noon + 2 * 3'600'000, {Question(1, true), reshuffled}), nullptr));
    ASSERT_TRUE(
        store.storeAttempt(Attempt("Other", Noon + 10 * Day, {Question(1, true)}), nullptr));

    const QuestionMemory once = Reviewed(std::nullopt, Noon, Rating::Again);
    const QuestionMemory sameDay = Reviewed(once, Noon + 2 * 3'600'000, Rating::Good);
    QString error;
    ExpectMemory(store.memoryOf(MemoryKey(Question(1, true)), &error),
                 Reviewed(sameDay, Noon + 10 * Day, Rating::Good));
    ExpectMemory(store.memoryOf(MemoryKey(Question(2, true)), &error),
                 Reviewed(std::nullopt, Noon, Rating::Good));
    ExpectMemory(
        store.memoryOf(MemoryKey(reshuffled), &error),
        Reviewed(Reviewed(std::nullopt, Noon, Rating::Good), Noon + 2 * 3'600'000, Rating::Good));
    EXPECT_FALSE(store.memoryOf(MemoryKey(unreached), &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const auto all = store.memories(&error);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3U);
}

// Question 2 (right once) is due 2.3 days on; question 1 (wrong) within the day; question 3
// (right, then right again a week on) weeks later.
TEST_F(HistoryStoreTest, DueCountsFollowTheCalendar)
{
    ASSERT_TRUE(store.storeAttempt(Attempt("Net", Noon - 7 * Day, {Question(3, true)}), nullptr));
    ASSERT_TRUE(store.storeAttempt(
        Attempt("Net", Noon, {Question(1, false), Question(2, true), Question(3, true)}), nullptr));
    const struct
    {
        std::int64_t nowMs;
        int today;
        int nextSevenDays;
    } cases[] = {{Noon, 1, 1}, {Noon + 3 * Day, 2, 0}, {Noon + 60 * Day, 3, 0}};
    for (const auto& c : cases) {
        QString error;
        const DueCounts counts = store.dueCounts(QStringLiteral("Net"), c.nowMs, 0.9, &error);
        EXPECT_EQ(counts.today, c.today) << c.nowMs;
        EXPECT_EQ(counts.nextSevenDays, c.nextSevenDays) << c.nowMs;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    EXPECT_EQ(store.dueCounts(QStringLiteral("Other"), Noon, 0.9, nullptr).today, 0);
}

TEST_F(HistoryStoreTest, AQuestionsMemoryGoesWithItsLastAttempt)
{
    const auto first = store.storeAttempt(Attempt("Net", Noon, {Question(1, true)}), nullptr);
    const auto second = store.storeAttempt(
        Attempt("Net", Noon + Day, {Question(1, false), Question(2, true)}), nullptr);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(store.deleteAttempt(*first, nullptr));
    EXPECT_TRUE(store.memoryOf(QuestionKey(Question(1, true)), nullptr));
    ASSERT_TRUE(store.deleteAttempt(*second, nullptr));
    EXPECT_EQ(Rows(database, "question_memory"), 0);
}
