#include "core/ModuleLoader.h"

#include "core/FileBytes.h"
#include "core/LargePages.h"
#include "core/MersenneTwister64.h"
#include "core/ModuleLines.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>

namespace {

// The keys the generator's numbers stand for, each r x MaxKey rounded half to even, in the order
// it gives them, worked out a block at a time. A large module draws over a million of them, most
// already taken: a loop over a block keeps several in flight, where one number at a time waited
// for the generator's position to go through memory.
class CandidateKeys
{
public:
    explicit CandidateKeys(std::uint64_t seed) : generator_(seed) {}

    // The candidates not used yet; a new block when none is left.
    std::span<const std::int32_t> Rest()
    {
        if (next_ == keys_.size()) {
            for (std::int32_t& key : keys_) {
                // 53 random bits give a double uniform in [0, 1). For 0 <= x < 2^52, x + 2^52 has
                // no fraction bits left: the addition rounds x half to even, exactly as
                // RoundHalfEven does.
                const double r = static_cast<double>(generator_() >> 11) * 0x1.0p-53;
                key = static_cast<std::int32_t>((r * MaxKey + 0x1.0p52) - 0x1.0p52);
            }
            next_ = 0;
        }
        return std::span<const std::int32_t>(keys_).subspan(next_);
    }
    void Use(std::size_t count) { next_ += count; }

private:
    MersenneTwister64 generator_;
    std::array<std::int32_t, 256> keys_{};
    std::size_t next_ = keys_.size();
};

// Unique keys from 1 to MaxKey, the first candidates not taken before; 0 is never given.
class KeyDrawer
{
public:
    explicit KeyDrawer(CandidateKeys& candidates) : candidates_(candidates) { Mark(0); }

    std::int32_t Draw()
    {
        for (;;) {
            const std::span<const std::int32_t> rest = candidates_.Rest();
            for (std::size_t i = 0; i < rest.size(); ++i) {
                if (!IsUsed(rest[i])) {
                    candidates_.Use(i + 1);
                    Mark(rest[i]);
                    return rest[i];
                }
            }
            candidates_.Use(rest.size());
        }
    }

private:
    // Keys are never negative: unsigned, the word and bit take a shift and a mask.
    bool IsUsed(std::int32_t key) const
    {
        const auto k = static_cast<std::uint32_t>(key);
        return (used_[k / 64] >> (k % 64) & 1) != 0;
    }
    void Mark(std::int32_t key)
    {
        const auto k = static_cast<std::uint32_t>(key);
        used_[k / 64] |= std::uint64_t{1} << (k % 64);
    }

    CandidateKeys& candidates_;
    // One bit per key: small enough to stay in the fastest cache.
    std::array<std::uint64_t, MaxKey / 64 + 1> used_{};
};

// The records in ascending order of their keys. Keys are unique and bounded: counting them is
// linear for a large module, while a small one is sorted instead of walking the whole range.
std::vector<std::uint32_t> RecordsByKey(const std::vector<std::int32_t>& keys)
{
    std::vector<std::uint32_t> records;
    ReserveLarge(records, keys.size());
    if (keys.size() < MaxKey / 64) {
        std::vector<std::pair<std::int32_t, std::uint32_t>> order;
        order.reserve(keys.size());
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            order.emplace_back(keys[i], i);
        }
        std::sort(order.begin(), order.end());
        for (const auto& [key, record] : order) {
            records.push_back(record);
        }
        return records;
    }
    constexpr std::uint32_t Unused = UINT32_MAX;
    std::vector<std::uint32_t> recordOfKey;
    ReserveLarge(recordOfKey, MaxKey + 1);
    recordOfKey.assign(MaxKey + 1, Unused);
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        recordOfKey[keys[i]] = i;
    }
    for (const std::uint32_t record : recordOfKey) {
        if (record != Unused) {
            records.push_back(record);
        }
    }
    return records;
}

// Each record's row made once, straight into its place, the rows in key order. The records are
// read from scattered places of their views' list: each is asked for well ahead, so that the
// cache misses overlap.
template <typename Row, typename View, typename Make>
std::vector<Row> RowsInKeyOrder(const std::vector<View>& views,
                                const std::vector<std::int32_t>& keys, Make make)
{
    constexpr std::size_t Ahead = 8;
    const std::vector<std::uint32_t> records = RecordsByKey(keys);
    std::vector<Row> rows;
    ReserveLarge(rows, records.size());
    for (std::size_t place = 0; place < records.size(); ++place) {
        if (place + Ahead < records.size()) {
            __builtin_prefetch(&views[records[place + Ahead]]);
        }
        rows.push_back(make(views[records[place]], records[place]));
    }
    return rows;
}

// Keys in file order: first the answers above the first question (answersOf[0]), then each
// question q followed by its answersOf[q] answers.
ModuleKeys DrawKeys(const std::vector<std::uint32_t>& answersOf, std::uint64_t seed)
{
    CandidateKeys candidates(seed);
    KeyDrawer questionKeys(candidates);
    KeyDrawer answerKeys(candidates);
    ModuleKeys keys;
    ReserveLarge(keys.questions, answersOf.size() - 1);
    ReserveLarge(keys.answers, std::accumulate(answersOf.begin(), answersOf.end(), std::size_t{0}));
    for (size_t q = 0; q < answersOf.size(); ++q) {
        if (q > 0) {
            keys.questions.push_back(questionKeys.Draw());
        }
        for (std::uint32_t a = 0; a < answersOf[q]; ++a) {
            keys.answers.push_back(answerKeys.Draw());
        }
    }
    return keys;
}

// Why an opened module file could not be read on.
LoadResult ReadFailure(const ModuleFile& module)
{
    return {LoadOutcome::Failed, LoadFailure::CannotOpen,
            "The file " + module.path + " cannot be read: " + module.file.result().reason};
}

} // namespace

ModuleFile OpenModuleFile(const std::string& path)
{
    ModuleFile module{
        {LoadOutcome::Loaded, LoadFailure::None, {}}, path, FileReader(path, MaxModuleBytes)};
    switch (module.file.result().fault) {
    case FileFault::None:
        break;
    case FileFault::TooLarge:
        module.result = {LoadOutcome::Failed, LoadFailure::FileTooLarge,
                         "The file " + path + " cannot be opened: " + module.file.result().reason +
                             ", more than a module may hold"};
        return module;
    case FileFault::CannotRead:
    case FileFault::CannotWrite: // a reader never writes
        module.result = ReadFailure(module);
        return module;
    case FileFault::CannotOpen:
    case FileFault::NotRegular:
        module.result = {LoadOutcome::Failed, LoadFailure::CannotOpen,
                         "The file " + path + " cannot be opened: " + module.file.result().reason};
        return module;
    }
    ReadFirstLine(module.file);
    if (!module.file.result().ok()) {
        module.result = ReadFailure(module);
    }
    return module;
}

ModuleKeys DrawModuleKeys(const ModuleContents& contents, std::uint64_t seed)
{
    // Answers are in file order, so their numbers never decrease; an answer that follows no
    // question of the list gets no key.
    std::vector<std::uint32_t> answersOf(contents.questions.size() + 1);
    size_t answer = 0;
    const auto countAnswersOf = [&](size_t q, std::string_view number) {
        for (; answer < contents.answers.size() && contents.answers[answer].question == number;
             ++answer) {
            ++answersOf[q];
        }
    };
    countAnswersOf(0, "0");
    for (size_t q = 1; q <= contents.questions.size(); ++q) {
        countAnswersOf(q, contents.questions[q - 1].number);
    }
    return DrawKeys(answersOf, seed);
}

ModuleKeys DrawModuleKeys(const ModuleViews& views, std::uint64_t seed)
{
    std::vector<std::uint32_t> answersOf(views.questions.size() + 1);
    for (const AnswerView& answer : views.answers) {
        ++answersOf[answer.question];
    }
    return DrawKeys(answersOf, seed);
}

namespace {

// Orders the records of a module read whole and puts them, with the texts they view, into the
// state.
LoadResult FillState(const ModuleViews& views, std::shared_ptr<ModuleTextStore> texts,
                     ExamState& state, std::optional<std::uint64_t> seed)
{
    const std::uint64_t drawn = seed.value_or(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    const ModuleKeys keys = DrawModuleKeys(views, drawn);
    const std::vector<std::string_view> numbers =
        WriteQuestionNumbers(texts->numbers, views.questions.size());
    std::vector<QuestionRow> questions = RowsInKeyOrder<QuestionRow>(
        views.questions, keys.questions, [&](const QuestionFields& fields, std::size_t i) {
            return MakeQuestionRow(fields, numbers[i + 1]);
        });
    std::vector<AnswerRow> answers = RowsInKeyOrder<AnswerRow>(
        views.answers, keys.answers, [&](const AnswerView& answer, std::size_t) {
            return MakeAnswerRow(answer, numbers[answer.question]);
        });
    state.ExamName = views.examName;
    state.PassMark = views.header.passMark;
    state.SuggestedTimeLimit = views.header.timeLimit;
    state.ModuleEncoding = views.header.encoding;
    state.QuestionCount = static_cast<std::int16_t>(questions.size());
    state.AnswerLineCount = static_cast<std::int32_t>(answers.size());
    state.QuestionTable = std::move(questions);
    state.AnswerTable = std::move(answers);
    state.ModuleTexts = std::move(texts);
    state.LoadSeed = drawn;
    return views.result;
}

} // namespace

LoadResult LoadModuleBytes(std::string_view bytes, ExamState& state,
                           std::optional<std::uint64_t> seed)
{
    // A copy of the caller's bytes, decoded where the rows will view it.
    auto texts = std::make_shared<ModuleTextStore>();
    texts->decoded.assign(bytes);
    const ModuleViews views = ReadModuleViews(texts->decoded);
    if (views.result.outcome != LoadOutcome::Loaded) {
        return views.result;
    }
    return FillState(views, std::move(texts), state, seed);
}

LoadResult LoadModuleFile(ModuleFile& module, ExamState& state, std::optional<std::uint64_t> seed)
{
    if (module.result.outcome != LoadOutcome::Loaded) {
        return module.result;
    }
    const ModuleViews views = ReadModuleViews(module.file);
    if (!module.file.result().ok()) {
        return ReadFailure(module);
    }
    if (views.result.outcome != LoadOutcome::Loaded) {
        return views.result;
    }
    // The reader's bytes never live inside its string, so taking them moves no byte and the views
    // into them stay valid.
    auto texts = std::make_shared<ModuleTextStore>();
    texts->decoded = module.file.TakeBytes();
    return FillState(views, std::move(texts), state, seed);
}

LoadResult LoadModuleFile(const std::string& path, ExamState& state,
                          std::optional<std::uint64_t> seed)
{
    ModuleFile module = OpenModuleFile(path);
    return LoadModuleFile(module, state, seed);
}
