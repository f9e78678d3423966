/*
 * Computes how a question's memory state changes with each review and how long until recall falls
 * to a wanted probability. A question starts with FirstReview; each later review passes the last
 * state and the days since then to NextState, which picks one of three stability rules.
 * Retrievability and IntervalDays are inverses on the same forgetting curve. The functions keep no
 * state, so the caller stores the result between reviews.
 */
#include "exam/Fsrs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// FSRS-6's default weights, fitted on the open-spaced-repetition benchmark's reviews.
constexpr std::array<double, 21> W = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                      0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                      1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

constexpr double MinStability = 0.001;
constexpr double MaxStability = 36500;
constexpr double MinDifficulty = 1;
constexpr double MaxDifficulty = 10;

double Decay()
{
    return -W[20];
}

// Chosen so that retrievability is 90% after `stability` days.
double Factor()
{
    // With a decay of -0.1542 this is about 0.98.
    return std::pow(0.9, 1 / Decay()) - 1;
}

double Grade(Rating rating)
{
    return static_cast<double>(rating);
}

double ClampStability(double stability)
{
    return std::clamp(stability, MinStability, MaxStability);
}

// Left unclamped, as NextDifficulty uses the raw value: Easy gives about -4.77, which FirstReview
// raises to 1.
double InitialDifficulty(Rating rating)
{
    return W[4] - std::exp(W[5] * (Grade(rating) - 1)) + 1;
}

double NextDifficulty(double difficulty, Rating rating)
{
    // Good changes nothing here, Again and Hard raise difficulty and Easy lowers it.
    const double change = -W[6] * (Grade(rating) - 3);
    // Damped near the top, so that difficulty approaches 10 without sticking there.
    const double damped = difficulty + change * (MaxDifficulty - difficulty) / 9;
    // Pulls the result a thousandth of the way towards the raw difficulty of a first Easy.
    const double reverted = W[7] * InitialDifficulty(Rating::Easy) + (1 - W[7]) * damped;
    return std::clamp(reverted, MinDifficulty, MaxDifficulty);
}

double SameDayStability(double stability, Rating rating)
{
    double increase = std::pow(stability, -W[19]) * std::exp(W[17] * (Grade(rating) - 3 + W[18]));
    // A success never lowers stability.
    if (rating != Rating::Again) {
        increase = std::max(increase, 1.0);
    }
    return ClampStability(stability * increase);
}

// Growth shrinks as difficulty, stability or retrievability rises; at a retrievability of 1 it is
// zero and stability stays as it was.
double RecallStability(MemoryState state, double retrievability, Rating rating)
{
    const double hardPenalty = rating == Rating::Hard ? W[15] : 1;
    const double easyBonus = rating == Rating::Easy ? W[16] : 1;
    return ClampStability(
        state.stability *
        (1 + std::exp(W[8]) * (11 - state.difficulty) * std::pow(state.stability, -W[9]) *
                 (std::exp((1 - retrievability) * W[10]) - 1) * hardPenalty * easyBonus));
}

double LapseStability(MemoryState state, double retrievability)
{
    const double forgotten = ClampStability(W[11] * std::pow(state.difficulty, -W[12]) *
                                            (std::pow(state.stability + 1, W[13]) - 1) *
                                            std::exp((1 - retrievability) * W[14]));
    // Never above what the same-day rule would leave after Again.
    const double ceiling = state.stability / std::exp(W[17] * W[18]);
    // The ceiling is about 95% of the old stability, so 10 days leave at most 9.5. Its own floor
    // keeps the result from falling below MinStability.
    return std::min(std::max(ceiling, MinStability), forgotten);
}

} // namespace

double ClampDesiredRetention(double retention)
{
    // std::clamp would hand NaN back unchanged.
    if (std::isnan(retention)) {
        return DefaultDesiredRetention;
    }
    return std::clamp(retention, MinDesiredRetention, MaxDesiredRetention);
}

MemoryState FirstReview(Rating rating)
{
    // Ratings count from 1, the weights from 0: Again starts at 0.212 days, Easy at 8.2956.
    return {ClampStability(W[static_cast<size_t>(rating) - 1]),
            std::clamp(InitialDifficulty(rating), MinDifficulty, MaxDifficulty)};
}

MemoryState NextState(MemoryState state, double elapsedDays, Rating rating)
{
    elapsedDays = std::max(elapsedDays, 0.0);
    const double retrievability = Retrievability(elapsedDays, state.stability);
    double stability = 0;
    // Only exactly 0 days, or a negative time raised to 0, counts as the same day; half a day
    // takes the other rules.
    if (elapsedDays == 0) {
        stability = SameDayStability(state.stability, rating);
    } else if (rating == Rating::Again) {
        stability = LapseStability(state, retrievability);
    } else {
        stability = RecallStability(state, retrievability, rating);
    }
    return {stability, NextDifficulty(state.difficulty, rating)};
}

double Retrievability(double elapsedDays, double stability)
{
    // Stability must be above 0. When the elapsed days equal it, the result is 0.9.
    return std::pow(1 + Factor() * std::max(elapsedDays, 0.0) / stability, Decay());
}

double IntervalDays(double stability, double desiredRetention)
{
    // At a retention of 0.9 the bracket equals Factor(), so the interval is the stability itself;
    // a lower retention gives a longer one.
    return stability / Factor() * (std::pow(desiredRetention, 1 / Decay()) - 1);
}
