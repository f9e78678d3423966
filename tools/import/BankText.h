#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the texts of a question are written.
enum class TextFormat
{
    Plain, // as typed; line breaks kept
    Html   // tags removed, entities decoded
};

// The lines of a text bank: a leading byte order mark is dropped, and CR LF, CR and LF each end
// a line. Line i is line number i + 1.
std::vector<std::string_view> SplitBankLines(std::string_view bytes);

// Without blanks (spaces, tabs, line ends) at either end.
std::string_view TrimBlanks(std::string_view text);

// The plain text a module stores for `text` in `format`.
std::string PlainText(std::string_view text, TextFormat format);

// Appends each line to an explanation, on a line of its own.
void AddFeedbackLines(std::string& explanation, const std::vector<std::string>& lines);

// The topic of a bank's category path ("$course$/top/Networking/Subnetting"): its levels without
// Moodle's own parts ("$course$", "$system$", "top"), joined by "/".
std::string CategoryTopic(std::string_view path);
