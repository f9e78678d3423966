#include "bench/LargestAttempt.h"
#include "bench/Median.h"
#include "exam/AttemptRecord.h"
#include "exam/QuestionMemory.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/SpacedPractice.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr int StoredAttempts = 100;
constexpr std::int64_t FirstExamMs = 1'780'000'000'000;

// The largest module practised over 100 days: each day an exam of every hundredth question,
// so that every question has been reviewed; the history open, every memory kept.
struct PractisedHistory
{
    QTemporaryDir folder;
    HistoryDatabase database{folder.filePath(QStringLiteral("history.sqlite"))};
    HistoryStore store{database};

    bool fill(benchmark::State& st)
    {
        const AttemptRecord& largest = LargestAttempt();
        for (int day = 0; day < StoredAttempts; ++day) {
            AttemptRecord attempt = largest;
            attempt.questions.clear();
            for (size_t q = static_cast<size_t>(day); q < largest.questions.size();
                 q += StoredAttempts) {
                attempt.questions.push_back(largest.questions[q]);
            }
            attempt.score.chosen = static_cast<int>(attempt.questions.size());
            attempt.endedMs = FirstExamMs + day * MsPerDay;
            attempt.startedMs = attempt.endedMs - 3'600'000;
            QString error;
            if (!store.storeAttempt(attempt, &error)) {
                st.SkipWithError(error.toStdString().c_str());
                return false;
            }
        }
        return true;
    }
};

// What "Practise due questions..." works out once the module is read: every question's memory
// key, the memories the history keeps, and the questions due, a month after the last exam.
void BM_FindDueQuestions(benchmark::State& st)
{
    PractisedHistory history;
    if (!history.fill(st)) {
        return;
    }
    const ExamState& module = LargestExam();
    const std::int64_t now = FirstExamMs + (StoredAttempts + 30) * MsPerDay;
    std::vector<double> turns;
    std::size_t due = 0;
    for (auto _ : st) {
        QString error;
        const Clock::time_point start = Clock::now();
        const std::optional<DuePractice> practice =
            FindDuePractice(history.store, module, now, 0.9, false, 0, &error);
        const Clock::time_point end = Clock::now();
        if (!practice) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        due = practice->questions.size();
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
    }
    st.counters["questions"] = static_cast<double>(module.QuestionTable.size());
    st.counters["due"] = static_cast<double>(due);
    st.counters["median_ms"] = Median(turns);
}

BENCHMARK(BM_FindDueQuestions)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// One question marked and kept as its review, in the same history: the attempt of one question
// stored with its memory in one transaction.
void BM_StoreOneReview(benchmark::State& st)
{
    PractisedHistory history;
    if (!history.fill(st)) {
        return;
    }
    const AttemptRecord& largest = LargestAttempt();
    AttemptRecord attempt = largest;
    attempt.questions.assign(1, largest.questions[0]);
    attempt.score.chosen = 1;
    std::vector<double> turns;
    size_t next = 0;
    for (auto _ : st) {
        attempt.questions[0] = largest.questions[next++ * 97 % largest.questions.size()];
        attempt.endedMs =
            FirstExamMs + (StoredAttempts + static_cast<std::int64_t>(next)) * MsPerDay;
        QString error;
        const Clock::time_point start = Clock::now();
        const std::optional<qint64> id = history.store.storeAttempt(attempt, &error);
        const Clock::time_point end = Clock::now();
        if (!id) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
    }
    st.counters["median_ms"] = Median(turns);
}

BENCHMARK(BM_StoreOneReview)->Iterations(51)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
