#include "bench/Median.h"
#include "bench/PaintSeen.h"
#include "core/ExamState.h"
#include "history/frmReview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A marked attempt of `count` questions and answers of a usual length, every third question
// missed, every fifth with an exhibit and an explanation.
AttemptRecord SyntheticAttempt(int count)
{
    AttemptRecord attempt;
    attempt.modulePath = "/nowhere/Synthetic.prx";
    attempt.examName = "Synthetic exam";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        AttemptQuestion question;
        question.fileQuestion = i + 1;
        question.text = "Question " + n +
                        ": which of these devices forwards packets between two networks by "
                        "their network-layer addresses?";
        question.right = i % 3 != 0;
        if (i % 5 == 0) {
            question.exhibit = "exhibit" + n + ".gif";
            question.explanation = "http://q.example/" + n;
        }
        for (int k = 0; k < 4; ++k) {
            question.answers.push_back({"Answer " + std::to_string(k) + " of question " + n +
                                            ", a line of ordinary length",
                                        k == 0, k == (question.right ? 0 : 1)});
        }
        attempt.questions.push_back(std::move(question));
    }
    return attempt;
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The review of an attempt made and shown, until its first paint. Handing over the attempt
// (a copy made beforehand) and deleting the window are not timed.
void BM_ReviewOpen(benchmark::State& st)
{
    ExamState state;
    const AttemptRecord given = SyntheticAttempt(static_cast<int>(st.range(0)));
    std::vector<double> opens;
    for (auto _ : st) {
        AttemptRecord attempt = given;
        const Clock::time_point start = Clock::now();
        auto* window = new frmReview(state, std::move(attempt));
        // The window itself is covered by its parts and never painted; the question's number
        // is, in the same pass as the rest.
        PaintSeen painted(window->lblNumber);
        window->show();
        if (!painted.wait()) {
            st.SkipWithError("the review was never painted");
            delete window;
            return;
        }
        const double seconds = Seconds(Clock::now() - start);
        st.SetIterationTime(seconds);
        opens.push_back(seconds * 1000);
        delete window;
        QCoreApplication::processEvents();
    }
    st.counters["median_ms"] = Median(opens);
    st.counters["questions"] = static_cast<double>(given.questions.size());
}

// One move to the next question of an attempt's review, until it is painted (the
// question's number changes on every move, so its label is always painted again).
void BM_ReviewNext(benchmark::State& st)
{
    ExamState state;
    auto* window = new frmReview(state, SyntheticAttempt(static_cast<int>(st.range(0))));
    PaintSeen painted(window->lblNumber);
    window->show();
    if (!painted.wait()) {
        st.SkipWithError("the review was never painted");
        delete window;
        return;
    }
    const int count = static_cast<int>(window->attempt().questions.size());
    std::vector<double> moves;
    for (auto _ : st) {
        painted.arm();
        const Clock::time_point start = Clock::now();
        window->showQuestion((window->questionOnScreen() + 1) % count);
        if (!painted.wait()) {
            st.SkipWithError("the move was never painted");
            break;
        }
        const double seconds = Seconds(Clock::now() - start);
        st.SetIterationTime(seconds);
        moves.push_back(seconds * 1000);
    }
    st.counters["median_ms"] = Median(moves);
    st.counters["questions"] = count;
    delete window;
}

// The largest exam, and a small one to show that the size of the attempt costs nothing.
BENCHMARK(BM_ReviewOpen)->Arg(100)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewNext)->Arg(100)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
