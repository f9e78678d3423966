#include "bench/RatioReporter.h"
#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "results/ResultsReport.h"
#include "tools/LargestModule.h"

#include <benchmark/benchmark.h>

namespace {

// The largest module loaded once, as the exam of its first `questions` questions, every other
// one answered correctly.
ExamState& ExamOf(int questions)
{
    static ExamState state = [] {
        ExamState loaded;
        loaded.SiteUrl = "http://www.proctora.example";
        loaded.AppFolder = "/opt/proctora";
        LoadModuleBytes(LargestModule(), loaded, 1);
        return loaded;
    }();
    state.QuestionCount = static_cast<std::int16_t>(questions);
    CreateAnswerMatrices(state, questions);
    state.ResultByQuestion.assign(questions, 0);
    for (int q = 0; q < questions; q += 2) {
        state.SelectionMatrix[q][0] = true;
        state.CorrectMatrix[q][0] = true;
        state.ResultByQuestion[q] = 1;
    }
    state.ScoreSummaryText = "You answered half of the questions correctly.";
    return state;
}

void BM_Report(benchmark::State& st)
{
    const int questions = static_cast<int>(st.range(0));
    const ExamState& state = ExamOf(questions);
    std::size_t bytes = 0;
    for (auto _ : st) {
        const std::string page = BuildResultsReport(state);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    st.counters["items"] = questions;
    st.counters["per_question"] = benchmark::Counter(
        questions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st.counters["page_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_Report)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);

} // namespace
