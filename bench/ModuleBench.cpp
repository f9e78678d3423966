#include "bench/AllocationCounter.h"
#include "bench/ModuleFiles.h"
#include "bench/RatioReporter.h"
#include "core/ExamState.h"
#include "core/FileBytes.h"
#include "core/LargePages.h"
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <sys/resource.h>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

void SetLineCounters(benchmark::State& st, const ModuleFiles::Size& size)
{
    st.counters["items"] = size.answerLines;
    st.counters["per_line"] =
        benchmark::Counter(size.answerLines, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// The whole load as the program does it: read, decode, split into records, draw keys, order.
void BM_Load(benchmark::State& st, const ModuleFiles::Size& size)
{
    const std::string& path = ModuleFiles::Path(size);

    // One untimed load measures the most memory the load holds at once.
    {
        ExamState fresh;
        AllocationCounter::Start();
        const LoadResult result = LoadModuleFile(path, fresh, 1);
        const auto peak = static_cast<double>(AllocationCounter::Stop());
        st.counters["peak_MiB"] = peak / MiB;
        st.counters["peak_per_byte"] = peak / static_cast<double>(std::filesystem::file_size(path));
        if (result.outcome != LoadOutcome::Loaded) {
            st.SkipWithError("the generated module does not load");
            return;
        }
    }

    ExamState state;
    std::uint64_t seed = 1;
    for (auto _ : st) {
        LoadResult result = LoadModuleFile(path, state, seed++);
        benchmark::DoNotOptimize(result);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    st.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / MiB;
    SetLineCounters(st, size);
}

// A hostile file refused by the answer-line limit: its cost, how much of it was read, and the
// most memory the refusal holds (the file's buffer is reserved whole, but only the part read is
// ever touched), against a load of a module of the same size.
void BM_RefuseCrFlood(benchmark::State& st)
{
    const std::string& path = ModuleFiles::CrFloodPath(
        std::filesystem::file_size(ModuleFiles::Path(ModuleFiles::Sizes[3])));
    ExamState state;
    AllocationCounter::Start();
    ModuleFile module = OpenModuleFile(path);
    const LoadResult refused = LoadModuleFile(module, state, 1);
    const auto peak = static_cast<double>(AllocationCounter::Stop());
    if (refused.failure != LoadFailure::TooManyAnswerLines) {
        st.SkipWithError("the flood is not refused by the answer-line limit");
        return;
    }
    const auto read = static_cast<double>(module.file.Arrived().size());
    const auto size = static_cast<double>(std::filesystem::file_size(path));
    st.counters["read_MiB"] = read / MiB;
    st.counters["peak_MiB"] = peak / MiB;
    // The memory actually used, per byte read: the buffer's room past what was read is never
    // touched.
    st.counters["held_per_read_byte"] = (peak - (size - read)) / read;
    for (auto _ : st) {
        benchmark::DoNotOptimize(LoadModuleFile(path, state, 1));
    }
}

// The floor no loader can beat: the file read into one buffer of its size with a single read,
// and every byte decoded in place, with no per-line objects.
void ReadAndDecode(const std::string& path)
{
    FileBytes file = ReadFileBytes(path, MaxModuleBytes);
    benchmark::DoNotOptimize(DecodeInPlace(file.bytes));
    benchmark::DoNotOptimize(file.bytes.data());
}

// The steps of a load, each timed from the start, so that the report shows what each adds.
enum class Stage
{
    Read,    // one sized read
    Decode,  // + every byte decoded in place: the floor
    Split,   // read, then decoded line by line and split into records as views
    Keys,    // + a key drawn for every record
    Records, // read, split, and every record's strings made in file order (no keys)
    Lines    // read, then split into decoded lines, one string each: the floor until now
};

// Every record's strings, made as the load makes them but in file order, into tables readied
// as the load readies them: what ordering by key adds is the load's time beyond this.
std::pair<std::vector<QuestionRow>, std::vector<AnswerRow>>
RowsInFileOrder(const ModuleViews& views)
{
    std::vector<QuestionRow> questions;
    questions.reserve(views.questions.size());
    PrepareLargeBuffer(questions.data(), questions.capacity() * sizeof(QuestionRow));
    for (std::size_t i = 0; i < views.questions.size(); ++i) {
        questions.push_back(MakeQuestionRow(views.questions[i], i + 1));
    }
    std::vector<AnswerRow> answers;
    answers.reserve(views.answers.size());
    PrepareLargeBuffer(answers.data(), answers.capacity() * sizeof(AnswerRow));
    for (const AnswerView& answer : views.answers) {
        answers.push_back(MakeAnswerRow(answer));
    }
    return {std::move(questions), std::move(answers)};
}

void RunStage(Stage stage, const std::string& path)
{
    FileBytes file = ReadFileBytes(path, MaxModuleBytes);
    switch (stage) {
    case Stage::Read:
        break;
    case Stage::Decode:
        benchmark::DoNotOptimize(DecodeInPlace(file.bytes));
        break;
    case Stage::Split:
        benchmark::DoNotOptimize(ReadModuleViews(file.bytes));
        break;
    case Stage::Keys:
        benchmark::DoNotOptimize(DrawModuleKeys(ReadModuleViews(file.bytes), 1));
        break;
    case Stage::Records:
        benchmark::DoNotOptimize(RowsInFileOrder(ReadModuleViews(file.bytes)));
        break;
    case Stage::Lines:
        for (const std::string_view line : SplitModuleLines(file.bytes)) {
            benchmark::DoNotOptimize(DecodeLine(line));
        }
        break;
    }
    benchmark::DoNotOptimize(file.bytes.data());
}

void BM_Stage(benchmark::State& st, Stage stage)
{
    const std::string& path = ModuleFiles::Path(ModuleFiles::Sizes[3]);
    for (auto _ : st) {
        RunStage(stage, path);
    }
}

// The largest load and its floor timed in turns, so that a machine whose speed drifts between
// two benchmarks slows both alike; "ratio" is their quotient.
void BM_LoadOverFloor(benchmark::State& st)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = ModuleFiles::Path(ModuleFiles::Sizes[3]);
    ExamState state;
    std::uint64_t seed = 1;
    Clock::duration load{};
    Clock::duration floor{};
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        ReadAndDecode(path);
        const Clock::time_point decoded = Clock::now();
        benchmark::DoNotOptimize(LoadModuleFile(path, state, seed++));
        floor += decoded - start;
        load += Clock::now() - decoded;
    }
    st.counters["ratio"] = static_cast<double>(load.count()) / static_cast<double>(floor.count());
}

BENCHMARK_CAPTURE(BM_Load, 1k, ModuleFiles::Sizes[0])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Load, 10k, ModuleFiles::Sizes[1])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Load, 100k, ModuleFiles::Sizes[2])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Load, largest, ModuleFiles::Sizes[3])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, read, Stage::Read)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, decode, Stage::Decode)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, split, Stage::Split)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, keys, Stage::Keys)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, records, Stage::Records)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Stage, lines, Stage::Lines)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_RefuseCrFlood)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_LoadOverFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);

} // namespace
