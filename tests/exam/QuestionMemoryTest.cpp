/*
 * Checks how a review changes what is remembered of a question, how due questions are chosen from
 * such memories, and the text that tells the days to go. Reviews are dated from one constant
 * instead of the clock, so the results do not change between runs.
 */
#include "exam/QuestionMemory.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t Now = 1'800'000'000'000;

// A question reviewed once, right, `daysAgo` days before Now: due 2.3 days after it (Good's
// first stability at 90%).
std::optional<QuestionMemory> SeenRight(double daysAgo)
{
    return Reviewed(std::nullopt, Now - static_cast<std::int64_t>(daysAgo * MsPerDay),
                    Rating::Good);
}

TEST(QuestionMemory, ReviewsLessThanADayApartFollowTheSameDayRule)
{
    const QuestionMemory first = Reviewed(std::nullopt, Now, Rating::Again);
    EXPECT_EQ(first.reviews, 1);
    // Elapsed time counts in whole days: one millisecond short of a day is 0 days, a full day is
    // 1.
    const QuestionMemory sameDay = Reviewed(first, Now + MsPerDay - 1, Rating::Good);
    EXPECT_DOUBLE_EQ(sameDay.state.stability, NextState(first.state, 0, Rating::Good).stability);
    const QuestionMemory nextDay = Reviewed(first, Now + MsPerDay, Rating::Good);
    EXPECT_DOUBLE_EQ(nextDay.state.stability, NextState(first.state, 1, Rating::Good).stability);
    EXPECT_EQ(nextDay.reviews, 2);
    EXPECT_EQ(nextDay.lastReviewMs, Now + MsPerDay);
    // A clock set back never dates the memory back.
    EXPECT_EQ(Reviewed(first, Now - MsPerDay, Rating::Good).lastReviewMs, Now);
}

TEST(ChooseDueQuestions, NothingDueTellsWhenTheFirstWillBe)
{
    // Due in 1.3 and 2.3 days, so the first gives the next due time; the new question has no
    // memory and gives none.
    const std::optional<QuestionMemory> memories[] = {SeenRight(1), SeenRight(0), std::nullopt};
    const DueQuestions due = ChooseDueQuestions(memories, Now, 0.9, false, 0);
    EXPECT_TRUE(due.questions.empty());
    ASSERT_TRUE(due.nextDueMs);
    EXPECT_EQ(*due.nextDueMs, DueMs(*memories[0], 0.9));
    EXPECT_FALSE(ChooseDueQuestions({}, Now, 0.9, true, 0).nextDueMs);
}

TEST(ChooseDueQuestions, MostOverdueFirstTiesInTheModulesOrderThenNewOnes)
{
    // With 2.3 days to wait, a review 10 days ago is 7.7 overdue, 5 is 2.7 and 3 is 0.7, while 1
    // is not yet due. The two at 10 tie, so index 2 goes before 4.
    const std::optional<QuestionMemory> memories[] = {SeenRight(3), std::nullopt,  SeenRight(10),
                                                      SeenRight(1), SeenRight(10), SeenRight(5),
                                                      std::nullopt};
    const struct
    {
        bool includeNew;
        // A limit of 0 takes all. Otherwise the cut comes after the new questions are appended, so
        // 5 drops only index 6.
        int limit;
        std::vector<std::size_t> chosen;
    } cases[] = {
        {false, 0, {2, 4, 5, 0}},
        {true, 0, {2, 4, 5, 0, 1, 6}},
        {true, 5, {2, 4, 5, 0, 1}},
        {false, 2, {2, 4}},
    };
    for (const auto& c : cases) {
        const DueQuestions due = ChooseDueQuestions(memories, Now, 0.9, c.includeNew, c.limit);
        EXPECT_EQ(due.questions, c.chosen) << c.includeNew << " " << c.limit;
        EXPECT_FALSE(due.nextDueMs);
    }
}

TEST(ChooseDueQuestions, AHigherDesiredRetentionMakesQuestionsDueSooner)
{
    const std::optional<QuestionMemory> memories[] = {SeenRight(2)};
    // At 0.9 the wait is 2.3 days, so after 2 the question is not due; 0.97 shortens the wait to 2
    // days or less.
    EXPECT_TRUE(ChooseDueQuestions(memories, Now, 0.9, false, 0).questions.empty());
    EXPECT_EQ(ChooseDueQuestions(memories, Now, 0.97, false, 0).questions.size(), 1U);
}

TEST(NextReviewText, SaysTheDaysToGo)
{
    EXPECT_EQ(NextReviewText(-3), "Next review: today");
    EXPECT_EQ(NextReviewText(0), "Next review: today");
    EXPECT_EQ(NextReviewText(1), "Next review: tomorrow");
    EXPECT_EQ(NextReviewText(4), "Next review: in 4 days");
}

} // namespace
