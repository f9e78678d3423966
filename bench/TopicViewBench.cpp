/*
 * Fills a history database in a temporary folder with generated attempts, then times reading the
 * topic scores back, working out the trends and handing them to a panel. The history is built on
 * the first call of the benchmark function and shared by later calls, so filling it stays outside
 * the timed loop. A failure while filling is kept as text, which ends the benchmark with an error.
 */
#include "bench/Median.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/TopicTrendPanel.h"
#include "widgets/HoverGroup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Attempts = 1000;
constexpr int QuestionsPerAttempt = 40;
constexpr int BankSize = 300;
constexpr int Topics = 25;

// 1,000 attempts of one exam of 40 questions each, drawn from a bank of 300 over 25 topics,
// written once per run into a temporary folder.
class TopicHistory
{
public:
    TopicHistory()
        : database_(folder_.filePath(QStringLiteral("history.sqlite"))), store_(database_)
    {
        QString error;
        if (!folder_.isValid() || !database_.open(&error)) {
            error_ = error.isEmpty() ? QStringLiteral("no temporary folder") : error;
            return;
        }
        // The fixed seed makes each run with the same standard library store the same attempts.
        std::mt19937 random(34);
        std::uniform_int_distribution<int> question(1, BankSize);
        std::bernoulli_distribution right(0.7);
        const std::int64_t start = 1'767'225'600'000; // 2026-01-01 UTC
        for (int a = 0; a < Attempts; ++a) {
            AttemptRecord attempt;
            attempt.examName = "Topic exam";
            attempt.modulePath = "/modules/topics.prx";
            attempt.moduleHash = std::string(64, 'a');
            // Attempts start five hours apart, about 208 days from first to last. 5LL keeps the
            // product in 64 bits: 999 * 18,000,000 ms would overflow a 32-bit int.
            attempt.startedMs = start + a * 5LL * 3600 * 1000;
            attempt.endedMs = attempt.startedMs + 30LL * 60 * 1000;
            for (int q = 0; q < QuestionsPerAttempt; ++q) {
                AttemptQuestion shown;
                // Drawn with replacement, so one attempt can hold the same question twice.
                shown.fileQuestion = question(random);
                shown.text = "Question " + std::to_string(shown.fileQuestion) + " of the bank";
                // Question 37 gets "Domain 2/Topic 12". As 25 is a multiple of 5, a topic number
                // stays under one domain, which keeps the distinct topics at 25.
                shown.topic = "Domain " + std::to_string(shown.fileQuestion % 5) + "/Topic " +
                              std::to_string(shown.fileQuestion % Topics);
                shown.right = right(random);
                for (int k = 0; k < 4; ++k) {
                    shown.answers.push_back(
                        {"Answer " + std::to_string(k + 1), k == 0, shown.right == (k == 0)});
                }
                // Taken once text, topic and answers are filled in, and before the move below
                // empties them.
                shown.key = QuestionKey(shown);
                attempt.score.correct += shown.right ? 1 : 0;
                attempt.questions.push_back(std::move(shown));
            }
            attempt.score.chosen = QuestionsPerAttempt;
            // Whole-number division rounds down: 27 of 40 right gives 67.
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
    // The order counts: database_ needs the folder's path and store_ needs database_. Destruction
    // runs the other way, so the folder is deleted last.
    QTemporaryDir folder_;
    HistoryDatabase database_;
    HistoryStore store_;
    QString error_;
};

// The History window's topic view of an exam of 1,000 attempts: the scores read by topic and
// attempt, the trends worked out and the panel filled.
void BM_HistoryTopicView(benchmark::State& st)
{
    static TopicHistory history;
    if (!history.error().isEmpty()) {
        st.SkipWithError(history.error().toStdString().c_str());
        return;
    }
    QWidget window;
    HoverGroup hover(&window);
    TopicTrendPanel panel(hover, &window);
    std::vector<double> views;
    for (auto _ : st) {
        const Clock::time_point begun = Clock::now();
        QString error;
        panel.showTrends(
            TopicTrends(history.store().topicScores(QStringLiteral("Topic exam"), &error)));
        // Read before the error check, which therefore stays out of the median.
        views.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        if (!error.isEmpty()) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    st.counters["view_median_ms"] = Median(views);
    st.counters["attempts"] = Attempts;
    st.counters["topics"] = Topics;
}

BENCHMARK(BM_HistoryTopicView)->Unit(benchmark::kMillisecond);

} // namespace
