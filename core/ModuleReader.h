#pragma once

#include "core/ExamState.h"
#include "core/FileBytes.h"
#include "core/LoadResult.h"
#include "core/ModuleLines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Limits of the format: every record needs a key from 1 to 100000 and the question count is
// 16-bit.
constexpr int MaxQuestions = 32767;
constexpr int MaxAnswerLines = 100000;

// A generous bound on a module file's size: every line the limits allow (header, questions,
// answer lines, end line) at 2 KiB on average, over 20 times the largest generated module. A
// larger file is refused without being read.
constexpr std::size_t MaxModuleBytes = (MaxQuestions + MaxAnswerLines + 2) * std::size_t{2048};

// One answer line as a view into the decoded module.
struct AnswerView
{
    std::string_view text;
    std::uint32_t question = 0; // number of the question line above it, 0 before the first
    bool correct = false;
};

// A module's records in file order, as views into its decoded bytes; the rows made from them, in
// the order the caller wants them, view the same bytes.
struct ModuleViews
{
    LoadResult result;
    std::string_view examName;
    HeaderFields header;
    std::vector<QuestionFields> questions; // question n + 1 at index n
    std::vector<AnswerView> answers;
};

// Decides every failure that needs no line beyond the header: an empty file (EmptyFile), a
// header whose first two decoded characters are not "**" (Corrupt), a header character that
// cannot be decoded (UndecodableCharacter). Loaded when the start is sound; the header's fields
// are read with the rest.
LoadResult CheckModuleStart(std::string_view bytes);

// Reads module file bytes by every rule of the format, from the header to the end line,
// decoding them in place. The views point into `bytes`; empty unless Loaded.
ModuleViews ReadModuleViews(std::span<char> bytes);

// The same on a file read as the lines are needed: every limit is checked as its line is
// found, so a refused file is read no further than its refusal, and nothing after the end line
// is read. A failed read ends the bytes early: the caller asks the reader for its fault.
ModuleViews ReadModuleViews(FileReader& file);

// What a module's records come to, read by every rule of a load without keeping them; the counts
// are 0 unless Loaded.
struct ModuleSummary
{
    LoadResult result;
    std::string examName;
    HeaderFields header;
    std::size_t questions = 0;
    std::size_t answers = 0;
    std::size_t multipleAnswer = 0;            // questions whose mode is multiple-answer
    std::set<std::string, std::less<>> topics; // the distinct non-empty ~K
};

// Summarizes a module read through a window that only ever holds a line or so: the faults are
// those of ReadModuleViews, a read failure ending the bytes early (the file tells it).
ModuleSummary SummarizeModule(FileWindow& file);
// The same on bytes all at hand, decoded in place.
ModuleSummary SummarizeModule(std::span<char> bytes);

// Reads on until the file's first line has arrived whole: the faults of its start are decided
// there.
void ReadFirstLine(FileReader& file);

// Writes the numbers 0 to `questions` into `numbers`, one after another, and returns views of
// them, number n at index n: the question numbers of a module's rows. The views are valid as long
// as `numbers` is neither changed nor moved.
std::vector<std::string_view> WriteQuestionNumbers(std::string& numbers, std::size_t questions);

// A record's row, made from its views and its question's number as WriteQuestionNumbers gives
// it. The row views what they view.
QuestionRow MakeQuestionRow(const QuestionFields& fields, std::string_view number);
AnswerRow MakeAnswerRow(const AnswerView& answer, std::string_view question);

// A module as read, in file order, before any shuffle. The rows view `texts`.
struct ModuleContents
{
    std::shared_ptr<const ModuleTextStore> texts;
    std::string examName;
    HeaderFields header;
    std::vector<QuestionRow> questions; // number "1", "2", ... in file order
    std::vector<AnswerRow> answers;
};

// A module read from its bytes, or why it could not be; contents are empty unless Loaded.
struct ModuleRead
{
    LoadResult result;
    ModuleContents contents;
};

ModuleRead ReadModule(std::string_view bytes);
