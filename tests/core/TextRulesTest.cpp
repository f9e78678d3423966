/*
 * Tables of inputs and expected results pin down how text becomes a number, how halves are rounded
 * and how a question's mode text is judged. The loops stream the input into the failure message,
 * so that a bad row can be found. Both mode functions are asked about the same rows because they
 * can disagree: "2" counts as true yet is not multiple-answer.
 */
#include "core/TextRules.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(ReadNumber, ReadsPlainDecimals)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {{"0", 0},         {"35", 35},          {"05", 5},    {"3.", 3},    {"3.5", 3.5},
                 {".5", 0.5},      {"-2", -2},          {"+7", 7},    {" 12 ", 12}, {"1e3", 1000},
                 {"2.5E-1", 0.25}, {"1e999", HUGE_VAL}, {"1e-999", 0}};
    for (const auto& c : cases) {
        const std::optional<double> value = ReadNumber(c.text);
        // An empty optional ends the test here, before the next line would dereference it.
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(ReadNumber, RefusesWhatIsNoNumber)
{
    for (const char* text : {"", " ", "-", "+", ".", "a", "3a", "1,000", "0x10", "inf", "nan", "1e",
                             "1e+", "1.2.3", "- 3", "3 4"}) {
        EXPECT_FALSE(ReadNumber(text)) << '"' << text << '"';
    }
}

TEST(RoundHalfEven, RoundsHalvesToTheEvenNeighbour)
{
    // A result of -0.0 for -0.5 would pass too, since it compares equal to 0.
    const double cases[][2] = {{0.5, 0}, {1.5, 2},  {2.5, 2},   {3.5, 4},
                               {7.6, 8}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c[0]), c[1]) << c[0];
    }
}

TEST(AnswerMode, MultipleAnswerWhenOneOrNoNumber)
{
    // Mode text that is no number is multiple-answer, even "False", which does not count as true.
    const struct
    {
        const char* mode;
        bool multiple;
        bool countsAsTrue;
    } cases[] = {
        {"1", true, true},    {"1.0", true, true},  {" 1", true, true},     {"0", false, false},
        {"2", false, true},   {"-1", false, true},  {"", true, true},       {"x", true, true},
        {"True", true, true}, {"tRUE", true, true}, {"False", true, false}, {"FALSE", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMultipleAnswer(c.mode), c.multiple) << '"' << c.mode << '"';
        EXPECT_EQ(ModeCountsAsTrue(c.mode), c.countsAsTrue) << '"' << c.mode << '"';
    }
}
