#pragma once

#include "core/CodePage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The rules for one line of a module: descrambling, line ends, line kinds and the fields of a
// question line.

// Every character of a module except the line ends is stored with its code raised by this.
constexpr unsigned char ModuleScrambleOffset = 3;

// Tag positions are 16-bit numbers.
constexpr int MaxTagPosition = 32767;

// Lowers each character code by the scrambling offset; nullopt when a code is below it.
std::optional<std::string> DecodeLine(std::string_view raw);

// The same on the caller's buffer, so that a whole module is decoded without a copy; false when a
// code is below the offset (the buffer is then partly decoded).
bool DecodeInPlace(std::span<char> bytes);

// A line decoded in place: where its line end (a raw CR) stands, bytes.size() when there is none,
// and whether the line holds a "~", so that a line without tags is never searched for one.
struct DecodedLine
{
    std::size_t end = 0;
    bool holdsTilde = false;
};

// Decodes in place the characters before the first line end of `bytes`; nullopt when a
// character before it cannot be decoded.
std::optional<DecodedLine> DecodeLineInPlace(std::span<char> bytes);

// The reverse of DecodeLine; nullopt when a character cannot be stored (its raised code would
// pass 255 or become a CR or LF).
std::optional<std::string> EncodeLine(std::string_view plain);

// Splits file bytes into lines: CR LF and a lone CR end a line, a lone LF stays inside it. The
// last line needs no line end; nothing follows a final line end.
std::vector<std::string_view> SplitModuleLines(std::string_view bytes);

// Replaces every "~BR" by CR LF, left to right, in the line itself; the line then ends sooner.
std::string_view ReplaceLineBreakTags(std::span<char> line);

// The exam name of a decoded header line: the text after its first "~N" (from the second
// character on when there is none).
std::string_view HeaderExamName(std::string_view header);

// The fields a header may hold before its "~N", each running to the next "~" and capital letter;
// 0 where the header has none.
struct HeaderFields
{
    std::int16_t passMark = 0;                         // ~P, a whole percent from 1 to 100
    std::int16_t timeLimit = 0;                        // ~L, minutes from 1 to 600
    TextEncoding encoding = TextEncoding::Windows1252; // ~U, whose only value is "UTF-8"
};

constexpr int MaxSuggestedTimeLimit = 600;

// A header's fields, or what is wrong with one of them.
struct HeaderFieldsRead
{
    std::string error; // empty when every field is sound
    HeaderFields fields;
};

// Reads the fields of a decoded header line; the first non-empty field of each tag counts (an
// empty one is no value), and other tags ("~V") are skipped.
HeaderFieldsRead ReadHeaderFields(std::string_view header);

enum class LineKind
{
    Question,
    Answer,
    End
};

// The kind of a later line, decoded and with "~BR" replaced.
LineKind ClassifyLine(std::string_view line);

// 1-based positions of the first "~Q", "~M", "~E", "~W", "~A", "~C" (0 when absent).
struct TagPositions
{
    std::int64_t q = 0, m = 0, e = 0, w = 0, a = 0, c = 0;
};

TagPositions FindTags(std::string_view line);

enum class QuestionLineError
{
    None,
    TagBeyondLimit, // a tag stands beyond position 32767
    TagsOutOfOrder  // a tag is missing or out of order: a field length comes out negative
};

// The six fields of a question line as the tags give them, and those between "!!" and "~Q"
// ("~K" topic, "~X" explanation text, "~D" exhibit description, each running to the next of
// these or to "~Q"): views into the line.
struct QuestionFields
{
    std::string_view text, mode, exhibit, explanation, author, comment;
    std::string_view topic{}, explanationText{}, exhibitDescription{};
};

// Whether the line holds text between "!!" and its first "~Q", which counts towards the limit of
// the tags' positions.
bool HoldsFieldsBeforeText(std::string_view line);

// A question line split into its fields, or why it cannot be.
struct QuestionSplit
{
    QuestionLineError error = QuestionLineError::None;
    QuestionFields fields; // empty unless error is None
};

QuestionSplit SplitQuestionLine(std::string_view line);

// The answer of an answer line: text without a leading "+", and whether it is correct.
struct AnswerLine
{
    std::string_view text;
    bool correct = false;
};

AnswerLine ReadAnswerLine(std::string_view line);
