#pragma once

#include "exam/ExamSession.h"

#include <string>
#include <string_view>

// A question's state in the exam overview: "Answered" or "Not answered", with ", Flagged".
std::string StatusWords(const ExamSession::QuestionStatus& status);

// What is left before End: "3 questions are not answered and 2 are flagged.", or the one half
// that applies; "Every question is answered and none is flagged." when nothing is left.
std::string WorkLeftText(const ExamSession::WorkLeft& left);

// The text up to its first line break.
std::string_view FirstLine(std::string_view text);
