/*
 * Reads a GIFT bank in two passes: SplitQuestions cuts the lines into questions, then ReadQuestion
 * takes each one apart from the outside in: title, text format, answer block, general feedback and
 * last the kind of answers. Braces, answer markers and "#" are searched for in the raw text with
 * escapes respected; Unescape is applied only to pieces already cut out, because afterwards an
 * escaped brace looks like a real one. True/false and multiple-choice blocks become questions, and
 * other kinds become entries with the reason they were skipped.
 */
#include "tools/import/GiftReader.h"

#include "core/ExamState.h"
#include "core/TextRules.h"
#include "tools/import/AsciiText.h"
#include "tools/import/BankText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view Escapable = "~=#{}:n";

// A backslash before any other character, or at the end, is an ordinary character. `at` must lie
// inside the text.
bool IsEscape(std::string_view text, std::size_t at)
{
    return text[at] == '\\' && at + 1 < text.size() &&
           Escapable.find(text[at + 1]) != std::string_view::npos;
}

// Position of the first of `chars` from `from` on that no backslash escapes; npos when none.
std::size_t FindUnescaped(std::string_view text, std::string_view chars, std::size_t from = 0)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        // Steps over both characters of an escape: a search for "{" in "a\{b{" gives position 4,
        // not 2.
        if (IsEscape(text, i)) {
            ++i;
        } else if (chars.find(text[i]) != std::string_view::npos) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Position of the first unescaped "::" from `from` on.
std::size_t FindTitleEnd(std::string_view text, std::size_t from)
{
    for (std::size_t i = FindUnescaped(text, ":", from); i != std::string_view::npos;
         i = FindUnescaped(text, ":", i + 1)) {
        // A single colon belongs to the title: in "a:b::c" the result is 3.
        if (i + 1 < text.size() && text[i + 1] == ':') {
            return i;
        }
    }
    return std::string_view::npos;
}

std::string Unescape(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsEscape(text, i)) {
            ++i;
            // "\n" is the one escape that does not stand for its second character.
            plain += text[i] == 'n' ? '\n' : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// A question's lines, joined, the line it starts on and the category it stands in.
struct QuestionSource
{
    std::size_t line = 0;
    std::string text;
    std::string topic;
};

// Questions are separated by blank lines; "//" comment lines and "$CATEGORY:" lines are no part
// of them.
std::vector<QuestionSource> SplitQuestions(std::string_view bytes)
{
    std::vector<QuestionSource> sources;
    bool open = false;
    std::string topic;
    const std::vector<std::string_view> lines = SplitBankLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = TrimBlanks(lines[i]);
        if (trimmed.starts_with("$CATEGORY:")) {
            // Holds until the next such line. A question copies the topic when it opens, so a
            // category line in its midst does not change it.
            topic = CategoryTopic(trimmed.substr(std::string_view("$CATEGORY:").size()));
        } else if (trimmed.empty()) {
            open = false;
        } else if (!trimmed.starts_with("//")) {
            // Lines are joined untrimmed, keeping their indentation; a comment line between two of
            // them does not part them.
            if (open) {
                sources.back().text += "\n";
                sources.back().text += lines[i];
            } else {
                sources.push_back({i + 1, std::string(lines[i]), topic});
                open = true;
            }
        }
    }
    return sources;
}

// Reads the text format "[html]", "[moodle]", "[plain]" or "[markdown]" at the start of `text`
// and removes it; nullopt when the text names none. Only HTML needs converting; the others are
// kept as typed.
std::optional<TextFormat> TakeTextFormat(std::string_view& text)
{
    for (const std::string_view name : {"[html]", "[moodle]", "[plain]", "[markdown]"}) {
        if (text.starts_with(name)) {
            text.remove_prefix(name.size());
            text = TrimBlanks(text);
            return name == "[html]" ? TextFormat::Html : TextFormat::Plain;
        }
    }
    return std::nullopt;
}

// A feedback text as plain text: it may name its own format, as an answer does.
std::string FeedbackText(std::string_view feedback, TextFormat format)
{
    // Trimmed first, since TakeTextFormat looks for a format only at the very start.
    feedback = TrimBlanks(feedback);
    const TextFormat own = TakeTextFormat(feedback).value_or(format);
    return PlainText(Unescape(feedback), own);
}

struct Answers
{
    std::vector<BankAnswer> answers;
    std::vector<std::string> feedback; // "answer text: feedback", in answer order
    std::size_t notKept = 0;
    bool anyEquals = false;
    std::string refusal;
};

// The answers of a multiple-choice block: each starts at an unescaped "=" (right) or "~"
// (wrong, or weighted "~%50%"), its feedback after "#".
Answers ReadChoices(std::string_view block, TextFormat format)
{
    Answers read;
    std::size_t start = FindUnescaped(block, "=~");
    // With no marker at all `start` is npos, and the whole block counts as text before the first
    // answer.
    if (!TrimBlanks(block.substr(0, start)).empty()) {
        read.refusal = "text before the first answer of the answer block";
        return read;
    }
    while (start != std::string_view::npos) {
        const char marker = block[start];
        // "=Yes#Right~No" has markers at 0 and 10, so the first answer is "Yes#Right", split at
        // its "#" into "Yes" and the feedback "Right".
        const std::size_t next = FindUnescaped(block, "=~", start + 1);
        std::string_view answer = block.substr(
            start + 1, next == std::string_view::npos ? std::string_view::npos : next - start - 1);
        const std::size_t hash = FindUnescaped(answer, "#");
        const std::string_view feedback =
            hash == std::string_view::npos ? std::string_view() : answer.substr(hash + 1);
        answer = TrimBlanks(answer.substr(0, hash));
        // A weight decides only between right and wrong: anything above 0 is right, so "~%50%"
        // makes a correct answer and a bare "~" a wrong one.
        double weight = marker == '=' ? 100 : 0;
        if (answer.starts_with('%')) {
            const std::size_t close = answer.find('%', 1);
            const std::optional<double> number = close == std::string_view::npos
                                                     ? std::nullopt
                                                     : ReadNumber(answer.substr(1, close - 1));
            if (!number) {
                // Counts kept and unkept answers alike, so the number is the answer's place in the
                // block.
                read.refusal = "answer " + std::to_string(read.answers.size() + read.notKept + 1) +
                               " has a weight that is not \"%number%\"";
                return read;
            }
            weight = *number;
            answer = TrimBlanks(answer.substr(close + 1));
        }
        // Noted even for answers past the limit, as ReadQuestion takes the question for
        // single-answer when a "=" marker occurs anywhere in the block.
        read.anyEquals = read.anyEquals || marker == '=';
        if (read.answers.size() < static_cast<std::size_t>(AnswerSlots)) {
            // An answer may name its own format, as a question text does.
            const TextFormat answerFormat = TakeTextFormat(answer).value_or(format);
            read.answers.push_back({PlainText(Unescape(answer), answerFormat), weight > 0});
            // Uses the stored answer text, after escapes and markup are resolved, and leaves out
            // answers without feedback.
            if (const std::string said = FeedbackText(feedback, format); !said.empty()) {
                read.feedback.push_back(read.answers.back().text + ": " + said);
            }
        } else { // past what a module holds, only the count is reported
            ++read.notKept;
        }
        start = next;
    }
    return read;
}

// Position of the unescaped "####" that starts a block's general feedback; npos when none.
std::size_t FindGeneralFeedback(std::string_view block)
{
    for (std::size_t i = FindUnescaped(block, "#"); i != std::string_view::npos;
         i = FindUnescaped(block, "#", i + 1)) {
        // An answer's own feedback starts with a single "#" and is passed over; of four in a row,
        // the first is found.
        if (block.substr(i, 4) == "####") {
            return i;
        }
    }
    return std::string_view::npos;
}

BankEntry Skipped(const std::string& position, std::string reason)
{
    return {position, std::nullopt, std::move(reason), {}};
}

BankEntry ReadQuestion(const QuestionSource& source)
{
    const std::string position = "line " + std::to_string(source.line);
    std::string_view rest = TrimBlanks(source.text);
    BankQuestion question;
    if (rest.starts_with("::")) {
        const std::size_t end = FindTitleEnd(rest, 2);
        if (end == std::string_view::npos) {
            return Skipped(position, "the title has no closing \"::\"");
        }
        // TrimBlanks views the temporary string from Unescape, which lives to the end of this
        // statement; assigning to the title copies it in time.
        question.title = TrimBlanks(Unescape(rest.substr(2, end - 2)));
        rest = TrimBlanks(rest.substr(end + 2));
    }
    // Becomes the default for answers and feedback too, each of which may name its own.
    const TextFormat format = TakeTextFormat(rest).value_or(TextFormat::Plain);

    // Title and format are gone by now, so a brace in the title cannot be taken for the block.
    const std::size_t open = FindUnescaped(rest, "{");
    if (open == std::string_view::npos) {
        return Skipped(position, "a description without answers cannot be stored in a module");
    }
    const std::size_t close = FindUnescaped(rest, "}", open + 1);
    if (close == std::string_view::npos) {
        return Skipped(position, "the answer block has no closing \"}\"");
    }
    if (FindUnescaped(rest, "{", close + 1) != std::string_view::npos) {
        return Skipped(position,
                       "cloze questions (more than one answer block) cannot be stored in a module");
    }
    // Text after the block makes it a missing word: the block stands for a blank.
    const std::string before = Unescape(TrimBlanks(rest.substr(0, open)));
    const std::string after = Unescape(TrimBlanks(rest.substr(close + 1)));
    // "Water boils at {~90 =100} degrees" is stored as "Water boils at _____ degrees".
    question.text = PlainText(after.empty() ? before : before + " _____ " + after, format);

    std::string_view block = TrimBlanks(rest.substr(open + 1, close - open - 1));
    question.topic = source.topic;
    // General feedback closes the block: "####" and the text to its end.
    if (const std::size_t general = FindGeneralFeedback(block); general != std::string_view::npos) {
        question.explanation = FeedbackText(block.substr(general + 4), format);
        // Cut off before the block is sorted by kind: its "#" and any "~" in it would otherwise be
        // read as part of the answers.
        block = TrimBlanks(block.substr(0, general));
    }
    // Any feedback is dropped for the comparison: "TRUE#No" gives "true".
    const std::string truth = LowerCase(TrimBlanks(block.substr(0, FindUnescaped(block, "#"))));
    // Also reached by a block with nothing but general feedback, since that has been cut off
    // above.
    if (block.empty()) {
        return Skipped(position, "essay questions cannot be stored in a module");
    }
    if (block.starts_with('#')) {
        return Skipped(position, "numerical questions cannot be stored in a module");
    }
    // Tested before the search for "~", which a block like "{T}" lacks; it would end up as a short
    // answer.
    if (truth == "t" || truth == "true" || truth == "f" || truth == "false") {
        const bool isTrue = truth.starts_with('t');
        question.answers = {{"True", isTrue}, {"False", !isTrue}};
        // "{T#said to a wrong answer#said to the right one}": the first is the other answer's.
        const std::size_t first = FindUnescaped(block, "#");
        if (first != std::string_view::npos) {
            const std::size_t second = FindUnescaped(block, "#", first + 1);
            const std::string wrong = FeedbackText(
                block.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                         : second - first - 1),
                format);
            // With one "#" the text is for a wrong answer, and the right one has none.
            const std::string right = second == std::string_view::npos
                                          ? std::string()
                                          : FeedbackText(block.substr(second + 1), format);
            const std::string_view rightAnswer = isTrue ? "True" : "False";
            const std::string_view wrongAnswer = isTrue ? "False" : "True";
            std::vector<std::string> lines;
            if (!right.empty()) {
                lines.push_back(std::string(rightAnswer) + ": " + right);
            }
            if (!wrong.empty()) {
                lines.push_back(std::string(wrongAnswer) + ": " + wrong);
            }
            AddFeedbackLines(question.explanation, lines);
        }
        return {position, std::move(question), {}, {}};
    }
    // Without a "~" the block is a list of accepted answers or of pairs: "{=a -> 1 =b -> 2}" is
    // reported as matching.
    if (FindUnescaped(block, "~") == std::string_view::npos) {
        return Skipped(position, block.find("->") != std::string_view::npos
                                     ? "matching questions cannot be stored in a module"
                                     : "short-answer questions cannot be stored in a module");
    }
    Answers choices = ReadChoices(block, format);
    if (!choices.refusal.empty()) {
        return Skipped(position, choices.refusal);
    }
    question.answers = std::move(choices.answers);
    AddFeedbackLines(question.explanation, choices.feedback);
    question.answersNotKept = choices.notKept;
    // "~%50%A ~%50%B ~C" has no "=" and allows several answers; one "=" marker makes the question
    // single-answer.
    question.multipleAnswer = !choices.anyEquals;
    return {position, std::move(question), {}, {}};
}

} // namespace

BankReading ReadGift(std::string_view bytes)
{
    BankReading reading;
    // One entry per question, in input order; `failure` stays empty, as a GIFT bank is not refused
    // as a whole here.
    for (const QuestionSource& source : SplitQuestions(bytes)) {
        reading.entries.push_back(ReadQuestion(source));
    }
    return reading;
}
