/*
 * Times how long the history window takes to appear over a well-filled history. FilledHistory
 * writes generated attempts into a temporary database once, and each iteration then builds a new
 * frmHistory on its store. PaintWatch, attached between construction and show, tells the loop when
 * both the table and the chart have been painted. Closing the window is left out of the measured
 * time, and the medians of the whole wait and of the construction go out as counters.
 */
#include "bench/Median.h"
#include "core/ExamState.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"

#include <QChartView>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr int Attempts = 1000;
constexpr int Exams = 5;
constexpr int QuestionsPerAttempt = 20;
constexpr int BankSize = 60;

// A history of 1,000 small attempts over five exams, a few a day, written once per run into a
// temporary folder.
class FilledHistory
{
public:
    FilledHistory()
        : database_(folder_.filePath(QStringLiteral("history.sqlite"))), store_(database_)
    {
        QString error;
        // With an invalid folder, open is not called and error stays empty, which is how the fixed
        // text gets chosen.
        if (!folder_.isValid() || !database_.open(&error)) {
            error_ = error.isEmpty() ? QStringLiteral("no temporary folder") : error;
            return;
        }
        // The fixed seed makes the same build write the same attempts on each run.
        std::mt19937 random(21);
        std::uniform_int_distribution<int> question(1, BankSize);
        std::bernoulli_distribution right(0.7);
        const std::int64_t start = 1'767'225'600'000; // 2026-01-01 UTC
        for (int a = 0; a < Attempts; ++a) {
            AttemptRecord attempt;
            attempt.examName = "Practice exam " + std::to_string(a % Exams + 1);
            attempt.modulePath = "/modules/exam" + std::to_string(a % Exams + 1) + ".prx";
            attempt.moduleHash = std::string(64, static_cast<char>('a' + a % Exams));
            // Attempts start seven hours apart, so three or four fall on a day and the last starts
            // 291 days and 9 hours after the first. The LL keeps the product in 64 bits, as it
            // passes 25 thousand million.
            attempt.startedMs = start + a * 7LL * 3600 * 1000;
            // Lengths run from 10 to 59 minutes, well inside the seven-hour gap, so attempts do
            // not overlap and end in the order they start.
            attempt.endedMs = attempt.startedMs + (10 + a % 50) * 60LL * 1000;
            for (int q = 0; q < QuestionsPerAttempt; ++q) {
                AttemptQuestion shown;
                shown.fileQuestion = question(random);
                shown.text = "Which of these is question " + std::to_string(shown.fileQuestion) +
                             " of the bank, asked again to see what sticks?";
                shown.right = right(random);
                for (int k = 0; k < 4; ++k) {
                    // The first answer alone has its first flag set. The second flag follows
                    // shown.right: if true, it is set on the first answer only; if false, on the
                    // other three.
                    shown.answers.push_back(
                        {"Answer " + std::to_string(k + 1), k == 0, shown.right == (k == 0)});
                }
                attempt.score.correct += shown.right ? 1 : 0;
                attempt.questions.push_back(std::move(shown));
            }
            attempt.score.chosen = QuestionsPerAttempt;
            // Whole-number division loses nothing with 20 questions: 13 right gives 65.
            attempt.score.percent = attempt.score.correct * 100 / QuestionsPerAttempt;
            if (!store_.storeAttempt(attempt, &error)) {
                error_ = error;
                return;
            }
        }
    }

    HistoryStore& store() { return store_; }
    const QString& error() const { return error_; }

private:
    // Members are destroyed in reverse order, so the store and the database go before the folder
    // and its file are removed; the constructor also needs the folder first for the path.
    QTemporaryDir folder_;
    HistoryDatabase database_;
    HistoryStore store_;
    QString error_;
};

// Notes when the attempts' table and the chart have been drawn.
class PaintWatch : public QObject
{
public:
    // Scroll areas such as these paint on their viewport, so the filters sit there and not on the
    // views themselves.
    explicit PaintWatch(const frmHistory& window)
        : table_(window.lstAttempts->viewport()), chart_(window.chtPercent->viewport())
    {
        table_->installEventFilter(this);
        chart_->installEventFilter(this);
    }

    bool painted() const { return tablePainted_ && chartPainted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the viewport draws, but processEvents returns only
        // after delivery, so the waiting loop goes on once the drawing is done.
        if (event->type() == QEvent::Paint) {
            tablePainted_ = tablePainted_ || watched == table_;
            chartPainted_ = chartPainted_ || watched == chart_;
        }
        // The base class returns false, which lets the event through; returning true would keep
        // the viewport from painting.
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* table_;
    QObject* chart_;
    bool tablePainted_ = false;
    bool chartPainted_ = false;
};

// The history window opened on 1,000 attempts, from its construction (the attempts read, the
// chart and the missed questions of the newest attempt's exam) until the table and the chart
// have been painted. "build_median_ms" is the construction alone; "first_show_ms" the first show
// of the process, which pays for the fonts and the chart's first use.
void BM_HistoryWindowShow(benchmark::State& st)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the history is filled on the first call only, before the timed loop.
    static FilledHistory history;
    if (!history.error().isEmpty()) {
        st.SkipWithError(history.error().toStdString().c_str());
        return;
    }
    static std::optional<double> firstShow;
    ExamState state;
    std::vector<double> shows;
    std::vector<double> builds;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        auto* window = new frmHistory(state, history.store());
        const Clock::time_point built = Clock::now();
        PaintWatch watch(*window);
        window->show();
        while (!watch.painted()) {
            // Sleeps until an event arrives, so the wait does not spin.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const Clock::time_point painted = Clock::now();
        // This benchmark uses the library's own timer, so the bookkeeping and the window's
        // deletion must be paused out of it.
        st.PauseTiming();
        shows.push_back(Milliseconds(painted - start));
        if (!firstShow) {
            firstShow = shows.back();
        }
        builds.push_back(Milliseconds(built - start));
        // watch is still alive here, but its pointers are only compared, not followed, once the
        // window is gone.
        delete window;
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["show_median_ms"] = Median(shows);
    st.counters["build_median_ms"] = Median(builds);
    st.counters["first_show_ms"] = firstShow.value_or(0);
    st.counters["attempts"] = Attempts;
}

BENCHMARK(BM_HistoryWindowShow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
