#include "core/ModuleReader.h"

#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"

#include <algorithm>

namespace {

LoadResult Failure(LoadFailure failure, size_t lineNumber, const std::string& what)
{
    return {LoadOutcome::Failed, failure, "Line " + std::to_string(lineNumber) + ": " + what};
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
    QuestionRow row;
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
    const QuestionFields& f = split.fields;
    return {{LoadOutcome::Loaded, LoadFailure::None, {}},
            {std::to_string(number), std::string(f.text), std::string(f.mode),
             std::string(f.exhibit), std::string(f.explanation), std::string(f.author),
             std::string(f.comment)}};
}

} // namespace

ModuleRead ReadModule(std::string_view bytes)
{
    const LoadResult start = CheckModuleStart(bytes);
    if (start.outcome != LoadOutcome::Loaded) {
        return {start, {}};
    }
    const std::vector<std::string_view> lines = SplitModuleLines(bytes);

    ModuleRead read{start, {}};
    ModuleContents& contents = read.contents;
    // The start check has found every header character decodable.
    contents.examName = HeaderExamName(DecodeLine(lines.front()).value_or(""));
    // Room enough for a large module not to be copied while it grows.
    contents.questions.reserve(std::min<size_t>(lines.size(), MaxQuestions));
    contents.answers.reserve(std::min<size_t>(lines.size(), MaxAnswerLines));
    std::string questionNumber = "0";
    size_t questionLine = 0;
    int answersOfQuestion = 0;
    std::string decoded;
    std::string expanded;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t lineNumber = i + 1;
        decoded.assign(lines[i]);
        if (!DecodeInPlace(decoded)) {
            return {Failure(LoadFailure::UndecodableCharacter, lineNumber,
                            "the line holds a character that cannot be decoded"),
                    {}};
        }
        std::string_view line = decoded;
        if (decoded.find("~BR") != std::string::npos) {
            expanded = ReplaceLineBreakTags(decoded);
            line = expanded;
        }
        const LineKind kind = ClassifyLine(line);
        if (kind == LineKind::End) {
            break;
        }
        if (kind == LineKind::Question) {
            QuestionRead question =
                ReadQuestionLine(line, lineNumber, contents.questions.size() + 1);
            if (question.result.outcome != LoadOutcome::Loaded) {
                return {std::move(question.result), {}};
            }
            questionNumber = question.row.number;
            questionLine = lineNumber;
            answersOfQuestion = 0;
            contents.questions.push_back(std::move(question.row));
            continue;
        }
        if (contents.answers.size() >= MaxAnswerLines) {
            return {Failure(LoadFailure::TooManyAnswerLines, lineNumber,
                            "a module holds at most " + std::to_string(MaxAnswerLines) +
                                " answer lines"),
                    {}};
        }
        if (questionLine != 0 && ++answersOfQuestion > AnswerSlots) {
            return {Failure(LoadFailure::TooManyAnswers, lineNumber,
                            "question " + questionNumber + " (line " +
                                std::to_string(questionLine) + ") has more than " +
                                std::to_string(AnswerSlots) + " answers"),
                    {}};
        }
        contents.answers.push_back(ReadAnswerLine(line, questionNumber));
    }

    if (contents.questions.empty()) {
        return {Failure(LoadFailure::NoQuestionLine, lines.size(),
                        "the module has no question line (a line beginning with \"!!\")"),
                {}};
    }
    if (contents.answers.empty()) {
        return {Failure(LoadFailure::NoAnswerLine, lines.size(), "the module has no answer line"),
                {}};
    }
    return read;
}
