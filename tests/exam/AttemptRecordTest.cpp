/*
 * Builds exam states by hand, turns them into attempt records and checks that a record repeats
 * what was shown, chosen and marked. RecordAttempt reads the state through an AnswerIndex, which
 * gathers the scattered answer rows of a question into its slots, so the index has to be built
 * over the same table and line count. Two kinds of key identify a question by its content:
 * QuestionKey changes with the order of the answers, MemoryKey does not. ModuleMemoryKeys computes
 * the latter from the module's tables, and the last test ties its keys to those taken from a
 * record.
 */
#include "exam/AttemptRecord.h"

#include <gtest/gtest.h>

namespace {

// Three questions in table order 3, 1, 2, of which the exam takes the first two. Answer rows are
// spread over the table as a shuffle leaves them; one stands before the first question line.
ExamState MarkedExam()
{
    ExamState state;
    // Neither \xff nor \x80 is valid UTF-8 standing alone, so the later comparisons of path and
    // name hold only if the raw bytes reach the record without a lossy text conversion.
    state.ModulePath = "/modules/\xff net.prx";
    state.ExamName = "Networking \x80";
    state.QuestionTable = {
        {"3", "Which three?", "1", "three.gif", "http://www.proctora.example/3", "Ann", "Checked"},
        {"1", "Which one?", "0", "", "", "", ""},
        {"2", "Not in the exam", "0", "", "", "", ""},
    };
    // Question 3 owns rows 1, 3 and 6, and question 1 owns rows 0 and 5; their slots follow that
    // row order. The row numbered 0 matches no question line.
    state.AnswerTable = {
        {"1", "one: right", "1"},    {"3", "three: first", "0"}, {"0", "stray", "1"},
        {"3", "three: second", "1"}, {"2", "two", "1"},          {"1", "one: wrong", "0"},
        {"3", "three: third", "1"},
    };
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    state.QuestionCount = 2;
    CreateAnswerMatrices(state, 2); // CorrectMatrix stays empty: question 1 was never shown
    // The first subscript is the question's place in the table, not its file number, and the
    // second is the answer slot: [0][1] is "three: second".
    state.SelectionMatrix[0][1] = true;
    state.SelectionMatrix[0][2] = true;
    state.SelectionMatrix[1][0] = true;
    // Question 3 is marked wrong although its two chosen slots are exactly its right answers. The
    // record must therefore take its verdict from here; one that compared the choices again would
    // call the question right.
    state.ResultByQuestion = {0, 1};
    return state;
}

} // namespace

TEST(RecordAttempt, TheExamAsItWasShownChosenAndMarked)
{
    ExamState state = MarkedExam();
    state.TimeLimit = 30;
    // One right verdict out of two questions gives the 50 percent expected below.
    const ExamScore score = ScoreExam(state.ResultByQuestion, state.QuestionCount);
    // The time taken, 59000, differs on purpose from 61000 - 1000 = 60000: a record that worked it
    // out from the start and end stamps would fail the check below.
    const AttemptRecord attempt =
        RecordAttempt(state, AnswerIndex(state.AnswerTable, state.AnswerLineCount), score,
                      std::string(64, 'f'), 1000, 61000, 59000);

    EXPECT_EQ(attempt.id, 0);
    EXPECT_EQ(attempt.timeLimit, 30);
    EXPECT_EQ(attempt.timeTakenMs, 59000);
    EXPECT_EQ(attempt.modulePath, state.ModulePath);
    EXPECT_EQ(attempt.examName, state.ExamName);
    EXPECT_EQ(attempt.moduleHash, std::string(64, 'f'));
    EXPECT_EQ(attempt.startedMs, 1000);
    EXPECT_EQ(attempt.endedMs, 61000);
    EXPECT_EQ(attempt.score.text, score.text);
    EXPECT_EQ(attempt.score.percent, 50);
    ASSERT_EQ(attempt.questions.size(), 2u);

    const AttemptQuestion& three = attempt.questions[0];
    EXPECT_EQ(three.fileQuestion, 3);
    EXPECT_EQ(three.text, "Which three?");
    EXPECT_EQ(three.mode, "1");
    EXPECT_EQ(three.exhibit, "three.gif");
    EXPECT_EQ(three.explanation, "http://www.proctora.example/3");
    EXPECT_EQ(three.author, "Ann");
    EXPECT_EQ(three.comment, "Checked");
    EXPECT_FALSE(three.right);
    const struct
    {
        const char* text;
        bool correct;
        bool chosen;
    } threeAnswers[] = {{"three: first", false, false},
                        {"three: second", true, true},
                        {"three: third", true, true}};
    ASSERT_EQ(three.answers.size(), 3u);
    for (size_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(three.answers[slot].text, threeAnswers[slot].text);
        EXPECT_EQ(three.answers[slot].correct, threeAnswers[slot].correct);
        EXPECT_EQ(three.answers[slot].chosen, threeAnswers[slot].chosen);
    }

    const AttemptQuestion& one = attempt.questions[1];
    EXPECT_EQ(one.fileQuestion, 1);
    EXPECT_TRUE(one.right);
    // Rows 0 and 5 of the answer table lie apart but land in slots 0 and 1, without the rows of
    // other questions between them.
    ASSERT_EQ(one.answers.size(), 2u);
    EXPECT_EQ(one.answers[0].text, "one: right");
    EXPECT_TRUE(one.answers[0].correct && one.answers[0].chosen);
    EXPECT_EQ(one.answers[1].text, "one: wrong");
    EXPECT_FALSE(one.answers[1].correct || one.answers[1].chosen);

    // The first is where the exam was, the second was answered right: both were shown.
    EXPECT_TRUE(three.shown && one.shown);
    // SHA-256 of the lengths and bytes of "Which one?" and "0", the count 2, and each answer's
    // length, bytes and flag.
    EXPECT_EQ(one.key, "874453a105f1f9c55f0cdaa8507a1510a131b771bd4a422e3e9f3a71e038b4a2");
    // The key kept in the record can be computed again from the finished record alone.
    EXPECT_EQ(three.key, QuestionKey(three));
}

TEST(RecordAttempt, AQuestionTheExamNeverReachedWasNotShown)
{
    ExamState state = MarkedExam();
    state.QuestionCount = 3;
    // MarkedExam sized the matrices for two questions; they are made anew for three so that row 2
    // exists when it is written below.
    CreateAnswerMatrices(state, 3);
    // With no right verdict anywhere, a question can count as shown here only by being the current
    // one or by having a mark in CorrectMatrix. Question 1 has neither.
    state.ResultByQuestion = {0, 0, 0};
    state.CurrentQuestion = 0;
    state.CorrectMatrix[2][0] = true; // the page showed it, and the user went back
    const AttemptRecord attempt = RecordAttempt(
        state, AnswerIndex(state.AnswerTable, state.AnswerLineCount), {}, "", 0, 0, 0);
    ASSERT_EQ(attempt.questions.size(), 3u);
    EXPECT_TRUE(attempt.questions[0].shown);
    EXPECT_FALSE(attempt.questions[1].shown);
    EXPECT_TRUE(attempt.questions[2].shown);
}

// The key is the question's content: the same in any place of any module, another for any
// change of it, and never the same for texts that only split differently.
TEST(QuestionKey, ChangesWithTheContentAndNothingElse)
{
    AttemptQuestion base;
    base.text = "ab";
    base.mode = "0";
    base.answers = {{"x", true, false}, {"y", false, false}};
    const std::string key = QuestionKey(base);
    EXPECT_EQ(key.size(), 64u);

    // The fields changed here lie outside the key: the place in the module, the verdict, the
    // user's choice and the explanation. An edited explanation thus leaves the question
    // recognisable.
    AttemptQuestion elsewhere = base;
    elsewhere.fileQuestion = 9;
    elsewhere.right = true;
    elsewhere.answers[1].chosen = true;
    elsewhere.explanation = "http://www.proctora.example/edited";
    elsewhere.explanationText = "Edited.";
    EXPECT_EQ(QuestionKey(elsewhere), key);

    // The two split cases keep the joined text the same: "ab" + "0" and "a" + "b0" both read
    // "ab0", and "x" + "y" reads like "xy" + "". Only the lengths hashed before the texts tell
    // them apart.
    const struct
    {
        const char* change;
        void (*apply)(AttemptQuestion&);
    } changes[] = {
        {"text", [](AttemptQuestion& q) { q.text = "ab "; }},
        {"mode", [](AttemptQuestion& q) { q.mode = "1"; }},
        {"text into mode", [](AttemptQuestion& q) { q.text = "a", q.mode = "b0"; }},
        {"answer text", [](AttemptQuestion& q) { q.answers[0].text = "X"; }},
        {"answer split",
         [](AttemptQuestion& q) { q.answers[0].text = "xy", q.answers[1].text = ""; }},
        {"correct flag", [](AttemptQuestion& q) { q.answers[1].correct = true; }},
        {"answer order", [](AttemptQuestion& q) { std::swap(q.answers[0], q.answers[1]); }},
        {"answer left out", [](AttemptQuestion& q) { q.answers.pop_back(); }},
    };
    for (const auto& change : changes) {
        // Each change starts from a fresh copy, so a key that differs is due to that one change
        // and not to an earlier one.
        AttemptQuestion changed = base;
        change.apply(changed);
        EXPECT_NE(QuestionKey(changed), key) << change.change;
    }
}

TEST(RecordAttempt, AQuestionKeepsNoMoreAnswersThanItHasSlots)
{
    ExamState state;
    state.QuestionTable = {{"1", "Many", "1", "", "", "", ""}};
    std::vector<std::string> texts;
    // The loop runs one past the slots on purpose: with 16 slots it makes "answer 0" to "answer
    // 16", and the last has no slot to go to.
    for (int k = 0; k <= AnswerSlots; ++k) {
        texts.push_back("answer " + std::to_string(k));
    }
    for (const std::string& text : texts) {
        state.AnswerTable.push_back({"1", text, "1"});
    }
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    state.QuestionCount = 1;
    CreateAnswerMatrices(state, 1);
    // The choice sits in the last slot, so an off-by-one in the cut would lose either its text or
    // its mark.
    state.SelectionMatrix[0][AnswerSlots - 1] = true;
    state.ResultByQuestion = {0};

    const AttemptRecord attempt = RecordAttempt(
        state, AnswerIndex(state.AnswerTable, state.AnswerLineCount), {}, "", 0, 0, 0);
    ASSERT_EQ(attempt.questions.size(), 1u);
    ASSERT_EQ(attempt.questions[0].answers.size(), static_cast<size_t>(AnswerSlots));
    EXPECT_EQ(attempt.questions[0].answers.back().text, "answer 15");
    EXPECT_TRUE(attempt.questions[0].answers.back().chosen);
}

TEST(MissedQuestions, TheWrongOnesInTheOrderShown)
{
    AttemptRecord attempt;
    // The file numbers are neither rising nor falling, so a result that had been sorted could not
    // pass for the order shown.
    const std::pair<std::int32_t, bool> shown[] = {{8, false}, {3, true}, {12, false}, {1, false}};
    for (const auto& [number, right] : shown) {
        AttemptQuestion question;
        question.fileQuestion = number;
        question.right = right;
        attempt.questions.push_back(question);
    }
    EXPECT_EQ(MissedQuestions(attempt), (std::vector<std::int32_t>{8, 12, 1}));
    attempt.questions.clear();
    EXPECT_TRUE(MissedQuestions(attempt).empty());
}

// The memory key is the content whatever order a load shuffled the answers into: the key the
// module gives a question before the exam is the one its attempt's record gives it after.
TEST(MemoryKey, FollowsTheQuestionThroughAnyShuffleOfItsAnswers)
{
    ExamState state = MarkedExam();
    const AnswerIndex index(state.AnswerTable, state.AnswerLineCount);
    const std::vector<std::string> keys = ModuleMemoryKeys(state, index);
    const AttemptRecord attempt = RecordAttempt(state, index, {}, "", 0, 0, 0);
    // There is a key for each question of the module, including the third, which the exam leaves
    // out. Keys stand in table order, so keys[0] belongs to the record's first question.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], MemoryKey(attempt.questions[0]));
    EXPECT_EQ(keys[1], MemoryKey(attempt.questions[1]));

    // Both swapped rows belong to question 3, so the rows each question owns stay the same and the
    // index built before the swap can be used again below.
    std::swap(state.AnswerTable[1], state.AnswerTable[6]); // question 3's first and third
    const std::vector<std::string> reshuffled =
        ModuleMemoryKeys(state, AnswerIndex(state.AnswerTable, state.AnswerLineCount));
    EXPECT_EQ(reshuffled, keys);
    // The same reshuffle does change the QuestionKey, which keeps the order in which the answers
    // were shown.
    EXPECT_NE(QuestionKey(RecordAttempt(state, index, {}, "", 0, 0, 0).questions[0]),
              QuestionKey(attempt.questions[0]));

    // Ignoring the order must not mean ignoring the content: turning one correct flag over has to
    // give another memory key.
    AttemptQuestion changed = attempt.questions[0];
    changed.answers[0].correct = !changed.answers[0].correct;
    EXPECT_NE(MemoryKey(changed), keys[0]);
    EXPECT_NE(keys[0], keys[1]);
}
