/*
 * Adds up an exam's verdicts into a percentage and its sentences, and reads and applies the pass
 * mark.
 */
#include "exam/ExamScore.h"

#include "core/TextRules.h"

#include <cmath>
#include <numeric>

ExamScore ScoreExam(const std::vector<std::int16_t>& resultByQuestion, int questionCount)
{
    ExamScore score;
    // The sum is the number of right answers because a right verdict is 1 and a wrong one 0.
    score.correct = std::accumulate(resultByQuestion.begin(), resultByQuestion.end(), 0);
    score.chosen = questionCount;
    // An exam always has a question; without one there is nothing to divide.
    if (!resultByQuestion.empty()) {
        const double share =
            static_cast<double>(score.correct) / static_cast<double>(resultByQuestion.size());
        // 5 of 8 is 62.5 and gives 62; 7 of 8 is 87.5 and gives 88. PassText is handed this
        // rounded figure, so 7 of 8 passes a mark of 88.
        score.percent = static_cast<int>(RoundHalfEven(share * 100.0));
    }
    score.text = "Out of " + std::to_string(score.chosen) +
                 " questions chosen, you have correctly answered " + std::to_string(score.correct);
    score.percentText =
        "To the nearest percent, you have scored " + std::to_string(score.percent) + "%";
    return score;
}

std::optional<int> ReadPassMark(std::string_view text)
{
    const std::optional<double> number = ReadNumber(text);
    // A fraction such as 62.5 is refused, not rounded.
    if (!number || *number != std::floor(*number) || *number < 0 || *number > 100) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::string PassText(int percent, int passMark)
{
    if (passMark <= 0) {
        return {};
    }
    return (percent >= passMark ? "Passed: " : "Not passed: ") + std::to_string(percent) +
           " % with a pass mark of " + std::to_string(passMark) + " %.";
}
