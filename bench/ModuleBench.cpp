#include "bench/AllocationCounter.h"
#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "bench/RatioReporter.h"
#include "core/ExamState.h"
#include "core/FileBytes.h"
#include "core/LargePages.h"
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

void SetLineCounters(benchmark::State& st, const ModuleFiles::Size& size)
{
    st.counters["items"] = size.answerLines;
    st.counters["per_line"] =
        benchmark::Counter(size.answerLines, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// What the Open command does to the state: the module before released, then the one of `path`
// loaded.
LoadResult OpenModule(const std::string& path, ExamState& state, std::uint64_t seed)
{
    ReleaseModule(state);
    return LoadModuleFile(path, state, seed);
}

// The most memory held at once (counted operator new) by `opens` opens in a row, from an empty
// state.
double PeakOfOpens(const std::string& path, int opens)
{
    ExamState state;
    AllocationCounter::Start();
    for (int open = 0; open < opens; ++open) {
        if (OpenModule(path, state, static_cast<std::uint64_t>(open)).outcome !=
            LoadOutcome::Loaded) {
            AllocationCounter::Stop();
            return 0;
        }
    }
    return static_cast<double>(AllocationCounter::Stop());
}

// The whole load as the program does it: read, decode, split into records, draw keys, order;
// each one an open, so the module before is released first.
void BM_Load(benchmark::State& st, const ModuleFiles::Size& size)
{
    const std::string& path = ModuleFiles::Path(size);

    // Untimed opens measure the most memory one open holds at once, and two in a row, as the
    // Open command makes them when a module replaces another.
    const double peak = PeakOfOpens(path, 1);
    if (peak == 0) {
        st.SkipWithError("the generated module does not load");
        return;
    }
    st.counters["peak_MiB"] = peak / MiB;
    st.counters["peak_per_byte"] = peak / static_cast<double>(std::filesystem::file_size(path));
    st.counters["twice_over_once"] = PeakOfOpens(path, 2) / peak;

    ExamState state;
    std::uint64_t seed = 1;
    for (auto _ : st) {
        LoadResult result = OpenModule(path, state, seed++);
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

// The steps of a load, each timed from the start, so that the report shows what each adds.
enum class Stage
{
    Read,    // one sized read
    Decode,  // + every byte decoded in place: the floor
    Split,   // read, then decoded line by line and split into records as views
    Keys,    // + a key drawn for every record
    Records, // read, split, and every record's row made in file order (no keys)
    Lines    // read, then split into decoded lines, one string each: the floor until now
};

// Every record's row with its question number, made as the load makes them but in file order,
// into tables readied as the load readies them: what ordering by key adds is the load's time
// beyond this.
struct RowsInFileOrder
{
    explicit RowsInFileOrder(const ModuleViews& views)
    {
        const std::vector<std::string_view> numberOf =
            WriteQuestionNumbers(numbers, views.questions.size());
        ReserveLarge(questions, views.questions.size());
        for (std::size_t i = 0; i < views.questions.size(); ++i) {
            questions.push_back(MakeQuestionRow(views.questions[i], numberOf[i + 1]));
        }
        ReserveLarge(answers, views.answers.size());
        for (const AnswerView& answer : views.answers) {
            answers.push_back(MakeAnswerRow(answer, numberOf[answer.question]));
        }
    }

    std::string numbers;
    std::vector<QuestionRow> questions;
    std::vector<AnswerRow> answers;
};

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

// The largest load and its split step timed in turns, so that a machine whose speed drifts
// between two benchmarks slows both alike; "ratio" is their quotient.
void BM_LoadOverSplit(benchmark::State& st)
{
    using Clock = std::chrono::steady_clock;
    const std::string& path = ModuleFiles::Path(ModuleFiles::Sizes[3]);
    ExamState state;
    std::uint64_t seed = 1;
    Clock::duration load{};
    Clock::duration split{};
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        RunStage(Stage::Split, path);
        const Clock::time_point splitEnd = Clock::now();
        benchmark::DoNotOptimize(OpenModule(path, state, seed++));
        split += splitEnd - start;
        load += Clock::now() - splitEnd;
    }
    st.counters["ratio"] = static_cast<double>(load.count()) / static_cast<double>(split.count());
}

// The CPU milliseconds of each open of one fresh process, in order.
using FreshOpens = std::vector<double>;

// Runs proctora_fresh_load, built beside this program, on `module`.
std::optional<FreshOpens> RunFreshProcess(const std::string& module)
{
    std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "proctora_fresh_load")
            .string();
    std::string argument = module;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string report;
    char chunk[4096];
    for (ssize_t got = 0; spawned == 0 && (got = ::read(out[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0) {
            report.append(chunk, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    FreshOpens opens;
    std::istringstream lines(report);
    for (double milliseconds = 0; lines >> milliseconds;) {
        opens.push_back(milliseconds);
    }
    if (opens.size() < 5) {
        return std::nullopt;
    }
    return opens;
}

// The largest module opened five times by a new process: the first open is the one a user
// meets, the fifth one runs on a heap the process has used. Each iteration is one process, timed
// by its first open (CPU time); the counters are medians over the processes: the first open, the
// fifth, and their ratio in each process.
void BM_FreshLoad(benchmark::State& st)
{
    const std::string& path = ModuleFiles::Path(ModuleFiles::Sizes[3]);
    std::vector<double> first;
    std::vector<double> fifth;
    std::vector<double> freshOverWarm;
    for (auto _ : st) {
        const std::optional<FreshOpens> opens = RunFreshProcess(path);
        if (!opens) {
            st.SkipWithError("proctora_fresh_load did not report its opens");
            return;
        }
        st.SetIterationTime((*opens)[0] / 1e3);
        first.push_back((*opens)[0]);
        fifth.push_back((*opens)[4]);
        freshOverWarm.push_back((*opens)[0] / (*opens)[4]);
    }
    st.counters["first_ms"] = Median(first);
    st.counters["fifth_ms"] = Median(fifth);
    st.counters["fresh_over_warm"] = Median(freshOverWarm);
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
BENCHMARK_CAPTURE(BM_Load, 16k, ModuleFiles::HalfOfLargest)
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
BENCHMARK(BM_LoadOverSplit)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
BENCHMARK(BM_FreshLoad)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);

} // namespace
