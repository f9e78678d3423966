/*
 * Checks the sentence that sums up unanswered and flagged questions, the status words of one
 * question and the cut after a text's first line, each against fixed English strings.
 */
#include "exam/OverviewText.h"

#include <gtest/gtest.h>

namespace {

TEST(OverviewText, WorkLeftIsCountedInWords)
{
    const struct
    {
        // Each count picks its own singular or plural, and a count of zero drops its part of the
        // sentence.
        int unanswered;
        int flagged;
        const char* text;
    } cases[] = {
        {3, 2, "3 questions are not answered and 2 are flagged."},
        {1, 1, "1 question is not answered and 1 is flagged."},
        {2, 0, "2 questions are not answered."},
        {0, 1, "1 question is flagged."},
        {0, 0, "Every question is answered and none is flagged."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkLeftText({c.unanswered, c.flagged}), c.text);
    }
}

TEST(OverviewText, StateWordsAndFirstLine)
{
    EXPECT_EQ(StatusWords({false, false}), "Not answered");
    EXPECT_EQ(StatusWords({true, true}), "Answered, Flagged");
    EXPECT_EQ(FirstLine("Which one?\r\nExhibit below"), "Which one?");
    EXPECT_EQ(FirstLine("One line"), "One line");
}

} // namespace
