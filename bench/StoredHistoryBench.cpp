/*
 * Times how long the history window and a stored attempt's review take to appear when the history
 * is already large. StoredHistory fills a temporary database once, and the benchmarks keep it in
 * function statics, so filling is never part of a timing. Each turn builds a window, waits through
 * PaintSeen for its first paint, takes the time and only then deletes the window. A failure while
 * filling is kept as text, which the benchmarks check before they use the store.
 */
#include "bench/LargestAttempt.h"
#include "bench/Median.h"
#include "bench/PaintSeen.h"
#include "core/ExamState.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr int SmallAttempts = 10000;

// A history file of its own in a temporary folder: 10,000 small attempts over five exams, a few
// a day, and, when asked, the largest exam's attempt as the newest.
class StoredHistory
{
public:
    explicit StoredHistory(bool largestNewest)
        : database_(folder_.filePath(QStringLiteral("history.sqlite"))), store_(database_)
    {
        QString error;
        // When the folder is invalid, open() is not tried and error stays empty, so a text is
        // supplied: a non-empty error_ is what marks the history as unusable.
        if (!folder_.isValid() || !database_.open(&error)) {
            error_ = error.isEmpty() ? QStringLiteral("no temporary folder") : error;
            return;
        }
        // The fixed seed gives every instance the same small attempts, so the two histories
        // compared below differ only in the largest one.
        std::mt19937 random(21);
        std::uniform_int_distribution<int> bank(1, 200);
        std::bernoulli_distribution right(0.7);
        const std::int64_t start = 1'767'225'600'000; // 2026-01-01 UTC
        // Stops at the first attempt that leaves an error text. The exams take turns: a = 7
        // belongs to exam 3.
        for (int a = 0; a < SmallAttempts && error_.isEmpty(); ++a) {
            const std::string exam = std::to_string(a % 5 + 1);
            AttemptRecord attempt;
            attempt.examName = "Practice exam " + exam;
            attempt.modulePath = "/modules/exam" + exam + ".prx";
            // One attempt every three hours, eight a day, spans 1,250 days. 3LL forces 64-bit
            // arithmetic, since the last offsets, around 1.08e11 ms, do not fit an int.
            attempt.startedMs = start + a * 3LL * 3600 * 1000;
            attempt.endedMs = attempt.startedMs + 20LL * 60 * 1000;
            for (int q = 0; q < 20; ++q) {
                AttemptQuestion& shown = attempt.questions.emplace_back();
                // Drawn with replacement, so a number can occur twice in one attempt. Each exam
                // gets 2,000 attempts of 20 draws, about 200 per question number.
                shown.fileQuestion = bank(random);
                shown.text = "Which of these is question " + std::to_string(shown.fileQuestion) +
                             " of the bank?";
                shown.right = right(random);
                // "this" is the correct answer; it is chosen when the question was answered right,
                // otherwise "that" is.
                shown.answers = {{"this", true, shown.right}, {"that", false, !shown.right}};
                attempt.score.correct += shown.right ? 1 : 0;
            }
            attempt.score.chosen = 20;
            // Each of the 20 questions is worth 5 percent: 14 correct make 70.
            attempt.score.percent = attempt.score.correct * 5;
            keep(attempt);
        }
        if (largestNewest && error_.isEmpty()) {
            AttemptRecord largest = LargestAttempt();
            // One three-hour step after the last small attempt, so this one is newest by time as
            // well as by order of storing.
            largest.startedMs = start + SmallAttempts * 3LL * 3600 * 1000;
            largest.endedMs = largest.startedMs + 3600 * 1000;
            keep(largest);
        }
    }

    HistoryStore& store() { return store_; }
    const QString& error() const { return error_; }
    qint64 newest() const { return newest_; }

private:
    // On success newest_ moves to the new id, so it ends as the id of the last attempt stored; on
    // failure it keeps the earlier one and error_ receives the reason.
    void keep(const AttemptRecord& attempt)
    {
        if (const std::optional<qint64> id = store_.storeAttempt(attempt, &error_)) {
            newest_ = *id;
        }
    }

    // The order of these members matters: the database path comes from the folder and the store is
    // built on the database. Destruction runs in reverse, so the folder is removed last.
    QTemporaryDir folder_;
    HistoryDatabase database_;
    HistoryStore store_;
    QString error_;
    qint64 newest_ = 0;
};

// The history window opened, from its construction (the attempts read, the newest attempt's
// exam charted and its most missed questions read) until the attempts' table and the chart are
// painted. Argument 0: 10,000 small attempts; 1: the same with the largest exam's attempt
// newest. Target: `first_show_ms` and `show_median_ms` under 100 ms.
void BM_HistoryFirstShow(benchmark::State& st)
{
    // Both histories are filled on the first call, whichever argument it has, and reused by later
    // calls.
    static StoredHistory small(false);
    static StoredHistory largest(true);
    StoredHistory& history = st.range(0) == 0 ? small : largest;
    if (!history.error().isEmpty()) {
        st.SkipWithError(history.error().toStdString().c_str());
        return;
    }
    ExamState state;
    std::vector<double> shows;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        auto* window = new frmHistory(state, history.store());
        // The filters go in before show(), or the first paint could be missed. They watch the
        // viewports because scroll areas paint their contents there.
        PaintSeen table(window->lstAttempts->viewport());
        PaintSeen chart(window->chtPercent->viewport());
        window->show();
        // The chart's paint is remembered even if it happens during the wait for the table, so the
        // second wait can return at once. If the table times out, the chart is not waited for.
        const bool painted = table.wait() && chart.wait();
        const Clock::time_point end = Clock::now();
        // Deleted after the end time is taken and before the check, so that closing is not timed
        // and the failure path leaks no window.
        delete window;
        QCoreApplication::processEvents();
        if (!painted) {
            st.SkipWithError("the history window was never painted");
            return;
        }
        shows.push_back(Milliseconds(end - start));
        st.SetIterationTime(shows.back() / 1000.0);
    }
    // Reported apart from the median because the first turn can include one-time costs the later
    // ones no longer pay. The fixed iteration count ensures there is a first element.
    st.counters["first_show_ms"] = shows.front();
    st.counters["show_median_ms"] = Median(shows);
    // The argument doubles as the number of extra attempts: 10,000 or 10,001.
    st.counters["attempts"] = SmallAttempts + static_cast<double>(st.range(0));
}

BENCHMARK(BM_HistoryFirstShow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The review of the largest exam's stored attempt opened as the program opens it: the attempt
// read from the history and the window shown, until its first question is painted. Target:
// median under 100 ms.
void BM_StoredReviewOpen(benchmark::State& st)
{
    static StoredHistory history(true);
    if (!history.error().isEmpty()) {
        st.SkipWithError(history.error().toStdString().c_str());
        return;
    }
    ExamState state;
    std::vector<double> opens;
    for (auto _ : st) {
        QString error;
        // The clock starts before the read, so the database's share is counted together with
        // building and painting the window.
        const Clock::time_point start = Clock::now();
        std::optional<LazyAttempt> attempt =
            history.store().loadLazyAttempt(history.newest(), &error);
        if (!attempt) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        // The attempt is moved into the window and must not be read afterwards.
        auto* window = new frmReview(state, std::move(*attempt));
        PaintSeen painted(window->txtQuestion);
        window->show();
        const bool seen = painted.wait();
        const Clock::time_point end = Clock::now();
        delete window;
        QCoreApplication::processEvents();
        if (!seen) {
            st.SkipWithError("the review was never painted");
            return;
        }
        opens.push_back(Milliseconds(end - start));
        st.SetIterationTime(opens.back() / 1000.0);
    }
    st.counters["median_ms"] = Median(opens);
    st.counters["questions"] = static_cast<double>(LargestAttempt().questions.size());
}

// A fixed count of nine keeps the number of windows small and, being odd, leaves one middle value
// for the median.
BENCHMARK(BM_StoredReviewOpen)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
