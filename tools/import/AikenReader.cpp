/*
 * Reads an Aiken bank line by line with at most one question open at a time. Trimmed lines are
 * sorted into ANSWER lines, options and question text; an ANSWER line hands the open question to
 * Finish, which checks it and builds the entry, while text after the options or the end of the
 * input closes it as skipped. A closed question gives one entry, so a broken one does not stop the
 * reading. Option texts are views into the input bytes until Finish copies them.
 */
#include "tools/import/AikenReader.h"

#include "tools/import/BankText.h"

#include <optional>
#include <string>
#include <vector>

namespace {

struct Option
{
    char letter = 0;
    std::string_view text;
};

// "A) text" or "A. text".
std::optional<Option> ReadOption(std::string_view line)
{
    // Lines arrive trimmed, so "A)" with nothing after it is too short and counts as question
    // text.
    const bool shaped = line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' &&
                        (line[1] == ')' || line[1] == '.') && (line[2] == ' ' || line[2] == '\t');
    if (!shaped) {
        return std::nullopt;
    }
    return Option{line[0], TrimBlanks(line.substr(3))};
}

constexpr std::string_view AnswerTag = "ANSWER:";

// A question while its lines are read.
struct PendingQuestion
{
    std::size_t line = 0;
    std::string text;
    std::vector<Option> options;
};

BankEntry Skipped(std::size_t line, std::string reason)
{
    return {"line " + std::to_string(line), std::nullopt, std::move(reason), {}};
}

// The entry of a question closed by its ANSWER line, whose text after the tag is `answer`.
BankEntry Finish(const PendingQuestion& pending, std::string_view answer, std::size_t answerLine)
{
    if (pending.options.empty()) {
        return Skipped(pending.line, "no options before the ANSWER line");
    }
    const std::string where = " on line " + std::to_string(answerLine);
    // One capital letter and nothing else: "B" passes, while "b", "AB" and an empty answer do not.
    if (answer.size() != 1 || answer[0] < 'A' || answer[0] > 'Z') {
        return Skipped(pending.line, "the ANSWER line" + where + " does not give one letter");
    }
    BankQuestion question;
    question.text = pending.text;
    bool named = false;
    for (std::size_t i = 0; i < pending.options.size(); ++i) {
        const Option& option = pending.options[i];
        // Letters must be unique but need not run in order; with two B options, "ANSWER: B" would
        // mark both as correct.
        for (std::size_t j = 0; j < i; ++j) {
            if (pending.options[j].letter == option.letter) {
                return Skipped(pending.line,
                               std::string("two options have the letter ") + option.letter);
            }
        }
        named = named || option.letter == answer[0];
        question.answers.push_back({std::string(option.text), option.letter == answer[0]});
    }
    if (!named) {
        return Skipped(pending.line, "ANSWER: " + std::string(answer) + where +
                                         " names no option of the question");
    }
    return {"line " + std::to_string(pending.line), std::move(question), {}, {}};
}

} // namespace

BankReading ReadAiken(std::string_view bytes)
{
    BankReading reading;
    const std::vector<std::string_view> lines = SplitBankLines(bytes);
    std::optional<PendingQuestion> pending;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const std::string_view line = TrimBlanks(lines[i]);
        // Blank lines are passed over without closing the open question; the line numbers still
        // count them.
        if (line.empty()) {
            continue;
        }
        if (line.starts_with(AnswerTag)) {
            const std::string_view answer = TrimBlanks(line.substr(AnswerTag.size()));
            reading.entries.push_back(pending ? Finish(*pending, answer, number)
                                              : Skipped(number, "an ANSWER line without a "
                                                                "question"));
            // Closes the question even when Finish refuses it, so the next line starts afresh.
            pending.reset();
            continue;
        }
        const std::optional<Option> option = ReadOption(line);
        // An option-shaped line with no question open falls through and becomes question text.
        if (pending && option) {
            pending->options.push_back(*option);
            continue;
        }
        if (pending && !pending->options.empty()) {
            // Text after the options starts the next question; this one never got its answer.
            reading.entries.push_back(Skipped(pending->line, "no ANSWER line after the options"));
            pending.reset();
        }
        if (pending) {
            pending->text += "\n";
            pending->text += line;
        } else {
            pending = PendingQuestion{number, std::string(line), {}};
        }
    }
    // The input ended inside a question; the reason tells how far it got.
    if (pending) {
        reading.entries.push_back(Skipped(pending->line, pending->options.empty()
                                                             ? "no options and no ANSWER line"
                                                             : "no ANSWER line after the options"));
    }
    return reading;
}
