#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a timed exam shows of its time limit. Times are in milliseconds.

inline constexpr int MaxTimeLimitMinutes = 600;
inline constexpr std::int64_t MinuteMs = 60'000;

// The minutes typed for a time limit: a whole number from 0 (no limit) to MaxTimeLimitMinutes,
// read as any number the program reads; nothing for other text.
std::optional<int> ReadTimeLimit(std::string_view text);

// Time left of a limit of limitMinutes after elapsedMs; 0 once it has run out.
std::int64_t TimeLeftMs(int limitMinutes, std::int64_t elapsedMs);

// "12 min left" (minutes rounded up) while five minutes or more remain, then minutes and
// seconds, "4:59 left" (seconds rounded up): "0:00 left" only once the time has run out.
std::string TimeLeftText(std::int64_t leftMs);

// The last minute, shown highlighted.
bool InLastMinute(std::int64_t leftMs);

// What a screen reader is told: the minutes left, rounded up. It changes once a minute, the
// last time at one minute left, so the reader is never interrupted every second.
int MinutesLeft(std::int64_t leftMs);
std::string SpokenTimeLeft(int minutesLeft);

// Whether the time left is spoken unasked as it reaches minutesLeft: at 10, 5 and 1.
bool AnnouncesMinutesLeft(int minutesLeft);
