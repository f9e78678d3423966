#include "bench/LargestAttempt.h"
#include "bench/Median.h"
#include "core/ExamState.h"
#include "exam/AttemptRecord.h"
#include "exam/ExamSnapshot.h"
#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

constexpr double MiB = 1024.0 * 1024.0;

// A history of its own in a temporary folder, open.
struct BenchHistory
{
    QTemporaryDir folder;
    HistoryDatabase database{folder.filePath(QStringLiteral("history.sqlite"))};

    bool open(benchmark::State& st)
    {
        QString error;
        if (!database.open(&error)) {
            st.SkipWithError(error.toStdString().c_str());
            return false;
        }
        return true;
    }
};

void CountAttempt(benchmark::State& st)
{
    const AttemptRecord& attempt = LargestAttempt();
    std::size_t answers = 0;
    for (const AttemptQuestion& question : attempt.questions) {
        answers += question.answers.size();
    }
    st.counters["questions"] = static_cast<double>(attempt.questions.size());
    st.counters["answers"] = static_cast<double>(answers);
}

// What ending the largest exam adds for its history: the attempt stored in one transaction.
// Each turn stores into the same file, the previous attempt deleted untimed.
void BM_StoreAttempt(benchmark::State& st)
{
    const AttemptRecord& attempt = LargestAttempt();
    BenchHistory history;
    if (!history.open(st)) {
        return;
    }
    HistoryStore store(history.database);
    std::vector<double> turns;
    for (auto _ : st) {
        QString error;
        const Clock::time_point start = Clock::now();
        const std::optional<qint64> id = store.storeAttempt(attempt, &error);
        const Clock::time_point end = Clock::now();
        if (!id) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
        store.deleteAttempt(*id, nullptr);
    }
    CountAttempt(st);
    st.counters["median_ms"] = Median(turns);
    st.counters["file_MiB"] = static_cast<double>(QFileInfo(history.database.path()).size()) / MiB;
}

BENCHMARK(BM_StoreAttempt)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same exam kept a second time: its questions are known, so only the attempt's own rows are
// written. Each turn stores into the same file next to the first attempt, its own attempt deleted
// untimed; `added_MiB` is what one such attempt adds to the file. Target: at most 2 MiB.
void BM_StoreAttemptAgain(benchmark::State& st)
{
    const AttemptRecord& attempt = LargestAttempt();
    BenchHistory history;
    if (!history.open(st)) {
        return;
    }
    HistoryStore store(history.database);
    QString error;
    if (!store.storeAttempt(attempt, &error)) {
        st.SkipWithError(error.toStdString().c_str());
        return;
    }
    // The pages in use: the WAL and the freed pages a delete leaves are no part of it.
    const auto fileSize = [&history] {
        QSqlQuery query(QSqlDatabase::database(history.database.connectionName(), false));
        query.exec(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count,"
                                  " pragma_page_size"));
        return query.next() ? query.value(0).toDouble() : 0.0;
    };
    std::vector<double> turns;
    double added = 0;
    for (auto _ : st) {
        const double before = fileSize();
        const Clock::time_point start = Clock::now();
        const std::optional<qint64> id = store.storeAttempt(attempt, &error);
        const Clock::time_point end = Clock::now();
        if (!id) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        added = std::max(added, fileSize() - before);
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
        store.deleteAttempt(*id, nullptr);
    }
    CountAttempt(st);
    st.counters["median_ms"] = Median(turns);
    st.counters["added_MiB"] = added / MiB;
}

BENCHMARK(BM_StoreAttemptAgain)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The history file after ten attempts of the largest exam, as a user who takes it ten times keeps
// it: `ten_MiB` is the file's size once its WAL has been checkpointed into it, and
// `added_per_attempt_MiB` what each attempt after the first added. Target: at most 2 MiB each.
void BM_TenLargestAttempts(benchmark::State& st)
{
    const AttemptRecord& attempt = LargestAttempt();
    for (auto _ : st) {
        BenchHistory history;
        if (!history.open(st)) {
            return;
        }
        HistoryStore store(history.database);
        const auto fileSize = [&history] {
            QSqlQuery(QSqlDatabase::database(history.database.connectionName(), false))
                .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            return static_cast<double>(QFileInfo(history.database.path()).size()) / MiB;
        };
        double first = 0;
        for (int turn = 0; turn < 10; ++turn) {
            QString error;
            if (!store.storeAttempt(attempt, &error)) {
                st.SkipWithError(error.toStdString().c_str());
                return;
            }
            if (turn == 0) {
                first = fileSize();
            }
        }
        const double ten = fileSize();
        st.counters["first_MiB"] = first;
        st.counters["ten_MiB"] = ten;
        st.counters["added_per_attempt_MiB"] = (ten - first) / 9;
    }
}

BENCHMARK(BM_TenLargestAttempts)->Iterations(1)->Unit(benchmark::kMillisecond);

// The history window's "Questions missed most often" over 10,000 attempts of one exam, each of
// 20 questions drawn from a bank of 500. Target: median under 20 ms.
void BM_MostMissed(benchmark::State& st)
{
    BenchHistory history;
    if (!history.open(st)) {
        return;
    }
    HistoryStore store(history.database);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> bank(1, 500);
    std::bernoulli_distribution right(0.7);
    QString error;
    for (int a = 0; a < 10000; ++a) {
        AttemptRecord attempt;
        attempt.examName = "Bank";
        attempt.endedMs = a;
        for (int q = 0; q < 20; ++q) {
            AttemptQuestion& question = attempt.questions.emplace_back();
            question.fileQuestion = bank(random);
            question.text = "Which of these is question " + std::to_string(question.fileQuestion);
            question.mode = "0";
            question.answers = {{"this", true, false}, {"that", false, false}};
            question.right = right(random);
            question.key = QuestionKey(question);
        }
        if (!store.storeAttempt(attempt, &error)) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    std::vector<double> turns;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        const std::vector<MissedQuestion> missed =
            store.mostMissed(QStringLiteral("Bank"), 10, &error);
        const Clock::time_point end = Clock::now();
        if (missed.size() != 10) {
            st.SkipWithError("fewer than 10 missed questions");
            return;
        }
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
    }
    st.counters["attempts"] = 10000;
    st.counters["median_ms"] = Median(turns);
}

BENCHMARK(BM_MostMissed)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// The review window's wait: the stored attempt of the largest exam read back whole.
void BM_LoadAttempt(benchmark::State& st)
{
    BenchHistory history;
    if (!history.open(st)) {
        return;
    }
    HistoryStore store(history.database);
    QString error;
    const std::optional<qint64> id = store.storeAttempt(LargestAttempt(), &error);
    if (!id) {
        st.SkipWithError(error.toStdString().c_str());
        return;
    }
    std::vector<double> turns;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        const std::optional<AttemptRecord> loaded = store.loadAttempt(*id, &error);
        const Clock::time_point end = Clock::now();
        if (!loaded) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded->questions.data());
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
    }
    CountAttempt(st);
    st.counters["median_ms"] = Median(turns);
}

BENCHMARK(BM_LoadAttempt)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// One choice or one move during the largest exam: its question's row and the question on screen
// written and committed. Questions are changed in a random order, as a user who jumps about
// would; every commit is timed, the checkpoints that some of them run included.
void BM_JournalQuestionChange(benchmark::State& st)
{
    const ExamState& exam = LargestExam();
    BenchHistory history;
    if (!history.open(st)) {
        return;
    }
    ExamJournal journal(history.database);
    QString error;
    if (!journal.begin(SnapshotExam(exam, std::string(64, '0'), 0, 0), &error)) {
        st.SkipWithError(error.toStdString().c_str());
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> question(0, exam.QuestionCount - 1);
    std::uniform_int_distribution<int> slot(0, 2);
    std::vector<double> turns;
    turns.reserve(static_cast<size_t>(st.max_iterations));
    for (auto _ : st) {
        const int index = question(random);
        AnswerSlotRow selection{};
        selection[static_cast<size_t>(slot(random))] = true;
        const Clock::time_point start = Clock::now();
        const bool recorded = journal.recordQuestion(index, selection, selection, 1,
                                                     static_cast<std::int16_t>(index), 0, &error);
        const Clock::time_point end = Clock::now();
        if (!recorded) {
            st.SkipWithError(error.toStdString().c_str());
            return;
        }
        turns.push_back(Milliseconds(end - start));
        st.SetIterationTime(turns.back() / 1000.0);
    }
    std::sort(turns.begin(), turns.end());
    st.counters["questions"] = exam.QuestionCount;
    st.counters["median_ms"] = Median(turns);
    st.counters["p99_ms"] = turns[turns.size() * 99 / 100];
    st.counters["max_ms"] = turns.back();
}

BENCHMARK(BM_JournalQuestionChange)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
