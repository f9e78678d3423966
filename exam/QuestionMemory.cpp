/*
 * Turns marks into updated memories and picks from those memories the questions to practise.
 * Reviewed folds a rating into a memory, and DueMs derives from that memory the moment by which
 * ChooseDueQuestions sorts. No clock is read and nothing is stored here: times come from the
 * caller, and results go back to it.
 */
#include "exam/QuestionMemory.h"

#include <algorithm>
#include <cmath>
#include <numeric>

Rating RatingOf(bool right)
{
    return right ? Rating::Good : Rating::Again;
}

QuestionMemory Reviewed(const std::optional<QuestionMemory>& memory, std::int64_t atMs,
                        Rating rating)
{
    if (!memory) {
        return {FirstReview(rating), atMs, 1};
    }
    // The division drops part days: 23 hours count as 0 days, 47 hours as 1. A negative span, from
    // a clock set back, is raised to 0 first.
    const std::int64_t days = std::max<std::int64_t>(atMs - memory->lastReviewMs, 0) / MsPerDay;
    return {NextState(memory->state, static_cast<double>(days), rating),
            std::max(atMs, memory->lastReviewMs), memory->reviews + 1};
}

std::int64_t DueMs(const QuestionMemory& memory, double desiredRetention)
{
    const double days = IntervalDays(memory.state.stability, desiredRetention);
    // A stability of years stays far inside the range of milliseconds.
    return memory.lastReviewMs + static_cast<std::int64_t>(std::llround(days * MsPerDay));
}

DueQuestions ChooseDueQuestions(std::span<const std::optional<QuestionMemory>> memories,
                                std::int64_t nowMs, double desiredRetention, bool includeNew,
                                int limit)
{
    DueQuestions chosen;
    std::vector<std::int64_t> dueMs(memories.size());
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < memories.size(); ++i) {
        if (!memories[i]) {
            fresh.push_back(i);
            continue;
        }
        dueMs[i] = DueMs(*memories[i], desiredRetention);
        if (dueMs[i] < nowMs) {
            chosen.questions.push_back(i);
        } else if (!chosen.nextDueMs || dueMs[i] < *chosen.nextDueMs) {
            chosen.nextDueMs = dueMs[i];
        }
    }
    std::stable_sort(chosen.questions.begin(), chosen.questions.end(),
                     [&dueMs](std::size_t a, std::size_t b) { return dueMs[a] < dueMs[b]; });
    if (includeNew) {
        chosen.questions.insert(chosen.questions.end(), fresh.begin(), fresh.end());
    }
    // Cut only after sorting and appending, so new questions drop out first: of 3 due and 4 new
    // with a limit of 5, the 3 due and the first 2 new stay.
    if (limit > 0 && chosen.questions.size() > static_cast<std::size_t>(limit)) {
        chosen.questions.resize(static_cast<std::size_t>(limit));
    }
    if (!chosen.questions.empty()) {
        chosen.nextDueMs.reset();
    }
    return chosen;
}

std::string NextReviewText(int daysFromToday)
{
    if (daysFromToday <= 0) {
        return "Next review: today";
    }
    if (daysFromToday == 1) {
        return "Next review: tomorrow";
    }
    return "Next review: in " + std::to_string(daysFromToday) + " days";
}
