#pragma once

#include "core/ExamState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The results report: one HTML page, kept as windows-1252 bytes (a UTF-8 module's characters
// outside ASCII written as numeric character references, "&#1055;"), whose forms post each
// question's answers and the user's choices to the question's explanation address; a form whose
// address is not a web address (IsWebAddress) has no action. The builders only read the state, so
// the page can be built again after the score card has closed.

// Receives the page piece by piece, in order; false stops the page there (a write that failed).
using ReportSink = std::function<bool(std::string_view piece)>;

// The size of the pieces handed to a sink (the last one, and a text longer than a piece, apart):
// large enough that the writes cost little beside the build, small beside a large exam's page.
constexpr std::size_t ReportPieceBytes = 1024 * 1024;

// The whole page, without a line break of its own, handed to `sink` as it is built; after the
// score, a "Score by topic" table of TopicScores when there are any. False when
// the sink refused a piece; nothing more is built then.
bool WriteResultsReport(const ExamState& state, const ReportSink& sink);

// The same page as one string.
std::string BuildResultsReport(const ExamState& state);

// The forms of questions 0 to QuestionCount - 1, concatenated, in the order the exam showed them.
std::string BuildQuestionRows(const ExamState& state);

// The hidden fields of the question with this number: "aid", then "AnswerText" 1..k and "Choice"
// 1..k, where the k answers are the question's rows of the answer table, in table order.
std::string BuildHiddenFields(const ExamState& state, std::int16_t number);

// Text made safe for an HTML element or a quoted attribute: & < > " ' become entities.
std::string HtmlEscape(std::string_view text);
