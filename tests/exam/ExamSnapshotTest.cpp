/*
 * Checks that a running exam can be saved and put back into a freshly loaded module, and that a
 * loaded table can be cut down to a chosen list of questions. The module is built in memory and
 * loaded with one fixed seed, so two loads give the same table and a resumed state can be compared
 * with the running one. The usual path is Running, SnapshotExam, a second Loaded state,
 * RestoreExam and then ExpectSameExam. RestoreExam needs the module loaded beforehand with the
 * seed that the snapshot holds. The refusal tests also check that the state stays as the load left
 * it.
 */
#include "exam/ExamSnapshot.h"

#include "core/ModuleLoader.h"
#include "exam/AnswerIndex.h"
#include "tests/core/ModuleFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t Seed = 0xFEED'FACE'CAFE'BEEFu;

// Six questions of two or three answers each.
const std::string& SixQuestions()
{
    // Static, so the lines are scrambled on the first call only and the returned reference stays
    // valid from test to test.
    static const std::string bytes = Scramble({
        "**~NSix questions",
        "!!~QFirst?~M0~E~W~A~C",
        "+1a",
        "1b",
        "!!~QSecond?~M1~E~W~A~C",
        "+2a",
        "+2b",
        "2c",
        "!!~QThird?~M0~E~W~A~C",
        "3a",
        "+3b",
        "!!~QFourth?~M0~E~W~A~C",
        "+4a",
        "4b",
        "4c",
        "!!~QFifth?~M0~E~W~A~C",
        "5a",
        "+5b",
        "!!~QSixth?~M1~E~W~A~C",
        "+6a",
        "6b",
        "/**",
    });
    return bytes;
}

ExamState Loaded(std::uint64_t seed = Seed)
{
    ExamState state;
    // The module comes as bytes without a file, so the path that SnapshotExam is to record is set
    // by hand.
    state.ModulePath = "/modules/six.prx";
    EXPECT_EQ(LoadModuleBytes(SixQuestions(), state, seed).outcome, LoadOutcome::Loaded);
    return state;
}

// The exam of the first four questions, some answered, the third on screen.
ExamState Running()
{
    ExamState state = Loaded();
    state.QuestionCount = 4;
    // Must come before the writes below: it makes one row per question, and they reach as far as
    // row 3.
    CreateAnswerMatrices(state, 4);
    state.ResultByQuestion = {1, 0, 0, 1};
    state.SelectionMatrix[0][1] = true;
    state.SelectionMatrix[3][0] = true;
    state.SelectionMatrix[3][2] = true;
    state.CurrentQuestion = 2;
    return state;
}

std::vector<std::string> Numbers(const ExamState& state)
{
    std::vector<std::string> numbers;
    // Stops at QuestionCount and not at the end of the table, so rows beyond the exam do not
    // count.
    for (int q = 0; q < state.QuestionCount; ++q) {
        numbers.emplace_back(state.QuestionTable[static_cast<size_t>(q)].number);
    }
    return numbers;
}

// The answer texts of each question of the exam, in slot order.
std::vector<std::vector<std::string>> Answers(const ExamState& state)
{
    const AnswerIndex index(state.AnswerTable, state.AnswerLineCount);
    std::vector<std::vector<std::string>> answers;
    for (int q = 0; q < state.QuestionCount; ++q) {
        auto& texts = answers.emplace_back();
        // Rows are found by the question's number, not by its position, so each list belongs to
        // its question whatever the table's order.
        for (const std::int32_t row :
             index.rowsOf(state.QuestionTable[static_cast<size_t>(q)].number)) {
            texts.emplace_back(state.AnswerTable[static_cast<size_t>(row)].text);
        }
    }
    return answers;
}

// Every check is an EXPECT, so one mismatch does not hide the next. CorrectMatrix and table rows
// past QuestionCount are not compared.
void ExpectSameExam(const ExamState& got, const ExamState& want)
{
    EXPECT_EQ(got.QuestionCount, want.QuestionCount);
    EXPECT_EQ(Numbers(got), Numbers(want));
    EXPECT_EQ(Answers(got), Answers(want));
    EXPECT_EQ(got.SelectionMatrix, want.SelectionMatrix);
    EXPECT_EQ(got.ResultByQuestion, want.ResultByQuestion);
    EXPECT_EQ(got.CurrentQuestion, want.CurrentQuestion);
}

} // namespace

TEST(ExamSnapshot, TheRunningExamIsPutBackExactly)
{
    const ExamState running = Running();
    const ExamSnapshot snapshot = SnapshotExam(running, "hash", 1234, 0);
    EXPECT_EQ(snapshot.modulePath, "/modules/six.prx");
    EXPECT_EQ(snapshot.moduleHash, "hash");
    EXPECT_EQ(snapshot.examName, "Six questions");
    EXPECT_EQ(snapshot.seed, Seed);
    EXPECT_EQ(snapshot.startedMs, 1234);
    ASSERT_EQ(snapshot.questionNumbers.size(), 4u);
    for (size_t q = 0; q < 4; ++q) {
        // The snapshot holds the numbers as integers and the table holds them as text.
        EXPECT_EQ(std::to_string(snapshot.questionNumbers[q]), running.QuestionTable[q].number);
    }

    ExamState resumed = Loaded();
    ASSERT_TRUE(RestoreExam(snapshot, resumed));
    ExpectSameExam(resumed, running);
    // Correct answers are filled as each question is shown again.
    EXPECT_EQ(resumed.CorrectMatrix, std::vector<AnswerSlotRow>(4, AnswerSlotRow{}));
}

TEST(ExamSnapshot, AnExamWhosePageHasNotBegunHasEveryChoiceOpen)
{
    ExamState state = Loaded();
    state.QuestionCount = 3;
    // With three questions set and both lists empty, the snapshot has to supply the three blank
    // rows and three zero verdicts itself.
    state.SelectionMatrix.clear();
    state.ResultByQuestion.clear();
    const ExamSnapshot snapshot = SnapshotExam(state, "", 0, 0);
    EXPECT_EQ(snapshot.questionNumbers.size(), 3u);
    EXPECT_EQ(snapshot.selections, std::vector<AnswerSlotRow>(3, AnswerSlotRow{}));
    EXPECT_EQ(snapshot.results, std::vector<std::int16_t>(3, 0));
}

TEST(ExamSnapshot, ASnapshotThatDoesNotFitRestoresNothing)
{
    const ExamSnapshot good = SnapshotExam(Running(), "", 0, 0);
    // Each case spoils a fresh copy of a good snapshot of four questions, whose positions run from
    // 0 to 3. So 4 is the first position past the end, and 7 is a number that a module of six
    // questions cannot have.
    const struct
    {
        const char* name;
        void (*spoil)(ExamSnapshot&);
    } cases[] = {
        {"another seed", [](ExamSnapshot& s) { s.seed ^= 1; }},
        {"a choice too few", [](ExamSnapshot& s) { s.selections.pop_back(); }},
        {"a verdict too many", [](ExamSnapshot& s) { s.results.push_back(0); }},
        {"no question on screen", [](ExamSnapshot& s) { s.currentQuestion = -1; }},
        {"the question on screen past the end", [](ExamSnapshot& s) { s.currentQuestion = 4; }},
        {"a question the module lacks", [](ExamSnapshot& s) { s.questionNumbers[1] = 7; }},
        {"a question twice", [](ExamSnapshot& s) { s.questionNumbers[3] = s.questionNumbers[0]; }},
        {"no questions",
         [](ExamSnapshot& s) {
             // All three lists are emptied together, so their lengths still agree.
             s.questionNumbers.clear();
             s.selections.clear();
             s.results.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExamSnapshot snapshot = good;
        c.spoil(snapshot);
        ExamState state = Loaded();
        EXPECT_FALSE(RestoreExam(snapshot, state));
        ExpectSameExam(state, Loaded());
        // ExpectSameExam looks at the first QuestionCount rows only, so the size of the whole
        // table is checked apart.
        EXPECT_EQ(state.QuestionTable.size(), 6u);
    }
}

TEST(ChooseQuestions, TheExamIsExactlyTheQuestionsNamedInTheirOrder)
{
    ExamState state = Loaded();
    // The order asked for replaces the order of the load, the other three questions leave the
    // table, and the count and both matrices shrink to three.
    ASSERT_TRUE(ChooseQuestions(state, {5, 1, 3}));
    EXPECT_EQ(state.QuestionTable.size(), 3u);
    EXPECT_EQ(Numbers(state), (std::vector<std::string>{"5", "1", "3"}));
    EXPECT_EQ(state.QuestionTable[0].text, "Fifth?");
    EXPECT_EQ(state.QuestionCount, 3);
    EXPECT_EQ(state.SelectionMatrix, std::vector<AnswerSlotRow>(3, AnswerSlotRow{}));
    EXPECT_EQ(state.CorrectMatrix, std::vector<AnswerSlotRow>(3, AnswerSlotRow{}));
}

TEST(ChooseQuestions, NumbersThatNameNoSingleQuestionChangeNothing)
{
    // In turn: nothing, a repeated number, a good number beside one past the six, zero and a
    // negative. One bad number refuses the whole list.
    const std::vector<std::int32_t> cases[] = {{}, {2, 2}, {1, 7}, {0}, {-3}};
    for (const auto& numbers : cases) {
        SCOPED_TRACE(testing::PrintToString(numbers));
        ExamState state = Loaded();
        EXPECT_FALSE(ChooseQuestions(state, numbers));
        EXPECT_EQ(state.QuestionTable.size(), 6u);
        EXPECT_EQ(state.QuestionCount, 6);
        EXPECT_EQ(Numbers(state), Numbers(Loaded()));
    }
}

TEST(ExamSnapshot, ThePassMarkChosenComesBackWithTheExam)
{
    ExamState running = Running();
    running.ExamPassMark = 70;
    const ExamSnapshot snapshot = SnapshotExam(running, "hash", 1234, 0);
    EXPECT_EQ(snapshot.passMark, 70);
    // A fresh load, so the 70 found at the end can only have come from the snapshot.
    ExamState resumed = Loaded();
    ASSERT_TRUE(RestoreExam(snapshot, resumed));
    EXPECT_EQ(resumed.ExamPassMark, 70);
}
