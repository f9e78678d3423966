/*
 * Checks how the question on screen is marked. Each test fills an ExamState by hand with the
 * matrices first, then the verdicts and the current question, calls MarkIt and reads the verdict
 * back from ResultByQuestion. The verdict is 1 when chosen and correct slots agree over the
 * answers shown, and 0 otherwise.
 */
#include "exam/Marking.h"

#include <gtest/gtest.h>

namespace {

AnswerSlotRow Slots(std::initializer_list<int> set)
{
    // Starts with every slot false. The index is not checked here, so callers must stay inside the
    // row.
    AnswerSlotRow row{};
    for (const int slot : set) {
        row[slot] = true;
    }
    return row;
}

} // namespace

TEST(MarkIt, CorrectOnlyWhenEveryComparedSlotAgrees)
{
    const struct
    {
        const char* name;
        // Only slots below this count are compared. With 2 answers, slots 0 and 1 agree and the
        // choice in slot 5 is ignored; with 0 answers nothing can disagree, so the verdict is 1.
        // With 17 the verdict is 0 although the slots match.
        int answers;
        AnswerSlotRow correct;
        AnswerSlotRow chosen;
        int verdict;
    } cases[] = {
        {"single answer, nothing chosen", 4, Slots({1}), Slots({}), 0},
        {"single answer, right one", 4, Slots({1}), Slots({1}), 1},
        {"single answer, wrong one", 4, Slots({1}), Slots({2}), 0},
        {"all correct plus a wrong one", 4, Slots({0, 2}), Slots({0, 2, 3}), 0},
        {"some of the correct ones", 4, Slots({0, 2}), Slots({2}), 0},
        {"no correct answer, nothing chosen", 3, Slots({}), Slots({}), 1},
        {"no answers", 0, Slots({}), Slots({}), 1},
        {"choice beyond the answers is not compared", 2, Slots({0}), Slots({0, 5}), 1},
        {"sixteen answers", 16, Slots({15}), Slots({15}), 1},
        {"seventeen answers are never correct", 17, Slots({15}), Slots({15}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExamState state;
        CreateAnswerMatrices(state, 3);
        // 7 is neither verdict, so it shows that the middle entry was written and its neighbours
        // were not.
        state.ResultByQuestion.assign(3, 7);
        state.CurrentQuestion = 1;
        state.CurrentAnswerCount = static_cast<std::int16_t>(c.answers);
        state.CorrectMatrix[1] = c.correct;
        state.SelectionMatrix[1] = c.chosen;
        MarkIt(state);
        EXPECT_EQ(state.ResultByQuestion[1], c.verdict);
        EXPECT_EQ(state.ResultByQuestion[0], 7);
        EXPECT_EQ(state.ResultByQuestion[2], 7);
    }
}

TEST(MarkIt, RemarkingReplacesTheVerdict)
{
    ExamState state;
    CreateAnswerMatrices(state, 1);
    state.ResultByQuestion.assign(1, 0);
    state.CurrentAnswerCount = 2;
    state.CorrectMatrix[0] = Slots({0});
    state.SelectionMatrix[0] = Slots({0});
    MarkIt(state);
    // The second call must store 1 again; a verdict that was added up would now be 2.
    MarkIt(state);
    EXPECT_EQ(state.ResultByQuestion[0], 1);
    state.SelectionMatrix[0] = Slots({1});
    MarkIt(state);
    EXPECT_EQ(state.ResultByQuestion[0], 0);
}

TEST(MarkIt, StoresNothingWithoutAnEntry)
{
    ExamState state;
    CreateAnswerMatrices(state, 2);
    // Two questions but only one verdict entry, so the current question, 1, lies past the end.
    // MarkIt must neither write there nor lengthen the list.
    state.ResultByQuestion.assign(1, 0);
    state.CurrentQuestion = 1;
    MarkIt(state);
    EXPECT_EQ(state.ResultByQuestion.size(), 1u);
}
