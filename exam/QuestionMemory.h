#pragma once

#include "exam/Fsrs.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What spaced practice keeps of each question: its memory after the reviews so far, each time it
// was marked. Times are milliseconds since 1970-01-01 UTC, taken from the caller's clock.

inline constexpr std::int64_t MsPerDay = 86'400'000;

struct QuestionMemory
{
    MemoryState state{};
    std::int64_t lastReviewMs = 0;
    int reviews = 0;
};

// A marked question is a review: Again when wrong, Good when right.
Rating RatingOf(bool right);

// The memory after a review at atMs, of a question never reviewed when memory is empty. The time
// since the last review counts in whole days, so that reviews less than a day apart follow the
// scheduler's same-day rule; a review dated before the last counts as the same day.
QuestionMemory Reviewed(const std::optional<QuestionMemory>& memory, std::int64_t atMs,
                        Rating rating);

// The moment its retrievability falls under desiredRetention.
std::int64_t DueMs(const QuestionMemory& memory, double desiredRetention);

struct DueQuestions
{
    // Places in the list given, the due ones first (most overdue first), then the new ones.
    std::vector<std::size_t> questions;
    // When none is due or new: the moment the first one will be, if any was reviewed.
    std::optional<std::int64_t> nextDueMs;
};

// Of a module's questions, each with its memory (none for a question never seen): those due at
// nowMs, earliest due first, questions due at the same moment in the module's order; with
// includeNew, the questions never seen after them in the module's order. At most `limit`
// questions, all when limit is 0 or less.
DueQuestions ChooseDueQuestions(std::span<const std::optional<QuestionMemory>> memories,
                                std::int64_t nowMs, double desiredRetention, bool includeNew,
                                int limit);

// "Next review: in 4 days", counted in whole days from today to the day it is due: "today" for
// a question due today or before, "tomorrow" for the next day.
std::string NextReviewText(int daysFromToday);
