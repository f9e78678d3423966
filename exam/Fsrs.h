#pragma once

// FSRS-6, the free spaced repetition scheduler, with its published default parameters: how well a
// question is remembered (its memory state) after each review, and when it is likely forgotten.
// Times are in days; a review of elapsed time 0 is a second review on the same day.

enum class Rating
{
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

struct MemoryState
{
    double stability;  // days until retrievability falls to 90%
    double difficulty; // 1 (easiest) to 10
};

inline constexpr double DefaultDesiredRetention = 0.9;
inline constexpr double MinDesiredRetention = 0.70;
inline constexpr double MaxDesiredRetention = 0.97;

// A desired retention brought into MinDesiredRetention..MaxDesiredRetention; the default for one
// that is no number.
double ClampDesiredRetention(double retention);

MemoryState FirstReview(Rating rating);
MemoryState NextState(MemoryState state, double elapsedDays, Rating rating);
// The probability of recall elapsedDays after the last review.
double Retrievability(double elapsedDays, double stability);
// The days after the last review at which retrievability falls to desiredRetention.
double IntervalDays(double stability, double desiredRetention);
