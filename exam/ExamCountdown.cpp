/*
 * Turns a typed limit into whole minutes and the time left into the countdown's texts and
 * announcements, rounding up so that zero appears only at the end.
 */
#include "exam/ExamCountdown.h"

#include "core/TextRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t SecondMs = 1000;
constexpr std::int64_t MinutesAndSecondsBelowMs = 5 * MinuteMs;

// Whole units of `unit` in `ms`, a started one counting whole.
std::int64_t CeilDiv(std::int64_t ms, std::int64_t unit)
{
    // Holds for ms of 0 or more, so callers clamp first: 1 ms counts as a whole second, 0 as none.
    return (ms + unit - 1) / unit;
}

} // namespace

std::optional<int> ReadTimeLimit(std::string_view text)
{
    const std::optional<double> number = ReadNumber(text);
    // The range is checked before the cast, which a larger number could overflow; NaN fails the
    // floor comparison.
    if (!number || *number != std::floor(*number) || *number < 0 || *number > MaxTimeLimitMinutes) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::int64_t TimeLeftMs(int limitMinutes, std::int64_t elapsedMs)
{
    return std::max<std::int64_t>(limitMinutes * MinuteMs - elapsedMs, 0);
}

std::string TimeLeftText(std::int64_t leftMs)
{
    const std::int64_t seconds = CeilDiv(std::max<std::int64_t>(leftMs, 0), SecondMs);
    // Decided on the seconds shown, so "5 min left" is followed by "4:59 left".
    if (seconds * SecondMs >= MinutesAndSecondsBelowMs) {
        // 300,001 ms is 301 seconds and gives "6 min left"; 299,001 ms is 300 seconds and gives "5
        // min left".
        return std::to_string(CeilDiv(seconds, 60)) + " min left";
    }
    const std::int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest) + " left";
}

bool InLastMinute(std::int64_t leftMs)
{
    return leftMs <= MinuteMs;
}

int MinutesLeft(std::int64_t leftMs)
{
    return static_cast<int>(CeilDiv(std::max<std::int64_t>(leftMs, 0), MinuteMs));
}

std::string SpokenTimeLeft(int minutesLeft)
{
    return std::to_string(minutesLeft) + (minutesLeft == 1 ? " minute left" : " minutes left");
}

bool AnnouncesMinutesLeft(int minutesLeft)
{
    // Holds for a whole minute at a time, so speaking once means asking only when MinutesLeft
    // changes.
    return minutesLeft == 10 || minutesLeft == 5 || minutesLeft == 1;
}
