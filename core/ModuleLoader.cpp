#include "core/ModuleLoader.h"

#include "core/ModuleReader.h"
#include "core/TextRules.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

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

// Unique keys from 1 to MaxKey, each r x MaxKey rounded half to even; 0 is never given.
class KeyDrawer
{
public:
    explicit KeyDrawer(std::mt19937_64& generator) : m_generator(generator), m_used(MaxKey + 1)
    {
        m_used[0] = true;
    }

    std::int32_t Draw()
    {
        for (;;) {
            // 53 random bits give a double uniform in [0, 1).
            const double r = static_cast<double>(m_generator() >> 11) * 0x1.0p-53;
            const auto key = static_cast<std::int32_t>(RoundHalfEven(r * MaxKey));
            if (!m_used[key]) {
                m_used[key] = true;
                return key;
            }
        }
    }

private:
    std::mt19937_64& m_generator;
    std::vector<bool> m_used;
};

// The place of each record in ascending key order. Keys are unique and bounded: counting them
// is linear for a large module, while a small one is sorted instead of walking the whole range.
std::vector<std::uint32_t> RanksOf(const std::vector<std::int32_t>& keys)
{
    std::vector<std::uint32_t> ranks(keys.size());
    if (keys.size() < MaxKey / 64) {
        std::vector<std::pair<std::int32_t, std::uint32_t>> order;
        order.reserve(keys.size());
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            order.emplace_back(keys[i], i);
        }
        std::sort(order.begin(), order.end());
        for (std::uint32_t rank = 0; rank < order.size(); ++rank) {
            ranks[order[rank].second] = rank;
        }
        return ranks;
    }
    constexpr std::uint32_t Unused = UINT32_MAX;
    std::vector<std::uint32_t> recordOfKey(MaxKey + 1, Unused);
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        recordOfKey[keys[i]] = i;
    }
    std::uint32_t rank = 0;
    for (const std::uint32_t record : recordOfKey) {
        if (record != Unused) {
            ranks[record] = rank++;
        }
    }
    return ranks;
}

// Reorders `rows` (in file order) so that each lands at its rank. Moving the finished rows in
// one sequential pass is cheaper than writing each at a scattered place while parsing.
template <typename Row>
void OrderByRanks(std::vector<Row>& rows, const std::vector<std::uint32_t>& ranks)
{
    std::vector<std::uint32_t> recordAt(ranks.size());
    for (std::uint32_t i = 0; i < ranks.size(); ++i) {
        recordAt[ranks[i]] = i;
    }
    std::vector<Row> ordered;
    ordered.reserve(rows.size());
    for (const std::uint32_t record : recordAt) {
        ordered.push_back(std::move(rows[record]));
    }
    rows = std::move(ordered);
}

} // namespace

LoadResult ReadModule(std::string_view bytes, ModuleContents& contents)
{
    if (bytes.empty()) {
        return Failure(LoadFailure::EmptyFile, 1, "the file is empty");
    }
    const std::vector<std::string_view> lines = SplitModuleLines(bytes);
    const std::string_view rawHeader = lines.front();
    const std::optional<std::string> start = DecodeLine(rawHeader.substr(0, 2));
    if (!start) {
        return Failure(LoadFailure::UndecodableCharacter, 1,
                       "the header holds a character that cannot be decoded");
    }
    if (*start != "**") {
        return {LoadOutcome::Corrupt, LoadFailure::None,
                "Line 1: the header does not begin with \"**\""};
    }
    const std::optional<std::string> header = DecodeLine(rawHeader);
    if (!header) {
        return Failure(LoadFailure::UndecodableCharacter, 1,
                       "the header holds a character that cannot be decoded");
    }

    ModuleContents read;
    read.examName = HeaderExamName(*header);
    // Room enough for a large module not to be copied while it grows.
    read.questions.reserve(std::min<size_t>(lines.size(), MaxQuestions));
    read.answers.reserve(std::min<size_t>(lines.size(), MaxAnswerLines));
    size_t questionCount = 0;
    size_t answerCount = 0;
    std::string questionNumber = "0";
    size_t questionLine = 0;
    int answersOfQuestion = 0;
    std::string decoded;
    std::string expanded;
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t lineNumber = i + 1;
        if (!DecodeLineInto(lines[i], decoded)) {
            return Failure(LoadFailure::UndecodableCharacter, lineNumber,
                           "the line holds a character that cannot be decoded");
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
            if (questionCount >= MaxQuestions) {
                return Failure(LoadFailure::TooManyQuestions, lineNumber,
                               "a module holds at most " + std::to_string(MaxQuestions) +
                                   " questions");
            }
            QuestionLineError error = QuestionLineError::None;
            std::optional<QuestionFields> fields = SplitQuestionLine(line, error);
            if (error == QuestionLineError::TagBeyondLimit) {
                return Failure(LoadFailure::TagBeyondLimit, lineNumber,
                               "a tag of the question line stands beyond character " +
                                   std::to_string(MaxTagPosition));
            }
            if (!fields) {
                return Failure(LoadFailure::TagsOutOfOrder, lineNumber, DescribeTagOrder(line));
            }
            questionNumber = std::to_string(questionCount + 1);
            questionLine = lineNumber;
            answersOfQuestion = 0;
            ++questionCount;
            read.questions.push_back(
                QuestionRow{questionNumber, std::move(fields->text), std::move(fields->mode),
                            std::move(fields->exhibit), std::move(fields->explanation),
                            std::move(fields->author), std::move(fields->comment)});
            continue;
        }
        if (answerCount >= MaxAnswerLines) {
            return Failure(LoadFailure::TooManyAnswerLines, lineNumber,
                           "a module holds at most " + std::to_string(MaxAnswerLines) +
                               " answer lines");
        }
        if (questionLine != 0 && ++answersOfQuestion > AnswerSlots) {
            return Failure(LoadFailure::TooManyAnswers, lineNumber,
                           "question " + questionNumber + " (line " + std::to_string(questionLine) +
                               ") has more than " + std::to_string(AnswerSlots) + " answers");
        }
        ++answerCount;
        read.answers.push_back(ReadAnswerLine(line, questionNumber));
    }

    if (questionCount == 0) {
        return Failure(LoadFailure::NoQuestionLine, lines.size(),
                       "the module has no question line (a line beginning with \"!!\")");
    }
    if (answerCount == 0) {
        return Failure(LoadFailure::NoAnswerLine, lines.size(), "the module has no answer line");
    }
    contents = std::move(read);
    return {LoadOutcome::Loaded, LoadFailure::None, {}};
}

ModuleKeys DrawModuleKeys(const ModuleContents& contents, std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    KeyDrawer questionKeys(generator);
    KeyDrawer answerKeys(generator);
    ModuleKeys keys;
    keys.questions.reserve(contents.questions.size());
    keys.answers.reserve(contents.answers.size());

    // Keys are drawn in file order: the answers above the first question, then each question
    // followed by its answers. Answers are in file order, so their numbers never decrease.
    size_t answer = 0;
    const auto drawAnswerKeysOf = [&](const std::string& number) {
        for (; answer < contents.answers.size() && contents.answers[answer].question == number;
             ++answer) {
            keys.answers.push_back(answerKeys.Draw());
        }
    };
    drawAnswerKeysOf("0");
    for (const QuestionRow& question : contents.questions) {
        keys.questions.push_back(questionKeys.Draw());
        drawAnswerKeysOf(question.number);
    }
    return keys;
}

LoadResult LoadModuleBytes(std::string_view bytes, ExamState& state,
                           std::optional<std::uint64_t> seed)
{
    ModuleContents contents;
    LoadResult result = ReadModule(bytes, contents);
    if (result.outcome != LoadOutcome::Loaded) {
        return result;
    }
    const ModuleKeys keys = DrawModuleKeys(
        contents, seed.value_or(static_cast<std::uint64_t>(
                      std::chrono::high_resolution_clock::now().time_since_epoch().count())));
    OrderByRanks(contents.questions, RanksOf(keys.questions));
    OrderByRanks(contents.answers, RanksOf(keys.answers));
    state.ExamName = std::move(contents.examName);
    state.QuestionCount = static_cast<std::int16_t>(contents.questions.size());
    state.AnswerLineCount = static_cast<std::int32_t>(contents.answers.size());
    state.QuestionTable = std::move(contents.questions);
    state.AnswerTable = std::move(contents.answers);
    return result;
}

LoadResult LoadModuleFile(const std::string& path, ExamState& state,
                          std::optional<std::uint64_t> seed)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {LoadOutcome::Failed, LoadFailure::CannotOpen,
                "The file " + path + " cannot be opened: " + std::strerror(errno)};
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (file.bad()) {
        return {LoadOutcome::Failed, LoadFailure::CannotOpen,
                "The file " + path + " cannot be read: " + std::strerror(errno)};
    }
    return LoadModuleBytes(bytes, state, seed);
}
