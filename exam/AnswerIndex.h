#pragma once

#include "core/ExamState.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which rows of AnswerTable belong to each question, in table order, found in one pass so that
// showing a question never walks the whole table.
class AnswerIndex
{
public:
    AnswerIndex() = default;
    // Rows 0 to answerLineCount - 1 of answers.
    AnswerIndex(const std::vector<AnswerRow>& answers, std::int32_t answerLineCount);

    // The rows whose column 0 equals number exactly.
    std::span<const std::int32_t> rowsOf(std::string_view number) const;

private:
    // Looked up by a view of the number, without a string made for it.
    struct NumberHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view number) const
        {
            return std::hash<std::string_view>{}(number);
        }
    };
    struct Group
    {
        std::int32_t begin; // in rows_
        std::int32_t count;
    };
    // Every question's rows, question after question, each question's in table order.
    std::vector<std::int32_t> rows_;
    std::unordered_map<std::string, Group, NumberHash, std::equal_to<>> groups_;
};
