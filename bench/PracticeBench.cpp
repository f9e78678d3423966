#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "exam/ExamSession.h"
#include "exam/frmOverview.h"
#include "exam/frmQuestions.h"
#include "shell/frmChooser.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A practice exam of every question of the module, its page on screen in a main window.
struct PracticeExam
{
    ExamState state;
    std::unique_ptr<frmChooser> chooser;
    std::shared_ptr<ExamSession> session;
    frmQuestions* page = nullptr;

    bool open(const ModuleFiles::Size& size)
    {
        if (LoadModuleFile(ModuleFiles::Path(size), state, 1).outcome != LoadOutcome::Loaded) {
            return false;
        }
        CreateAnswerMatrices(state, state.QuestionCount);
        state.ExamLoaded = 1;
        state.PracticeMode = true;
        chooser = std::make_unique<frmChooser>();
        chooser->showMaximized();
        session = std::make_shared<ExamSession>(
            ExamSession::Start(state, {[] { return 0; }, [] { return 0; }}, std::string()));
        page = new frmQuestions(state, session);
        chooser->addChild(page);
        page->Load();
        QCoreApplication::processEvents();
        return true;
    }
};

// Next's check of a practice question: marked, locked, its verdict laid out under the answers
// (nothing chosen: wrong, so it is due again, which the re-queue pays for too). The second Next,
// which moves on, and the paint are not timed.
void BM_PracticeCheck(benchmark::State& st, const ModuleFiles::Size& size)
{
    PracticeExam exam;
    if (!exam.open(size)) {
        st.SkipWithError("the generated module does not load");
        return;
    }
    std::vector<double> checks;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        exam.page->ClickerClick(frmQuestions::Next);
        const Clock::time_point checked = Clock::now();
        st.PauseTiming();
        checks.push_back(Milliseconds(checked - start));
        QCoreApplication::processEvents();
        exam.page->ClickerClick(frmQuestions::Next);
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["median_ms"] = Median(checks);
    st.counters["questions"] = exam.state.QuestionCount;
}

// The exam overview made and shown with what is left, timed until it is painted.
void BM_OverviewOpen(benchmark::State& st, const ModuleFiles::Size& size)
{
    PracticeExam exam;
    if (!exam.open(size)) {
        st.SkipWithError("the generated module does not load");
        return;
    }
    std::vector<double> opens;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        auto* window =
            new frmOverview(exam.state, *exam.session, frmOverview::Purpose::BeforeEnd, exam.page);
        window->show();
        QCoreApplication::processEvents();
        const Clock::time_point shown = Clock::now();
        st.PauseTiming();
        opens.push_back(Milliseconds(shown - start));
        delete window;
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["median_ms"] = Median(opens);
    st.counters["questions"] = exam.state.QuestionCount;
}

BENCHMARK_CAPTURE(BM_PracticeCheck, 1k, ModuleFiles::Sizes[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PracticeCheck, largest, ModuleFiles::Sizes[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OverviewOpen, 1k, ModuleFiles::Sizes[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OverviewOpen, largest, ModuleFiles::Sizes[3])->Unit(benchmark::kMillisecond);

} // namespace
