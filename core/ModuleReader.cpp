#include "core/ModuleReader.h"

#include "core/LargePages.h"
#include "core/TextRules.h"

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

// A line after the header decoded in place, its "~BR" not replaced yet.
struct DecodedModuleLine
{
    std::span<char> bytes;
    bool holdsTilde = false;
};

enum class LineFound
{
    Line,
    End, // the bytes have ended
    Undecodable
};

// The lines of bytes that arrive as they are needed and never move, so that every view into
// them stays valid: `Source` gives those arrived so far and reads more on request.
template <typename Source> class ArrivingLines
{
public:
    explicit ArrivingLines(Source& source) : source_(source) {}

    std::size_t size() const { return source_.size(); }

    // The bytes up to the first line's end and the byte after it, still raw.
    std::string_view Start()
    {
        ReadLine(source_, 0);
        return Raw(source_.Arrived());
    }

    // The first line, decoded in place; the start check has found every character decodable.
    std::string_view Header()
    {
        const LineSpan header = LineFrom(Raw(source_.Arrived()), 0);
        DecodeInPlace(source_.Arrived().first(header.end));
        next_ = header.next;
        return Raw(source_.Arrived().first(header.end));
    }

    LineFound Next(DecodedModuleLine& line)
    {
        if (next_ == source_.Arrived().size() && !source_.ReadMore()) {
            return LineFound::End;
        }
        // The line is decoded as its bytes arrive: the decoded part is never looked at again.
        size_t end = next_;
        bool holdsTilde = false;
        bool ended = false;
        for (;;) {
            const std::span<char> rest = source_.Arrived().subspan(end);
            const std::optional<DecodedLine> decoded = DecodeLineInPlace(rest);
            if (!decoded) {
                return LineFound::Undecodable;
            }
            holdsTilde = holdsTilde || decoded->holdsTilde;
            end += decoded->end;
            ended = decoded->end < rest.size();
            if (ended || !source_.ReadMore()) {
                break;
            }
        }
        line = {source_.Arrived().subspan(next_, end - next_), holdsTilde};
        // The line end is still raw: a CR, and a LF right after it that belongs to it.
        next_ = end + (ended ? 1 : 0);
        if (ended && next_ == source_.Arrived().size()) {
            source_.ReadMore();
        }
        if (ended && next_ < source_.Arrived().size() && source_.Arrived()[next_] == '\n') {
            ++next_;
        }
        return LineFound::Line;
    }

    // The lines left, read to the end of the bytes.
    size_t CountRest()
    {
        while (source_.ReadMore()) {
        }
        return CountLines(Raw(source_.Arrived()), next_);
    }

private:
    Source& source_;
    size_t next_ = 0;
};

// The same through a FileWindow: a line stays valid until the next one is asked for, the header
// until the end.
class WindowLines
{
public:
    explicit WindowLines(FileWindow& file) : file_(file) {}

    std::size_t size() const { return file_.size(); }

    std::string_view Start()
    {
        for (size_t scanned = 0;;) {
            const std::string_view raw = Raw(file_.Bytes());
            const size_t end = raw.find('\r', scanned);
            if ((end != std::string_view::npos && end + 1 < raw.size()) || !file_.Advance(0)) {
                return Raw(file_.Bytes());
            }
            scanned = std::min(end, raw.size());
        }
    }

    std::string_view Header()
    {
        const LineSpan header = LineFrom(Raw(file_.Bytes()), 0);
        header_.assign(file_.Bytes().data(), header.end);
        DecodeInPlace(header_);
        next_ = header.next;
        return header_;
    }

    LineFound Next(DecodedModuleLine& line)
    {
        if (next_ == file_.Bytes().size()) {
            const bool more = file_.Advance(next_);
            next_ = 0;
            if (!more) {
                return LineFound::End;
            }
        }
        size_t decodedTo = next_;
        bool holdsTilde = false;
        bool ended = false;
        for (;;) {
            const std::span<char> rest = file_.Bytes().subspan(decodedTo);
            const std::optional<DecodedLine> decoded = DecodeLineInPlace(rest);
            if (!decoded) {
                return LineFound::Undecodable;
            }
            holdsTilde = holdsTilde || decoded->holdsTilde;
            decodedTo += decoded->end;
            ended = decoded->end < rest.size();
            // With its line end, the byte after it: the LF that may belong to it.
            if (ended && decodedTo + 1 < file_.Bytes().size()) {
                break;
            }
            const size_t kept = next_;
            const bool more = file_.Advance(kept);
            next_ = 0;
            decodedTo -= kept;
            if (ended || !more) {
                break;
            }
        }
        line = {file_.Bytes().subspan(next_, decodedTo - next_), holdsTilde};
        next_ = decodedTo + (ended ? 1 : 0);
        if (ended && next_ < file_.Bytes().size() && file_.Bytes()[next_] == '\n') {
            ++next_;
        }
        return LineFound::Line;
    }

    size_t CountRest()
    {
        // A CR LF may fall across two windows: the LF still belongs to the CR before it.
        size_t lines = 0;
        bool inLine = false;
        bool afterCr = false;
        for (;;) {
            for (const char c : file_.Bytes().subspan(next_)) {
                if (afterCr && c == '\n') {
                    afterCr = false;
                    continue;
                }
                afterCr = c == '\r';
                lines += afterCr ? 1 : 0;
                inLine = !afterCr;
            }
            next_ = file_.Bytes().size();
            if (!file_.Advance(next_)) {
                break;
            }
            next_ = 0;
        }
        return lines + (inLine ? 1 : 0);
    }

private:
    FileWindow& file_;
    std::string header_;
    size_t next_ = 0;
};

// Every rule of a load, line by line, on the lines `Lines` gives; each record goes to `Records`
// (Question, Answer) with views valid as long as the lines' are. The exam name views the header.
template <typename Lines, typename Records>
LoadResult ReadRecords(Lines& lines, Records& records, std::string_view& examName,
                       HeaderFields& headerFields)
{
    // Line ends are found in the bytes not decoded yet: a decoded character may read as CR.
    LoadResult start = CheckModuleStart(lines.Start());
    if (start.outcome != LoadOutcome::Loaded) {
        return start;
    }
    // "~BR" stays on the header.
    const std::string_view headerLine = lines.Header();
    HeaderFieldsRead fields = ReadHeaderFields(headerLine);
    if (!fields.error.empty()) {
        return Failure(LoadFailure::BadHeaderField, 1, "the header's " + fields.error);
    }
    examName = HeaderExamName(headerLine);
    headerFields = fields.fields;
    size_t questions = 0;
    size_t answers = 0;
    std::uint32_t question = 0;
    size_t questionLine = 0;
    int answersOfQuestion = 0;
    size_t lineNumber = 1;
    DecodedModuleLine decoded;
    for (LineFound found; (found = lines.Next(decoded)) != LineFound::End;) {
        ++lineNumber;
        if (found == LineFound::Undecodable) {
            return Failure(LoadFailure::UndecodableCharacter, lineNumber,
                           "the line holds a character that cannot be decoded");
        }
        const std::string_view line =
            decoded.holdsTilde ? ReplaceLineBreakTags(decoded.bytes) : Raw(decoded.bytes);
        const LineKind kind = ClassifyLine(line);
        if (kind == LineKind::End) {
            break;
        }
        if (kind == LineKind::Question) {
            QuestionRead read = ReadQuestionLine(line, lineNumber, questions + 1);
            if (read.result.outcome != LoadOutcome::Loaded) {
                return std::move(read.result);
            }
            records.Question(read.fields);
            question = static_cast<std::uint32_t>(++questions);
            questionLine = lineNumber;
            answersOfQuestion = 0;
            continue;
        }
        if (answers >= MaxAnswerLines) {
            return Failure(LoadFailure::TooManyAnswerLines, lineNumber,
                           "a module holds at most " + std::to_string(MaxAnswerLines) +
                               " answer lines");
        }
        if (questionLine != 0 && ++answersOfQuestion > AnswerSlots) {
            return Failure(LoadFailure::TooManyAnswers, lineNumber,
                           "question " + std::to_string(question) + " (line " +
                               std::to_string(questionLine) + ") has more than " +
                               std::to_string(AnswerSlots) + " answers");
        }
        const AnswerLine answer = ReadAnswerLine(line);
        records.Answer({answer.text, question, answer.correct});
        ++answers;
    }

    if (questions == 0 || answers == 0) {
        // These name the file's last line, after the end line too.
        const size_t lastLine = lineNumber + lines.CountRest();
        if (questions == 0) {
            return Failure(LoadFailure::NoQuestionLine, lastLine,
                           "the module has no question line (a line beginning with \"!!\")");
        }
        return Failure(LoadFailure::NoAnswerLine, lastLine, "the module has no answer line");
    }
    return start;
}

// Records kept as views, in file order.
struct ViewRecords
{
    ModuleViews& views;

    void Question(const QuestionFields& fields) { views.questions.push_back(fields); }
    void Answer(const AnswerView& answer) { views.answers.push_back(answer); }
};

template <typename Source> ModuleViews ReadViews(Source& source)
{
    ModuleViews views;
    // Room for the records of a module of lines of usual length, no more than the limits allow:
    // growing the lists step by step would copy them and touch fresh memory again and again.
    ReserveLarge(views.questions, std::min<size_t>(MaxQuestions, source.size() / 256));
    ReserveLarge(views.answers, std::min<size_t>(MaxAnswerLines, source.size() / 64));
    ArrivingLines<Source> lines(source);
    ViewRecords records{views};
    views.result = ReadRecords(lines, records, views.examName, views.header);
    if (views.result.outcome != LoadOutcome::Loaded) {
        return Failed(std::move(views.result));
    }
    return views;
}

// Records counted as `prxtool check` tells them.
struct SummaryRecords
{
    ModuleSummary& summary;

    void Question(const QuestionFields& fields)
    {
        ++summary.questions;
        summary.multipleAnswer += IsMultipleAnswer(fields.mode) ? 1 : 0;
        if (!fields.topic.empty() && !summary.topics.contains(fields.topic)) {
            summary.topics.emplace(fields.topic);
        }
    }
    void Answer(const AnswerView&) { ++summary.answers; }
};

template <typename Lines> ModuleSummary Summarize(Lines& lines)
{
    ModuleSummary summary;
    SummaryRecords records{summary};
    std::string_view examName;
    summary.result = ReadRecords(lines, records, examName, summary.header);
    if (summary.result.outcome != LoadOutcome::Loaded) {
        ModuleSummary failed;
        failed.result = std::move(summary.result);
        return failed;
    }
    summary.examName = examName;
    return summary;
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

ModuleSummary SummarizeModule(FileWindow& file)
{
    WindowLines lines(file);
    return Summarize(lines);
}

ModuleSummary SummarizeModule(std::span<char> bytes)
{
    WholeBytes whole{bytes};
    ArrivingLines<WholeBytes> lines(whole);
    return Summarize(lines);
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
