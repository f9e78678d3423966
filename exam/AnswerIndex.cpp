/*
 * Groups the rows of the answer table by question in a few linear passes. The constructor numbers
 * the distinct questions and counts their rows, turns the counts into start positions, then drops
 * each row number into its question's stretch of rows_. rowsOf afterwards needs one hash lookup
 * and returns that stretch.
 */
#include "exam/AnswerIndex.h"

#include <algorithm>

AnswerIndex::AnswerIndex(const std::vector<AnswerRow>& answers, std::int32_t answerLineCount)
{
    // A negative count becomes 0, and one beyond the table is cut to its size.
    const auto rows = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(answerLineCount, 0, static_cast<std::int64_t>(answers.size())));
    // A question's rows usually follow one another: the table is looked up only where the
    // question changes, and the rows are then laid out question by question in one array.
    std::vector<std::int32_t> groupOf(static_cast<size_t>(rows));
    std::vector<std::int32_t> counts;
    groups_.reserve(static_cast<size_t>(rows) / 2 + 1);
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::string_view question = answers[static_cast<size_t>(row)].question;
        if (row == 0 || question != answers[static_cast<size_t>(row) - 1].question) {
            auto found = groups_.find(question);
            if (found == groups_.end()) {
                // For now begin holds the group's id, its index in counts; the loop over groups_
                // below replaces it with the real position.
                found = groups_
                            .emplace(std::string(question),
                                     Group{static_cast<std::int32_t>(counts.size()), 0})
                            .first;
                counts.push_back(0);
            }
            groupOf[static_cast<size_t>(row)] = found->second.begin;
        } else {
            groupOf[static_cast<size_t>(row)] = groupOf[static_cast<size_t>(row) - 1];
        }
        ++counts[static_cast<size_t>(groupOf[static_cast<size_t>(row)])];
    }
    // Each group's place in rows_, then its rows in table order.
    std::vector<std::int32_t> next(counts.size());
    std::int32_t begin = 0;
    for (size_t group = 0; group < counts.size(); ++group) {
        // Rows of questions A, A, B, A give counts 3 and 1, starts 0 and 3, and rows_ 0, 1, 3, 2.
        next[group] = begin;
        begin += counts[group];
    }
    // Must run before rows_ is filled, since filling moves next past the starts.
    for (auto& [question, group] : groups_) {
        const auto id = static_cast<size_t>(group.begin);
        group = Group{next[id], counts[id]};
    }
    rows_.resize(static_cast<size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        rows_[static_cast<size_t>(next[static_cast<size_t>(groupOf[static_cast<size_t>(row)])]++)] =
            row;
    }
}

// An unknown number gives an empty span; any other points into rows_, so it must not outlive the
// index.
std::span<const std::int32_t> AnswerIndex::rowsOf(std::string_view number) const
{
    const auto found = groups_.find(number);
    if (found == groups_.end()) {
        return {};
    }
    return std::span<const std::int32_t>(rows_).subspan(static_cast<size_t>(found->second.begin),
                                                        static_cast<size_t>(found->second.count));
}
