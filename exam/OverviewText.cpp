/*
 * Words the overview's states and counts in English, singular or plural as the number asks, and
 * cuts a text to its first line.
 */
#include "exam/OverviewText.h"

namespace {

std::string Questions(int count)
{
    return std::to_string(count) + (count == 1 ? " question is" : " questions are");
}

} // namespace

std::string StatusWords(const ExamSession::QuestionStatus& status)
{
    std::string words = status.answered ? "Answered" : "Not answered";
    if (status.flagged) {
        words += ", Flagged";
    }
    return words;
}

std::string WorkLeftText(const ExamSession::WorkLeft& left)
{
    if (left.unanswered > 0 && left.flagged > 0) {
        return Questions(left.unanswered) + " not answered and " + std::to_string(left.flagged) +
               (left.flagged == 1 ? " is" : " are") + " flagged.";
    }
    if (left.unanswered > 0) {
        return Questions(left.unanswered) + " not answered.";
    }
    if (left.flagged > 0) {
        return Questions(left.flagged) + " flagged.";
    }
    return "Every question is answered and none is flagged.";
}

std::string_view FirstLine(std::string_view text)
{
    // Without a line break the search gives npos and substr keeps the whole text. The result
    // points into the caller's characters and must not outlive them.
    return text.substr(0, text.find_first_of("\r\n"));
}
