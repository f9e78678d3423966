/*
 * Feeds lists of 0 and 1 verdicts to ScoreExam and checks the counts, the rounded percentage and
 * the sentences made from them.
 */
#include "exam/ExamScore.h"

#include <gtest/gtest.h>

namespace {

// Puts the right verdicts first. correct must not exceed chosen, or fill_n would write past the
// end of the vector.
std::vector<std::int16_t> Verdicts(int correct, int chosen)
{
    std::vector<std::int16_t> verdicts(static_cast<size_t>(chosen), 0);
    std::fill_n(verdicts.begin(), correct, std::int16_t{1});
    return verdicts;
}

} // namespace

TEST(ScoreExam, PercentRoundsHalvesToTheEvenNeighbour)
{
    // The eighths fall on exact halves: 12.5 goes to 12 and 62.5 to 62, while 37.5 goes to 38 and
    // 87.5 to 88. Rounding halves up would give 13 and 63.
    const struct
    {
        int correct, chosen, percent;
    } cases[] = {
        {1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88}, {1, 3, 33},
        {2, 3, 67}, {0, 3, 0},  {3, 3, 100}, {0, 1, 0},  {1, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.correct) + " of " + std::to_string(c.chosen));
        const ExamScore score = ScoreExam(Verdicts(c.correct, c.chosen), c.chosen);
        EXPECT_EQ(score.correct, c.correct);
        EXPECT_EQ(score.chosen, c.chosen);
        EXPECT_EQ(score.percent, c.percent);
    }
}

TEST(ScoreExam, SentencesInPlainDecimal)
{
    const ExamScore score = ScoreExam(Verdicts(1, 8), 8);
    EXPECT_EQ(score.text, "Out of 8 questions chosen, you have correctly answered 1");
    EXPECT_EQ(score.percentText, "To the nearest percent, you have scored 12%");
}

TEST(ScoreExam, VerdictsAreSummedWhereverTheyStand)
{
    const ExamScore score = ScoreExam({0, 1, 0, 1, 1}, 5);
    EXPECT_EQ(score.correct, 3);
    EXPECT_EQ(score.percent, 60);
}

TEST(ScoreExam, NoVerdictsGiveZeroPercent)
{
    // An exam without questions must not divide by zero; it scores 0%.
    EXPECT_EQ(ScoreExam({}, 0).percentText, "To the nearest percent, you have scored 0%");
}
