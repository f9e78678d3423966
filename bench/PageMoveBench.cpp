#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "exam/ExamSession.h"
#include "exam/frmQuestions.h"
#include "shell/frmChooser.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Moving the question page to the next question as Next does, without the marking: remove the
// answer controls, FillFields (with ReInitialise), with every question of the module chosen.
// The paint that follows is timed apart ("paint_median_ms") and kept out of the move.
void BM_NextQuestion(benchmark::State& st, const ModuleFiles::Size& size)
{
    ExamState state;
    if (LoadModuleFile(ModuleFiles::Path(size), state, 1).outcome != LoadOutcome::Loaded) {
        st.SkipWithError("the generated module does not load");
        return;
    }
    CreateAnswerMatrices(state, state.QuestionCount);
    state.ExamLoaded = 1;

    frmChooser chooser;
    chooser.showMaximized();
    const auto session = std::make_shared<ExamSession>(
        ExamSession::Start(state, {[] { return 0; }, [] { return 0; }}, std::string()));
    auto* page = new frmQuestions(state, session);
    chooser.addChild(page);
    page->Load();
    QCoreApplication::processEvents();

    std::vector<double> moves;
    std::vector<double> paints;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        page->RemoveAnswerControls();
        session->goTo((session->currentQuestion() + 1) % session->questionCount());
        page->FillFields();
        const Clock::time_point moved = Clock::now();
        st.PauseTiming();
        QCoreApplication::processEvents();
        paints.push_back(Milliseconds(Clock::now() - moved));
        moves.push_back(Milliseconds(moved - start));
        st.ResumeTiming();
    }
    st.counters["median_ms"] = Median(moves);
    st.counters["paint_median_ms"] = Median(paints);
    st.counters["questions"] = state.QuestionCount;
}

BENCHMARK_CAPTURE(BM_NextQuestion, 1k, ModuleFiles::Sizes[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NextQuestion, largest, ModuleFiles::Sizes[3])->Unit(benchmark::kMillisecond);

} // namespace
