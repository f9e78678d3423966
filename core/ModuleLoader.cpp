#include "core/ModuleLoader.h"

#include "core/FileBytes.h"
#include "core/ModuleLines.h"
#include "core/TextRules.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// Unique keys from 1 to MaxKey, each r x MaxKey rounded half to even; 0 is never given.
class KeyDrawer
{
public:
    explicit KeyDrawer(std::mt19937_64& generator) : generator_(generator), used_(MaxKey + 1)
    {
        used_[0] = true;
    }

    std::int32_t Draw()
    {
        for (;;) {
            // 53 random bits give a double uniform in [0, 1).
            const double r = static_cast<double>(generator_() >> 11) * 0x1.0p-53;
            const auto key = static_cast<std::int32_t>(RoundHalfEven(r * MaxKey));
            if (!used_[key]) {
                used_[key] = true;
                return key;
            }
        }
    }

private:
    std::mt19937_64& generator_;
    std::vector<bool> used_;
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

ModuleFile ReadModuleFile(const std::string& path)
{
    FileBytes file = ReadFileBytes(path);
    if (file.error != 0) {
        return {{LoadOutcome::Failed, LoadFailure::CannotOpen,
                 "The file " + path + (file.opened ? " cannot be read: " : " cannot be opened: ") +
                     std::strerror(file.error)},
                {}};
    }
    return {{LoadOutcome::Loaded, LoadFailure::None, {}}, std::move(file.bytes)};
}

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
    ModuleRead read = ReadModule(bytes);
    if (read.result.outcome != LoadOutcome::Loaded) {
        return read.result;
    }
    ModuleContents& contents = read.contents;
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
    return read.result;
}

LoadResult LoadModuleFile(const std::string& path, ExamState& state,
                          std::optional<std::uint64_t> seed)
{
    const ModuleFile file = ReadModuleFile(path);
    if (file.result.outcome != LoadOutcome::Loaded) {
        return file.result;
    }
    return LoadModuleBytes(file.bytes, state, seed);
}
