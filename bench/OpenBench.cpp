// The whole program through Open and Start, on the offscreen platform: the largest module opened
// and started five times in one process. Each open is timed from the moment the file dialog hands
// over the chosen file, each start from the click on Next, until the window it brings (the options
// screen, the question page) has been painted. Each run is a process of its own, since only a new
// process shows what the user meets first. build/bin/proctora_open_bench (never run by ctest).

#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "bench/WholeProgram.h"
#include "core/LargePages.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "widgets/LabelButton.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr int OpensPerProcess = 5;
constexpr char OpensOption[] = "--open-module";

// A user reads the options screen before starting: the module's hash is worked out meanwhile.
constexpr int GlanceAtOptionsMs = 300;

// The child process: the program as main starts it, with the timed dialog; prints the time of
// each open and each start in milliseconds on one line, in that order.
int RunOpens(int argc, char** argv, const QString& module)
{
    SetUpHeap();
    QApplication qt(argc, argv);
    SetUpProgramLook();
    ProgramUnderTest run;
    if (!run.start()) {
        return 1;
    }
    TimedCommands& commands = run.commands;
    Application& program = run.program;
    for (int open = 0; open < OpensPerProcess; ++open) {
        commands.choose(module);
        commands.awaitWindow(frmStartTest::staticMetaObject);
        program.OpenExam();
        const std::optional<double> opened = commands.waitForPaint();
        if (run.state.ExamLoaded != 1 || !opened) {
            std::fprintf(stderr, "open %d did not show the options screen\n", open + 1);
            return 1;
        }
        QTest::qWait(GlanceAtOptionsMs);
        LabelButton* next = program.optionsWindow()->Clicker[0];
        commands.awaitWindow(frmQuestions::staticMetaObject);
        commands.commandGiven();
        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        const std::optional<double> started = commands.waitForPaint();
        if (program.questionPage() == nullptr || !started) {
            std::fprintf(stderr, "start %d did not show the question page\n", open + 1);
            return 1;
        }
        std::printf("%.3f %.3f ", *opened, *started);
    }
    std::printf("\n");
    return 0;
}

struct Figures
{
    std::vector<double> first;
    std::vector<double> fifth;
    std::vector<double> ratio;
    std::vector<double> firstStart;
    std::vector<double> fifthStart;
};

Figures& AllRuns()
{
    static Figures figures;
    return figures;
}

// One iteration, one process: its first and fifth open and start.
void BM_OpenLargest(benchmark::State& st)
{
    const QString module = QString::fromStdString(ModuleFiles::Path(ModuleFiles::Sizes[3]));
    // The program's settings, the file dialog's and the history the starts journal into, kept
    // apart from the user's; the history is made by the run's first start and kept by the others.
    QTemporaryDir settings;
    QTemporaryDir data;
    const QProcessEnvironment environment = ProgramEnvironment(settings, data);
    Figures runs;
    for (auto _ : st) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(OpensOption), module});
        const bool finished = child.waitForFinished(120000);
        const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
        if (!finished || child.exitCode() != 0 || times.size() != 2 * OpensPerProcess) {
            st.SkipWithError("the program did not open and start the module five times");
            return;
        }
        const double first = times.at(0).toDouble();
        const double fifth = times.at(2 * OpensPerProcess - 2).toDouble();
        runs.first.push_back(first);
        runs.fifth.push_back(fifth);
        runs.ratio.push_back(first / fifth);
        runs.firstStart.push_back(times.at(1).toDouble());
        runs.fifthStart.push_back(times.at(2 * OpensPerProcess - 1).toDouble());
        st.SetIterationTime(first / 1000.0);
    }
    st.counters["first_ms"] = Median(runs.first);
    st.counters["fifth_ms"] = Median(runs.fifth);
    st.counters["first_over_fifth"] = Median(runs.ratio);
    st.counters["first_start_ms"] = Median(runs.firstStart);
    st.counters["fifth_start_ms"] = Median(runs.fifthStart);
    Figures& all = AllRuns();
    for (auto [from, to] : {std::pair{&runs.first, &all.first},
                            {&runs.fifth, &all.fifth},
                            {&runs.ratio, &all.ratio},
                            {&runs.firstStart, &all.firstStart},
                            {&runs.fifthStart, &all.fifthStart}}) {
        to->insert(to->end(), from->begin(), from->end());
    }
}

BENCHMARK(BM_OpenLargest)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == OpensOption) {
        return RunOpens(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Every process of every repetition counts alike.
    const Figures& all = AllRuns();
    if (!all.first.empty()) {
        std::printf("\n");
        PrintTargetLine("Open to options screen, largest module: first open, ms", Median(all.first),
                        "< 100");
        PrintTargetLine("Open to options screen, largest module: fifth open, ms", Median(all.fifth),
                        "");
        PrintTargetLine("Open: first / fifth open, median of processes", Median(all.ratio), "");
        PrintTargetLine("Start to question 1, largest module: first start, ms",
                        Median(all.firstStart), "< 100");
        PrintTargetLine("Start to question 1, largest module: fifth start, ms",
                        Median(all.fifthStart), "");
    }
    return 0;
}
