#include "bench/AllocationCounter.h"
#include "bench/ModuleFiles.h"
#include "bench/RatioReporter.h"
#include "core/ExamState.h"
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <iterator>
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
        st.counters["peak_MiB"] = static_cast<double>(AllocationCounter::Stop()) / MiB;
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

// The floor: the same file read the same way and every line decoded, with no records or keys.
void ReadAndDecode(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::size_t decoded = 0;
    for (const std::string_view line : SplitModuleLines(bytes)) {
        std::optional<std::string> plain = DecodeLine(line);
        decoded += plain ? plain->size() : 0;
        benchmark::DoNotOptimize(plain);
    }
    benchmark::DoNotOptimize(decoded);
}

void BM_Floor(benchmark::State& st, const ModuleFiles::Size& size)
{
    const std::string& path = ModuleFiles::Path(size);
    for (auto _ : st) {
        ReadAndDecode(path);
    }
    SetLineCounters(st, size);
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
BENCHMARK_CAPTURE(BM_Floor, 1k, ModuleFiles::Sizes[0])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Floor, 10k, ModuleFiles::Sizes[1])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Floor, 100k, ModuleFiles::Sizes[2])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK(BM_LoadOverFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);
BENCHMARK_CAPTURE(BM_Floor, largest, ModuleFiles::Sizes[3])
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);

} // namespace
