/*
 * Checks the arithmetic and wording of an exam's time limit, from the text a user enters to what
 * is shown and spoken as time runs out. Limits are in whole minutes and time left is in
 * milliseconds; the tests pass times in directly, so no clock is involved.
 */
#include "exam/ExamCountdown.h"

#include <gtest/gtest.h>

namespace {

// Takes a double so that parts of a second can be written: 299.5 becomes 299500 ms.
constexpr std::int64_t Seconds(double s)
{
    return static_cast<std::int64_t>(s * 1000);
}

TEST(ReadTimeLimit, TakesWholeMinutesFromNoneToTenHours)
{
    // Both ends of the range count, 0 and 600, and their neighbours -1 and 601 do not. "90.0" is
    // accepted because its value is whole; "2.5" is not.
    const struct
    {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {{"0", 0},
                 {"1", 1},
                 {"600", 600},
                 {" 45 ", 45},
                 {"90.0", 90},
                 {"-1", std::nullopt},
                 {"601", std::nullopt},
                 {"2.5", std::nullopt},
                 {"", std::nullopt},
                 {"ten", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadTimeLimit(c.text), c.minutes);
    }
}

TEST(TimeLeftMs, CountsDownFromTheLimitAndStopsAtZero)
{
    EXPECT_EQ(TimeLeftMs(12, 0), 12 * MinuteMs);
    EXPECT_EQ(TimeLeftMs(12, Seconds(61)), 12 * MinuteMs - Seconds(61));
    EXPECT_EQ(TimeLeftMs(1, MinuteMs), 0);
    // Four minutes past the limit still gives 0 and not a negative time.
    EXPECT_EQ(TimeLeftMs(1, 5 * MinuteMs), 0);
}

TEST(TimeLeftText, MinutesRoundedUpThenMinutesAndSecondsBelowFive)
{
    // Both forms round up: 11 minutes and 1 ms read as 12 min, and 9.2 seconds as 0:10. So 0:00
    // appears only when nothing is left.
    const struct
    {
        std::int64_t leftMs;
        const char* text;
    } cases[] = {
        {12 * MinuteMs, "12 min left"},
        {11 * MinuteMs + 1, "12 min left"},
        {600 * MinuteMs, "600 min left"},
        {5 * MinuteMs, "5 min left"},
        {Seconds(299.5), "5 min left"}, // the seconds shown are still 5:00
        {Seconds(299), "4:59 left"},
        {Seconds(60), "1:00 left"},
        {Seconds(30), "0:30 left"},
        {Seconds(9.2), "0:10 left"},
        {1, "0:01 left"},
        {0, "0:00 left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMs);
        EXPECT_EQ(TimeLeftText(c.leftMs), c.text);
    }
}

TEST(InLastMinute, FromOneMinuteLeft)
{
    EXPECT_FALSE(InLastMinute(MinuteMs + 1));
    EXPECT_TRUE(InLastMinute(MinuteMs));
    EXPECT_TRUE(InLastMinute(0));
}

// The screen reader's text changes exactly where the minutes left do: at each whole minute, the
// last time at one minute left, and not in between, whatever the seconds shown.
TEST(MinutesLeft, ChangesOnlyAtWholeMinutes)
{
    int previous = MinutesLeft(5 * MinuteMs);
    EXPECT_EQ(previous, 5);
    std::vector<std::int64_t> changedAt;
    // Steps of 200 ms divide a minute evenly, so the loop lands exactly on 240000, 180000, 120000
    // and 60000, and the recorded times can be compared without tolerance.
    for (std::int64_t left = 5 * MinuteMs - 200; left > 0; left -= 200) {
        if (const int minutes = MinutesLeft(left); minutes != previous) {
            changedAt.push_back(left);
            previous = minutes;
        }
    }
    EXPECT_EQ(changedAt,
              (std::vector<std::int64_t>{4 * MinuteMs, 3 * MinuteMs, 2 * MinuteMs, MinuteMs}));
    // Minutes are rounded up, so the last 200 ms still count as one minute.
    EXPECT_EQ(previous, 1);
}

TEST(SpokenTimeLeft, SaysMinutesInWords)
{
    EXPECT_EQ(SpokenTimeLeft(12), "12 minutes left");
    EXPECT_EQ(SpokenTimeLeft(1), "1 minute left");
}

} // namespace

TEST(AnnouncesMinutesLeft, AtTenFiveAndOneMinutesOnly)
{
    for (int minutes = 0; minutes <= 61; ++minutes) {
        EXPECT_EQ(AnnouncesMinutesLeft(minutes), minutes == 10 || minutes == 5 || minutes == 1)
            << minutes;
    }
}
