// The whole program through Open and Start, on the offscreen platform: the largest module opened
// and started five times in one process. Each open is timed from the moment the file dialog hands
// over the chosen file, each start from the click on Next, until the window it brings (the options
// screen, the question page) has been painted. Each run is a process of its own, since only a new
// process shows what the user meets first. build/bin/proctora_open_bench (never run by ctest).

#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "core/ExamState.h"
#include "core/LargePages.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmSplash.h"
#include "tests/support/ScriptedFileDialog.h"
#include "widgets/LabelButton.h"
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

// A user reads the options screen before starting: the module's hash is worked out meanwhile.
constexpr int GlanceAtOptionsMs = 300;

// The scripted dialog, timing a command from its moment until the window it brings has been
// painted: the end of that window's first paint after the command, flushed to the screen (a
// zero timer started by the paint fires once the paint and its flush are done). It also answers
// the question Open asks while an exam is loaded with a click on Yes, as the user does.
class TimedCommands : public QObject, public ScriptedFileDialog
{
public:
    TimedCommands() { QApplication::instance()->installEventFilter(this); }

    // The next command brings a window of this class.
    void awaitWindow(const QMetaObject& window)
    {
        awaited_ = &window;
        paintSeen_ = false;
        paintedAt_.reset();
    }
    void commandGiven() { commandAt_ = Clock::now(); }

    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override
    {
        FileDialogResult result = ScriptedFileDialog::run(parent, request);
        commandGiven();
        return result;
    }

    // The command's time in milliseconds, once the window has been painted; nothing when it
    // never was.
    std::optional<double> waitForPaint()
    {
        if (!QTest::qWaitFor([this] { return paintedAt_.has_value(); })) {
            return std::nullopt;
        }
        return Milliseconds(*paintedAt_ - commandAt_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !paintSeen_ && awaited_ != nullptr &&
            watched->metaObject() == awaited_) {
            paintSeen_ = true;
            QTimer::singleShot(0, this, [this] { paintedAt_ = Clock::now(); });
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

private:
    const QMetaObject* awaited_ = nullptr;
    bool paintSeen_ = false;
    Clock::time_point commandAt_;
    std::optional<Clock::time_point> paintedAt_;
};

// The child process: the program as main starts it, with the scripted dialog; prints the time
// of each open and each start in milliseconds on one line, in that order.
int RunOpens(int argc, char** argv, const QString& module)
{
    SetUpHeap();
    QApplication qt(argc, argv);
    SetDesktopIdentity();
    InstallWidgetDefaults();
    QApplication::setQuitOnLastWindowClosed(false);

    ExamState state;
    TimedCommands commands;
    Application program(state, commands);
    program.Main();
    program.splashWindow()->Timer2->start(0);
    if (!QTest::qWaitFor([&] { return program.splashWindow() == nullptr; })) {
        std::fprintf(stderr, "the splash never handed over\n");
        return 1;
    }
    for (int open = 0; open < OpensPerProcess; ++open) {
        commands.choose(module);
        commands.awaitWindow(frmStartTest::staticMetaObject);
        program.OpenExam();
        const std::optional<double> opened = commands.waitForPaint();
        if (state.ExamLoaded != 1 || !opened) {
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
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
        const auto print = [](const char* what, double value, const char* target) {
            std::printf(*target != '\0' ? "%-60s %7.2f  (target %s)\n" : "%-60s %7.2f\n", what,
                        value, target);
        };
        print("Open to options screen, largest module: first open, ms", Median(all.first), "< 100");
        print("Open to options screen, largest module: fifth open, ms", Median(all.fifth), "");
        print("Open: first / fifth open, median of processes", Median(all.ratio), "");
        print("Start to question 1, largest module: first start, ms", Median(all.firstStart),
              "< 100");
        print("Start to question 1, largest module: fifth start, ms", Median(all.fifthStart), "");
    }
    return 0;
}
