#include "bench/Median.h"
#include "bench/RatioReporter.h"
#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "results/ReportFile.h"
#include "results/ResultsReport.h"
#include "tools/LargestModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <unistd.h>
#include <vector>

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
    // The pieces are only counted: this is the build alone, as the save does it.
    const ReportSink count = [&bytes](std::string_view piece) {
        benchmark::DoNotOptimize(piece.data());
        bytes += piece.size();
        return true;
    };
    for (auto _ : st) {
        bytes = 0;
        WriteResultsReport(state, count);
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

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr double MiB = 1024.0 * 1024.0;

// Resident memory rather than operator new: Qt allocates its buffers with malloc. Freed heap is
// handed back first (malloc_trim), so that memory the save reuses is counted as it is touched
// again, and the kernel's peak is reset.
class ResidentPeak
{
public:
    ResidentPeak()
    {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = StatusBytes("VmRSS:");
    }
    // The most held since construction beyond what was held at construction.
    std::size_t extra() const
    {
        const std::size_t peak = StatusBytes("VmHWM:");
        return peak > start_ ? peak - start_ : 0;
    }

private:
    static std::size_t StatusBytes(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with(field)) {
                return std::stoull(line.substr(field.size())) * 1024; // given in kB
            }
        }
        return 0;
    }

    std::size_t start_ = 0;
};

// What no report writer can beat: the same bytes with one write and a sync, into a new file.
bool WriteOnceAndSync(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// Save & Close of the largest exam as the score card does it (SaveResultsReport: the page written
// as it is built) against its floor, one write and a sync of the same bytes, timed in turns so
// that a drifting machine or disk slows both alike. Wall-clock time: a sync waits for the disk.
// Each turn writes new files, as a first save does, on the heap as the program leaves it. The
// memory figure comes from one more save, untimed: resident bytes beyond what was held before.
void BM_ReportSave(benchmark::State& st)
{
    const ExamState& state = ExamOf(LargestModuleQuestions);
    QTemporaryDir folder;
    const QString reportPath = folder.filePath(QStringLiteral("Results.htm"));
    const std::string floorPath = folder.filePath(QStringLiteral("floor.htm")).toStdString();
    const std::string bytes = BuildResultsReport(state) + "\r\n";

    std::vector<double> saves;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (auto _ : st) {
        QFile::remove(reportPath);
        std::remove(floorPath.c_str());

        const Clock::time_point start = Clock::now();
        QString reason;
        const bool saved = SaveResultsReport(reportPath, state, reason);
        const Clock::time_point end = Clock::now();

        const Clock::time_point floorStart = Clock::now();
        const bool floored = WriteOnceAndSync(floorPath, bytes);
        const Clock::time_point floorEnd = Clock::now();
        if (!saved || !floored) {
            st.SkipWithError("the report could not be written");
            return;
        }
        saves.push_back(Milliseconds(end - start));
        floors.push_back(Milliseconds(floorEnd - floorStart));
        ratios.push_back(saves.back() / floors.back());
        st.SetIterationTime(saves.back() / 1000.0);
    }
    QFile::remove(reportPath);
    const ResidentPeak held;
    QString reason;
    SaveResultsReport(reportPath, state, reason);
    const auto saveExtra = static_cast<double>(held.extra());

    const double pageBytes = static_cast<double>(bytes.size());
    st.counters["save_ms"] = Median(saves);
    st.counters["write_sync_ms"] = Median(floors);
    st.counters["save_over_write"] = Median(ratios);
    st.counters["page_MiB"] = pageBytes / MiB;
    st.counters["save_extra_MiB"] = saveExtra / MiB;
    st.counters["save_extra_per_page"] = saveExtra / pageBytes;
}

BENCHMARK(BM_ReportSave)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
