// The whole program through Open, on the offscreen platform: the largest module opened five times
// in one process, each open timed from the moment the file dialog hands over the chosen file to
// the first paint of the options screen. Each run is a process of its own, since only a new
// process shows what the user meets first. build/bin/proctora_open_bench (never run by ctest).

#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "core/ExamState.h"
#include "core/LargePages.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmSplash.h"
#include "tests/support/ScriptedFileDialog.h"
#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int OpensPerProcess = 5;
constexpr char OpensOption[] = "--open-module";

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The scripted dialog, timing each open from the moment it hands over the chosen file to the
// options screen's first paint after that; it also answers the question Open asks while an exam
// is loaded with a click on Yes, as the user does.
class TimedOpen : public QObject, public ScriptedFileDialog
{
public:
    TimedOpen() { QApplication::instance()->installEventFilter(this); }

    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override
    {
        FileDialogResult result = ScriptedFileDialog::run(parent, request);
        paintedAt.reset();
        chosenAt = Clock::now();
        return result;
    }

    Clock::time_point chosenAt;
    std::optional<Clock::time_point> paintedAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !paintedAt && qobject_cast<frmStartTest*>(watched)) {
            paintedAt = Clock::now();
        } else if (event->type() == QEvent::Show &&
                   watched->objectName() == QStringLiteral("frmMessage")) {
            auto* yes =
                static_cast<QWidget*>(watched)->findChild<QWidget*>(QStringLiteral("cmdYes"));
            QTimer::singleShot(0, yes, [yes] {
                QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The child process: the program as main starts it, with the scripted dialog; prints the time
// of each open in milliseconds on one line.
int RunOpens(int argc, char** argv, const QString& module)
{
    SetUpHeap();
    QApplication qt(argc, argv);
    SetDesktopIdentity();
    InstallWidgetDefaults();
    QApplication::setQuitOnLastWindowClosed(false);

    ExamState state;
    TimedOpen dialog;
    Application program(state, dialog);
    program.Main();
    program.splashWindow()->Timer2->start(0);
    if (!QTest::qWaitFor([&] { return program.splashWindow() == nullptr; })) {
        std::fprintf(stderr, "the splash never handed over\n");
        return 1;
    }
    for (int open = 0; open < OpensPerProcess; ++open) {
        dialog.choose(module);
        program.OpenExam();
        if (state.ExamLoaded != 1 || !dialog.paintedAt) {
            std::fprintf(stderr, "open %d did not show the options screen\n", open + 1);
            return 1;
        }
        std::printf("%.3f ", Milliseconds(*dialog.paintedAt - dialog.chosenAt));
    }
    std::printf("\n");
    return 0;
}

struct Figures
{
    std::vector<double> first;
    std::vector<double> fifth;
    std::vector<double> ratio;
};

Figures& AllRuns()
{
    static Figures figures;
    return figures;
}

// One iteration, one process: its first and fifth open.
void BM_OpenLargest(benchmark::State& st)
{
    const QString module = QString::fromStdString(ModuleFiles::Path(ModuleFiles::Sizes[3]));
    QTemporaryDir settings; // the program's settings and the file dialog's, kept apart
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    Figures runs;
    for (auto _ : st) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(OpensOption), module});
        const bool finished = child.waitForFinished(120000);
        const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
        if (!finished || child.exitCode() != 0 || times.size() != OpensPerProcess) {
            st.SkipWithError("the program did not open the module five times");
            return;
        }
        const double first = times.first().toDouble();
        const double fifth = times.last().toDouble();
        runs.first.push_back(first);
        runs.fifth.push_back(fifth);
        runs.ratio.push_back(first / fifth);
        st.SetIterationTime(first / 1000.0);
    }
    st.counters["first_ms"] = Median(runs.first);
    st.counters["fifth_ms"] = Median(runs.fifth);
    st.counters["first_over_fifth"] = Median(runs.ratio);
    Figures& all = AllRuns();
    all.first.insert(all.first.end(), runs.first.begin(), runs.first.end());
    all.fifth.insert(all.fifth.end(), runs.fifth.begin(), runs.fifth.end());
    all.ratio.insert(all.ratio.end(), runs.ratio.begin(), runs.ratio.end());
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
        std::printf("\n%-56s %8.1f\n%-56s %8.1f\n%-56s %8.2f\n",
                    "Whole program, largest module: first open, median ms", Median(all.first),
                    "Whole program, largest module: fifth open, median ms", Median(all.fifth),
                    "Whole program: first / fifth open, median of processes", Median(all.ratio));
    }
    return 0;
}
