// The whole program through an exam of the largest module, on the offscreen platform: Next, Yes
// to the end question, Save & Close of the report, Review last exam and History, each timed from
// the user's command until the window it brings has been painted (the report: until it is synced
// to the disk). Each run is a process of its own with a history of its own.
// build/bin/proctora_exam_bench (never run by ctest).

#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "bench/WholeProgram.h"
#include "core/LargePages.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
#include "shell/frmChooser.h"
#include "widgets/LabelButton.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr char ExamOption[] = "--exam-module";
constexpr int NextMoves = 30;
// A user reads the options screen before starting: the module's hash is worked out meanwhile.
constexpr int GlanceAtOptionsMs = 300;

// What each process prints, in this order.
enum Figure
{
    NextMs,
    CardMs,
    KeptMs,
    SaveMs,
    DdMs,
    ReviewMs,
    HistoryMs,
    FigureCount
};

void Click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The floor of Save & Close: the same bytes copied into a new file and synced, in wall-clock
// milliseconds.
std::optional<double> DdOfTheSameBytes(const QString& from, const QString& to)
{
    QProcess dd;
    const BenchClock::time_point start = BenchClock::now();
    dd.start(QStringLiteral("dd"),
             {QStringLiteral("if=") + from, QStringLiteral("of=") + to, QStringLiteral("bs=4M"),
              QStringLiteral("conv=fdatasync"), QStringLiteral("status=none")});
    if (!dd.waitForFinished(60000) || dd.exitCode() != 0) {
        return std::nullopt;
    }
    return Milliseconds(BenchClock::now() - start);
}

bool Failed(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

// The exam, its card, its report and its history, each step timed into figures.
bool RunExam(ProgramUnderTest& run, const QString& module, std::array<double, FigureCount>& figures)
{
    TimedCommands& commands = run.commands;
    Application& program = run.program;
    commands.choose(module);
    commands.awaitWindow(frmStartTest::staticMetaObject);
    program.OpenExam();
    if (!commands.waitForPaint()) {
        return Failed("Open did not show the options screen");
    }
    QTest::qWait(GlanceAtOptionsMs);
    commands.awaitWindow(frmQuestions::staticMetaObject);
    Click(program.optionsWindow()->Clicker[0]);
    if (!commands.waitForPaint()) {
        return Failed("Start did not show the question page");
    }

    std::vector<double> moves;
    for (int move = 0; move < NextMoves; ++move) {
        commands.awaitWindow(frmQuestions::staticMetaObject);
        commands.commandGiven();
        Click(program.questionPage()->Clicker[frmQuestions::Next]);
        const std::optional<double> moved = commands.waitForPaint();
        if (!moved) {
            return Failed("Next did not paint the next question");
        }
        moves.push_back(*moved);
    }
    figures[NextMs] = Median(moves);

    // The end question's Yes is the command; the attempt of so large an exam is kept after.
    std::optional<double> kept;
    QObject::connect(&program.examRoad(), &ExamRoad::attemptKept, &commands,
                     [&] { kept = commands.sinceCommand(); });
    commands.awaitWindow(frmGraph::staticMetaObject);
    Click(program.questionPage()->Clicker[frmQuestions::End]);
    const std::optional<double> card = commands.waitForPaint();
    if (!card) {
        return Failed("Yes did not show the score card");
    }
    if (!QTest::qWaitFor([&] { return kept.has_value(); }, 60000)) {
        return Failed("the attempt was never kept");
    }
    figures[CardMs] = *card;
    figures[KeptMs] = *kept;

    const QTemporaryDir reports;
    const QString report = reports.filePath(QStringLiteral("results.htm"));
    commands.choose(report);
    commands.awaitClose(frmGraph::staticMetaObject);
    Click(program.scoreCard()->cmdSave);
    const std::optional<double> saved = commands.waitForClose();
    const std::optional<double> dd =
        DdOfTheSameBytes(report, reports.filePath(QStringLiteral("copy.htm")));
    if (!saved || !dd) {
        return Failed("Save & Close did not save the report, or dd could not copy it");
    }
    figures[SaveMs] = *saved;
    figures[DdMs] = *dd;

    commands.awaitWindow(frmReview::staticMetaObject);
    commands.commandGiven();
    program.historyFlows().ReviewLastExam();
    const std::optional<double> review = commands.waitForPaint();
    if (!review) {
        return Failed("Review last exam did not show the review");
    }
    figures[ReviewMs] = *review;
    program.mainWindow()->findChild<frmReview*>()->close();

    commands.awaitWindow(frmHistory::staticMetaObject);
    commands.commandGiven();
    program.historyFlows().ShowHistory();
    const std::optional<double> history = commands.waitForPaint();
    if (!history) {
        return Failed("History did not show its window");
    }
    figures[HistoryMs] = *history;
    return true;
}

// The child process: prints its figures in milliseconds on one line, in Figure's order.
int RunExamProcess(int argc, char** argv, const QString& module)
{
    SetUpHeap();
    QApplication qt(argc, argv);
    SetUpProgramLook();
    ProgramUnderTest run;
    std::array<double, FigureCount> figures{};
    if (!run.start() || !RunExam(run, module, figures)) {
        return 1;
    }
    for (const double figure : figures) {
        std::printf("%.3f ", figure);
    }
    std::printf("\n");
    return 0;
}

// Every process of every repetition, each figure and the ratio of the save to dd.
struct Figures
{
    std::array<std::vector<double>, FigureCount> each;
    std::vector<double> saveOverDd;
};

Figures& AllRuns()
{
    static Figures figures;
    return figures;
}

// One iteration, one process with a history of its own: the figures of its exam.
void BM_ExamLargest(benchmark::State& st)
{
    const QString module = QString::fromStdString(ModuleFiles::Path(ModuleFiles::Sizes[3]));
    Figures runs;
    for (auto _ : st) {
        const QTemporaryDir settings;
        const QTemporaryDir data;
        QProcess child;
        child.setProcessEnvironment(ProgramEnvironment(settings, data));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(ExamOption), module});
        const bool finished = child.waitForFinished(300000);
        const QList<QByteArray> times = child.readAllStandardOutput().trimmed().split(' ');
        if (!finished || child.exitCode() != 0 || times.size() != FigureCount) {
            st.SkipWithError("the program did not go through the exam");
            return;
        }
        for (int figure = 0; figure < FigureCount; ++figure) {
            runs.each[figure].push_back(times.at(figure).toDouble());
        }
        runs.saveOverDd.push_back(times.at(SaveMs).toDouble() / times.at(DdMs).toDouble());
        st.SetIterationTime(times.at(CardMs).toDouble() / 1000.0);
    }
    static constexpr std::array<const char*, FigureCount> Names = {
        "next_ms", "card_ms", "kept_ms", "save_ms", "dd_ms", "review_ms", "history_ms"};
    for (int figure = 0; figure < FigureCount; ++figure) {
        st.counters[Names[figure]] = Median(runs.each[figure]);
    }
    st.counters["save_over_dd"] = Median(runs.saveOverDd);
    Figures& all = AllRuns();
    for (int figure = 0; figure < FigureCount; ++figure) {
        all.each[figure].insert(all.each[figure].end(), runs.each[figure].begin(),
                                runs.each[figure].end());
    }
    all.saveOverDd.insert(all.saveOverDd.end(), runs.saveOverDd.begin(), runs.saveOverDd.end());
}

BENCHMARK(BM_ExamLargest)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == ExamOption) {
        return RunExamProcess(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Figures& all = AllRuns();
    if (!all.saveOverDd.empty()) {
        const auto median = [&all](Figure figure) { return Median(all.each[figure]); };
        std::printf("\n");
        PrintTargetLine("Next to the next question, largest module, ms", median(NextMs), "< 16");
        PrintTargetLine("Yes to the score card, largest module, ms", median(CardMs), "< 100");
        PrintTargetLine("Yes to the attempt committed, largest module, ms", median(KeptMs), "");
        PrintTargetLine("Save & Close to the report synced, largest exam, ms", median(SaveMs), "");
        PrintTargetLine("dd conv=fdatasync of the same bytes, ms", median(DdMs), "");
        PrintTargetLine("Save & Close / dd, median of processes", Median(all.saveOverDd), "<= 1.5");
        PrintTargetLine("Review last exam to the review, largest attempt, ms", median(ReviewMs),
                        "< 100");
        PrintTargetLine("History to its window, the largest attempt newest, ms", median(HistoryMs),
                        "< 100");
    }
    return 0;
}
