#include "core/ModuleReader.h"

#include "core/LargePages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

LoadResult Failure(LoadFailure failure, size_t lineNumber, const std::string& what)
{
    return {LoadOutcome::Failed, failure, "Line " + std::to_string(lineNumber) + ": " + what};
}

ModuleViews Failed(LoadResult result)
{
    return {std::move(result), {}, {}, {}, {}};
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
                            std::to_string(MaxTagPosition) +
                            (HoldsFieldsBeforeText(line)
                                 ? "; the topic, explanation and description before ~Q count "
                                   "towards it"
                                 : "")),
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

std::string_view Raw(std::span<const char> bytes)
{
    return {bytes.data(), bytes.size()};
}

// Reads until the line from `start` has arrived whole with the byte after its line end, which
// may be the LF that belongs to it, or until the bytes end.
template <typename Source> void ReadLine(Source& source, size_t start)
{
    for (size_t scanned = start;;) {
        const std::string_view raw = Raw(source.Arrived());
        const size_t end = raw.find('\r', scanned);
        if (end != std::string_view::npos && end + 1 < raw.size()) {
            return;
        }
        scanned = std::min(end, raw.size());
        if (!source.ReadMore()) {
            return;
        }
    }
}

// Every rule of a load, on bytes that may arrive as they are needed: `Source` gives those
// arrived so far, which never move, and reads more on request.
template <typename Source> ModuleViews ReadViews(Source& source)
{
    // Line ends are found in the bytes not decoded yet: a decoded character may read as CR.
    ReadLine(source, 0);
    LoadResult start = CheckModuleStart(Raw(source.Arrived()));
    if (start.outcome != LoadOutcome::Loaded) {
        return Failed(std::move(start));
    }
    const LineSpan header = LineFrom(Raw(source.Arrived()), 0);
    // The start check has found every header character decodable; "~BR" stays on the header.
    DecodeInPlace(source.Arrived().first(header.end));

    const std::string_view headerLine = Raw(source.Arrived().first(header.end));
    HeaderFieldsRead fields = ReadHeaderFields(headerLine);
    if (!fields.error.empty()) {
        return Failed(Failure(LoadFailure::BadHeaderField, 1, "the header's " + fields.error));
    }
    ModuleViews views{std::move(start), HeaderExamName(headerLine), fields.fields, {}, {}};
    // Room for the records of a module of lines of usual length, no more than the limits allow:
    // growing the lists step by step would copy them and touch fresh memory again and again.
    ReserveLarge(views.questions, std::min<size_t>(MaxQuestions, source.size() / 256));
    ReserveLarge(views.answers, std::min<size_t>(MaxAnswerLines, source.size() / 64));
    std::uint32_t question = 0;
    size_t questionLine = 0;
    int answersOfQuestion = 0;
    size_t lineNumber = 1;
    size_t next = header.next;
    while (next < source.Arrived().size() || source.ReadMore()) {
        ++lineNumber;
        // The line is decoded as its bytes arrive: the decoded part is never looked at again.
        size_t end = next;
        bool holdsTilde = false;
        bool ended = false;
        for (;;) {
            const std::span<char> rest = source.Arrived().subspan(end);
            const std::optional<DecodedLine> decoded = DecodeLineInPlace(rest);
            if (!decoded) {
                return Failed(Failure(LoadFailure::UndecodableCharacter, lineNumber,
                                      "the line holds a character that cannot be decoded"));
            }
            holdsTilde = holdsTilde || decoded->holdsTilde;
            end += decoded->end;
            ended = decoded->end < rest.size();
            if (ended || !source.ReadMore()) {
                break;
            }
        }
        const std::span<char> rawLine = source.Arrived().subspan(next, end - next);
        // The line end is still raw: a CR, and a LF right after it that belongs to it.
        next = end + (ended ? 1 : 0);
        if (ended && next == source.Arrived().size()) {
            source.ReadMore();
        }
        if (ended && next < source.Arrived().size() && source.Arrived()[next] == '\n') {
            ++next;
        }
        const std::string_view line = holdsTilde ? ReplaceLineBreakTags(rawLine) : Raw(rawLine);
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

    if (views.questions.empty() || views.answers.empty()) {
        // These name the file's last line, after the end line too.
        while (source.ReadMore()) {
        }
        const size_t lastLine = lineNumber + CountLines(Raw(source.Arrived()), next);
        if (views.questions.empty()) {
            return Failed(
                Failure(LoadFailure::NoQuestionLine, lastLine,
                        "the module has no question line (a line beginning with \"!!\")"));
        }
        return Failed(
            Failure(LoadFailure::NoAnswerLine, lastLine, "the module has no answer line"));
    }
    return views;
}

} // namespace

LoadResult CheckModuleStart(std::string_view bytes)
{
    if (bytes.empty()) {
        return {LoadOutcome::Failed, LoadFailure::EmptyFile, "Line 1: the file is empty"};
    }
    const std::string_view header = bytes.substr(0, bytes.find('\r'));
    // Only the first two characters decide "corrupt"; a fault further along the header is a
    // failure with a number, as for any other line.
    const std::optional<std::string> start = DecodeLine(header.substr(0, 2));
    const LoadResult undecodable{LoadOutcome::Failed, LoadFailure::UndecodableCharacter,
                                 "Line 1: the header holds a character that cannot be decoded"};
    if (!start) {
        return undecodable;
    }
    if (*start != "**") {
        return {LoadOutcome::Corrupt, LoadFailure::None,
                "Line 1: the header does not begin with \"**\""};
    }
    const bool decodable = std::all_of(header.begin(), header.end(), [](char c) {
        return static_cast<unsigned char>(c) >= ModuleScrambleOffset;
    });
    if (!decodable) {
        return undecodable;
    }
    return {LoadOutcome::Loaded, LoadFailure::None, {}};
}

ModuleViews ReadModuleViews(std::span<char> bytes)
{
    WholeBytes whole{bytes};
    return ReadViews(whole);
}

ModuleViews ReadModuleViews(FileReader& file)
{
    return ReadViews(file);
}

void ReadFirstLine(FileReader& file)
{
    ReadLine(file, 0);
}

std::vector<std::string_view> WriteQuestionNumbers(std::string& numbers, std::size_t questions)
{
    constexpr std::size_t MaxDigits = 20;
    numbers.clear();
    // Room for every number at the length of the largest: appending never moves the bytes.
    numbers.reserve((questions + 1) * std::to_string(questions).size());
    std::vector<std::string_view> views;
    ReserveLarge(views, questions + 1);
    for (std::size_t n = 0; n <= questions; ++n) {
        char digits[MaxDigits];
        const std::to_chars_result written = std::to_chars(digits, digits + MaxDigits, n);
        const std::size_t start = numbers.size();
        numbers.append(digits, written.ptr);
        views.emplace_back(numbers.data() + start, numbers.size() - start);
    }
    return views;
}

QuestionRow MakeQuestionRow(const QuestionFields& fields, std::string_view number)
{
    return {number,
            fields.text,
            fields.mode,
            fields.exhibit,
            fields.explanation,
            fields.author,
            fields.comment,
            fields.topic,
            fields.explanationText,
            fields.exhibitDescription};
}

AnswerRow MakeAnswerRow(const AnswerView& answer, std::string_view question)
{
    return {question, answer.text, answer.correct ? "1" : "0"};
}

ModuleRead ReadModule(std::string_view bytes)
{
    // Made first and decoded where it stays, so that the views into it never move.
    auto texts = std::make_shared<ModuleTextStore>();
    texts->decoded.assign(bytes);
    const ModuleViews views = ReadModuleViews(texts->decoded);
    if (views.result.outcome != LoadOutcome::Loaded) {
        return {views.result, {}};
    }
    const std::vector<std::string_view> numbers =
        WriteQuestionNumbers(texts->numbers, views.questions.size());
    ModuleContents contents;
    contents.examName = views.examName;
    contents.header = views.header;
    contents.questions.reserve(views.questions.size());
    for (size_t i = 0; i < views.questions.size(); ++i) {
        contents.questions.push_back(MakeQuestionRow(views.questions[i], numbers[i + 1]));
    }
    contents.answers.reserve(views.answers.size());
    for (const AnswerView& answer : views.answers) {
        contents.answers.push_back(MakeAnswerRow(answer, numbers[answer.question]));
    }
    contents.texts = std::move(texts);
    return {views.result, std::move(contents)};
}
