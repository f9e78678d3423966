/*
 * Compares the scheduler with a table of reference figures and checks two properties of its own:
 * the interval inverts the forgetting curve, and the desired retention stays within bounds. The
 * table is read line by line, and the first word of a line selects the function to test. Review
 * lines depend on the ones before them, since they carry one memory state through a sequence,
 * while curve and interval lines stand alone.
 */
#include "exam/Fsrs.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// The reference rounds what it keeps to 8 decimals; within this of its figures is the same.
constexpr double Tolerance = 1e-6;

double Difference(double ours, double reference)
{
    // Relative for references above 1 and absolute below, so small figures do not blow up the
    // quotient. A reference of 200 may be missed by 0.0002, one of 0.5 by 0.000001.
    return std::abs(ours - reference) / std::max(1.0, std::abs(reference));
}

// Every review sequence of the table is run from its first review on, our own state carried from
// step to step, so that a difference would grow as the user's history does.
TEST(Fsrs, FollowsTheReferenceSchedulerThroughTheTable)
{
    std::ifstream table(FSRS_TABLE);
    ASSERT_TRUE(table) << FSRS_TABLE;
    std::string line;
    int sequence = 0;
    int lines = 0;
    MemoryState state{};
    double largest = 0;
    std::string largestAt;
    const auto compare = [&](double ours, double reference) {
        // Keeps the worst line for the summary printed at the end. A mismatch does not stop the
        // run, so every later line is still compared.
        const double difference = Difference(ours, reference);
        if (difference > largest) {
            largest = difference;
            largestAt = line;
        }
        EXPECT_LE(difference, Tolerance) << line << ": ours " << ours;
    };
    while (std::getline(table, line)) {
        ++lines;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "review") {
            int of = 0;
            double elapsed = 0;
            int rating = 0;
            MemoryState reference{};
            fields >> of >> elapsed >> rating >> reference.stability >> reference.difficulty;
            ASSERT_TRUE(fields) << line;
            // A changed sequence number starts a new history, where the elapsed time is read but
            // not used. Since sequence begins at 0, the table has to number its sequences from
            // something else.
            state = of != sequence ? FirstReview(static_cast<Rating>(rating))
                                   : NextState(state, elapsed, static_cast<Rating>(rating));
            sequence = of;
            compare(state.stability, reference.stability);
            compare(state.difficulty, reference.difficulty);
        } else if (kind == "curve") {
            double elapsed = 0;
            double stability = 0;
            double retrievability = 0;
            fields >> elapsed >> stability >> retrievability;
            ASSERT_TRUE(fields) << line;
            compare(Retrievability(elapsed, stability), retrievability);
        } else if (kind == "interval") {
            double stability = 0;
            double retention = 0;
            double days = 0;
            fields >> stability >> retention >> days;
            ASSERT_TRUE(fields) << line;
            compare(IntervalDays(stability, retention), days);
        } else {
            ADD_FAILURE() << "unknown line: " << line;
        }
    }
    // Guards against a table that is empty or cut short, which would otherwise pass with little or
    // nothing compared.
    EXPECT_GT(sequence, 100);
    std::cout << lines << " lines, " << sequence << " review sequences; largest difference "
              << largest << " (relative above 1) at: " << largestAt << '\n';
}

TEST(Fsrs, IntervalIsWhereRetrievabilityFallsToTheDesiredRetention)
{
    for (const double retention : {0.7, 0.9, 0.97}) {
        for (const double stability : {0.5, 3.0, 400.0}) {
            // Goes there and back: the days computed for a retention are put into the curve, which
            // must return that retention. This works only while IntervalDays returns fractions of
            // a day.
            EXPECT_NEAR(Retrievability(IntervalDays(stability, retention), stability), retention,
                        1e-12);
        }
    }
    // Stability is the number of days after which retrievability has fallen to 0.9, so at that
    // retention the interval equals the stability.
    EXPECT_NEAR(IntervalDays(12.5, 0.9), 12.5, 1e-9);
}

TEST(Fsrs, DesiredRetentionIsKeptInItsRange)
{
    const struct
    {
        // The bounds are 0.7 and 0.97. NaN compares false with both, so it needs its own answer,
        // 0.9.
        double given;
        double kept;
    } cases[] = {{0.9, 0.9}, {0.7, 0.7}, {0.97, 0.97}, {0.5, 0.7}, {0.99, 0.97}, {NAN, 0.9}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ClampDesiredRetention(c.given), c.kept) << c.given;
    }
}

} // namespace
