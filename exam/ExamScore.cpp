#include "exam/ExamScore.h"

#include "core/TextRules.h"

#include <numeric>

ExamScore ScoreExam(const std::vector<std::int16_t>& resultByQuestion, int questionCount)
{
    ExamScore score;
    score.correct = std::accumulate(resultByQuestion.begin(), resultByQuestion.end(), 0);
    score.chosen = questionCount;
    // An exam always has a question; without one there is nothing to divide.
    if (!resultByQuestion.empty()) {
        const double share =
            static_cast<double>(score.correct) / static_cast<double>(resultByQuestion.size());
        score.percent = static_cast<int>(RoundHalfEven(share * 100.0));
    }
    score.text = "Out of " + std::to_string(score.chosen) +
                 " questions chosen, you have correctly answered " + std::to_string(score.correct);
    score.percentText =
        "To the nearest percent, you have scored " + std::to_string(score.percent) + "%";
    return score;
}
