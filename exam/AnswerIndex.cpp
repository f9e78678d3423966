#include "exam/AnswerIndex.h"

#include <algorithm>

AnswerIndex::AnswerIndex(const std::vector<AnswerRow>& answers, std::int32_t answerLineCount)
{
    const auto rows =
        std::clamp<std::int64_t>(answerLineCount, 0, static_cast<std::int64_t>(answers.size()));
    for (std::int32_t row = 0; row < rows; ++row) {
        rows_[std::string(answers[static_cast<size_t>(row)].question)].push_back(row);
    }
}

std::span<const std::int32_t> AnswerIndex::rowsOf(std::string_view number) const
{
    const auto found = rows_.find(std::string(number));
    if (found == rows_.end()) {
        return {};
    }
    return found->second;
}
