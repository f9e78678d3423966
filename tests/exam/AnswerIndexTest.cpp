/*
 * The tests check that an index over the answer table gives a question number its row positions in
 * table order. Rows copies what the index returns into a vector, so that it can be compared and
 * outlives an index made on the spot. The count given to the index limits which rows take part.
 */
#include "exam/AnswerIndex.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::int32_t> Rows(const AnswerIndex& index, const std::string& number)
{
    const auto rows = index.rowsOf(number);
    return {rows.begin(), rows.end()};
}

} // namespace

TEST(AnswerIndex, EachQuestionGetsItsRowsInTableOrder)
{
    // Rows of different questions are mixed, and "1" stands beside "10", so matching by prefix
    // would show.
    const std::vector<AnswerRow> answers{
        {"2", "b1", "0"}, {"1", "a1", "1"},  {"0", "stray", "0"}, {"2", "b2", "1"},
        {"1", "a2", "0"}, {"10", "j1", "0"}, {"2", "b3", "0"},
    };
    const AnswerIndex index(answers, static_cast<std::int32_t>(answers.size()));
    EXPECT_EQ(Rows(index, "1"), (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(Rows(index, "2"), (std::vector<std::int32_t>{0, 3, 6}));
    EXPECT_EQ(Rows(index, "10"), (std::vector<std::int32_t>{5}));
    // Numbers match as text, exactly.
    EXPECT_TRUE(Rows(index, "01").empty());
    EXPECT_TRUE(Rows(index, "3").empty());
}

TEST(AnswerIndex, OnlyTheCountedRowsTakePart)
{
    // A count of 2 leaves out the third row, 9 is cut to the three there are, and -1 takes none.
    const std::vector<AnswerRow> answers{{"1", "a", "1"}, {"1", "b", "0"}, {"1", "c", "0"}};
    EXPECT_EQ(Rows(AnswerIndex(answers, 2), "1"), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Rows(AnswerIndex(answers, 9), "1"), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(Rows(AnswerIndex(answers, -1), "1").empty());
}
