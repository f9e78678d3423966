#include "core/ModuleReader.h"

#include "core/LargePages.h"
#include "core/ModuleLoader.h"

#include <algorithm>
#include <cstring>

namespace {

LoadResult Failure(LoadFailure failure, size_t lineNumber, const std::string& what)
{
    return {LoadOutcome::Failed, failure, "Line " + std::to_string(lineNumber) + ": " + what};
}

ModuleViews Failed(LoadResult result)
{
    return {std::move(result), {}, {}, {}};
}

// Why a question line's tags do not split it, naming the first tag in the wrong place.
std::string DescribeTagOrder(std::string_view line)
{
    static constexpr const char* Tags[] = {"~Q", "~M", "~E", "~W", "~A", "~C"};
    const TagPositions p = FindTags(line);
    const std::int64_t positions[] = {p.q, p.m, p.e, p.w, p.a, p.c};
    for (int i = 1; i < 6; ++i) {
        if (positions[i] - positions[i - 1] - 2 < 0) {
            const std::string tag = Tags[i];
            return positions[i] == 0 ? "the question line has no " + tag + " tag"
                                     : "the question line's " + tag + " tag stands before its " +
                                           Tags[i - 1] + " tag";
        }
    }
    return "the question line's tags are out of order";
}

// The question line at `lineNumber` as the module's question `number` (1-based), or why it
// cannot be one.
struct QuestionRead
{
    LoadResult result;
    QuestionFields fields;
};

QuestionRead ReadQuestionLine(std::string_view line, size_t lineNumber, size_t number)
{
    if (number > MaxQuestions) {
        return {Failure(LoadFailure::TooManyQuestions, lineNumber,
                        "a module holds at most " + std::to_string(MaxQuestions) + " questions"),
                {}};
    }
    const QuestionSplit split = SplitQuestionLine(line);
    if (split.error == QuestionLineError::TagBeyondLimit) {
        return {Failure(LoadFailure::TagBeyondLimit, lineNumber,
                        "a tag of the question line stands beyond character " +
                            std::to_string(MaxTagPosition)),
                {}};
    }
    if (split.error == QuestionLineError::TagsOutOfOrder) {
        return {Failure(LoadFailure::TagsOutOfOrder, lineNumber, DescribeTagOrder(line)), {}};
    }
    return {{LoadOutcome::Loaded, LoadFailure::None, {}}, split.fields};
}

// Where the line that begins at `start` ends, and where the next one begins.
struct LineSpan
{
    size_t end;
    size_t next;
};

LineSpan LineFrom(std::string_view bytes, size_t start)
{
    const void* cr = std::memchr(bytes.data() + start, '\r', bytes.size() - start);
    if (cr == nullptr) {
        return {bytes.size(), bytes.size()};
    }
    const auto end = static_cast<size_t>(static_cast<const char*>(cr) - bytes.data());
    const size_t next = end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    return {end, next};
}

// The lines of still undecoded bytes from `start` on.
size_t CountLines(std::string_view bytes, size_t start)
{
    size_t lines = 0;
    for (; start < bytes.size(); start = LineFrom(bytes, start).next) {
        ++lines;
    }
    return lines;
}

} // namespace

ModuleViews ReadModuleViews(std::span<char> bytes)
{
    // Line ends are found in the bytes not decoded yet: a decoded character may read as CR.
    const std::string_view raw(bytes.data(), bytes.size());
    LoadResult start = CheckModuleStart(raw);
    if (start.outcome != LoadOutcome::Loaded) {
        return Failed(std::move(start));
    }
    const LineSpan header = LineFrom(raw, 0);
    // The start check has found every header character decodable; "~BR" stays on the header.
    DecodeInPlace(bytes.first(header.end));

    ModuleViews views{std::move(start), HeaderExamName(raw.substr(0, header.end)), {}, {}};
    // Room for the records of a module of lines of usual length, no more than the limits allow:
    // growing the lists step by step would copy them and touch fresh memory again and again.
    views.questions.reserve(std::min<size_t>(MaxQuestions, raw.size() / 256));
    views.answers.reserve(std::min<size_t>(MaxAnswerLines, raw.size() / 64));
    PrepareLargeBuffer(views.questions.data(), views.questions.capacity() * sizeof(QuestionFields));
    PrepareLargeBuffer(views.answers.data(), views.answers.capacity() * sizeof(AnswerView));
    std::uint32_t question = 0;
    size_t questionLine = 0;
    int answersOfQuestion = 0;
    size_t lineNumber = 1;
    size_t next = header.next;
    while (next < raw.size()) {
        ++lineNumber;
        const std::span<char> rest = bytes.subspan(next);
        const std::optional<DecodedLine> decoded = DecodeLineInPlace(rest);
        if (!decoded) {
            return Failed(Failure(LoadFailure::UndecodableCharacter, lineNumber,
                                  "the line holds a character that cannot be decoded"));
        }
        const std::span<char> rawLine = rest.first(decoded->end);
        // The line end is still raw: a CR, and a LF right after it that belongs to it.
        const bool ended = decoded->end < rest.size();
        next += decoded->end + (ended ? 1 : 0);
        if (ended && next < raw.size() && raw[next] == '\n') {
            ++next;
        }
        const std::string_view line = decoded->holdsTilde
                                          ? ReplaceLineBreakTags(rawLine)
                                          : std::string_view(rawLine.data(), rawLine.size());
        const LineKind kind = ClassifyLine(line);
        if (kind == LineKind::End) {
            break;
        }
        if (kind == LineKind::Question) {
            QuestionRead read = ReadQuestionLine(line, lineNumber, views.questions.size() + 1);
            if (read.result.outcome != LoadOutcome::Loaded) {
                return Failed(std::move(read.result));
            }
            views.questions.push_back(read.fields);
            question = static_cast<std::uint32_t>(views.questions.size());
            questionLine = lineNumber;
            answersOfQuestion = 0;
            continue;
        }
        if (views.answers.size() >= MaxAnswerLines) {
            return Failed(Failure(LoadFailure::TooManyAnswerLines, lineNumber,
                                  "a module holds at most " + std::to_string(MaxAnswerLines) +
                                      " answer lines"));
        }
        if (questionLine != 0 && ++answersOfQuestion > AnswerSlots) {
            return Failed(Failure(LoadFailure::TooManyAnswers, lineNumber,
                                  "question " + std::to_string(question) + " (line " +
                                      std::to_string(questionLine) + ") has more than " +
                                      std::to_string(AnswerSlots) + " answers"));
        }
        const AnswerLine answer = ReadAnswerLine(line);
        views.answers.push_back({answer.text, question, answer.correct});
    }

    // These name the file's last line, after the end line too.
    if (views.questions.empty()) {
        return Failed(Failure(LoadFailure::NoQuestionLine, lineNumber + CountLines(raw, next),
                              "the module has no question line (a line beginning with \"!!\")"));
    }
    if (views.answers.empty()) {
        return Failed(Failure(LoadFailure::NoAnswerLine, lineNumber + CountLines(raw, next),
                              "the module has no answer line"));
    }
    return views;
}

QuestionRow MakeQuestionRow(const QuestionFields& fields, std::size_t number)
{
    return {std::to_string(number),          std::string(fields.text),
            std::string(fields.mode),        std::string(fields.exhibit),
            std::string(fields.explanation), std::string(fields.author),
            std::string(fields.comment)};
}

AnswerRow MakeAnswerRow(const AnswerView& answer)
{
    return {std::to_string(answer.question), std::string(answer.text), answer.correct ? "1" : "0"};
}

ModuleRead ReadModule(std::string_view bytes)
{
    std::string decoded(bytes);
    const ModuleViews views = ReadModuleViews(decoded);
    if (views.result.outcome != LoadOutcome::Loaded) {
        return {views.result, {}};
    }
    ModuleContents contents;
    contents.examName = views.examName;
    contents.questions.reserve(views.questions.size());
    for (size_t i = 0; i < views.questions.size(); ++i) {
        contents.questions.push_back(MakeQuestionRow(views.questions[i], i + 1));
    }
    contents.answers.reserve(views.answers.size());
    for (const AnswerView& answer : views.answers) {
        contents.answers.push_back(MakeAnswerRow(answer));
    }
    return {views.result, std::move(contents)};
}
