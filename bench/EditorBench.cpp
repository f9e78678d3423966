/*
 * Times three things a user does in the module editor with the largest benchmark module: opening
 * it, choosing a question and saving an edit. Each benchmark reads a steady clock around the work
 * on a real frmModuleEditor and reports the span as manual time, so clean-up stays out of it.
 * Opening and choosing end with a wait on PaintSeen, saving when save returns. The median goes out
 * as a counter beside the library's own figure.
 */
#include "bench/Median.h"
#include "bench/ModuleFiles.h"
#include "bench/PaintSeen.h"
#include "core/ExamState.h"
#include "editor/QuestionListModel.h"
#include "editor/frmModuleEditor.h"
#include "tests/support/ScriptedFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

const ModuleFiles::Size& Largest()
{
    return ModuleFiles::Sizes[3];
}

QString LargestPath()
{
    return QString::fromStdString(ModuleFiles::Path(Largest()));
}

// The largest module read and its editor shown, until its question list is painted.
void BM_EditorOpen(benchmark::State& st)
{
    ExamState state;
    ScriptedFileDialog dialog;
    const QString path = LargestPath();
    std::vector<double> opens;
    for (auto _ : st) {
        const Clock::time_point start = Clock::now();
        DocumentRead read = ReadModuleFile(path);
        if (!read.error.empty()) {
            st.SkipWithError(read.error.c_str());
            return;
        }
        // A bare pointer: each way out of the loop body after this must delete the editor. state
        // and dialog are declared earlier and outlive it.
        auto* editor = new frmModuleEditor(state, dialog, path, std::move(read.document));
        PaintSeen painted(editor->lstQuestions->viewport());
        editor->show();
        if (!painted.wait()) {
            st.SkipWithError("the editor was never painted");
            delete editor;
            return;
        }
        const double ms = Milliseconds(Clock::now() - start);
        st.SetIterationTime(ms / 1000);
        opens.push_back(ms);
        delete editor;
        // Events left over from the closed window run here, outside the next iteration's time.
        QCoreApplication::processEvents();
    }
    st.counters["median_ms"] = Median(opens);
}

// One question chosen in the list of the largest module, until its text field is painted.
void BM_EditorSelect(benchmark::State& st)
{
    ExamState state;
    ScriptedFileDialog dialog;
    auto* editor =
        new frmModuleEditor(state, dialog, LargestPath(), ReadModuleFile(LargestPath()).document);
    PaintSeen painted(editor->txtQuestion->viewport());
    editor->show();
    // The first paint is awaited untimed, so showing the window is not charged to the first
    // selection.
    painted.wait();
    const int count = editor->model().questionCount();
    std::vector<double> selects;
    int next = 0;
    for (auto _ : st) {
        // With 1,000 questions the walk goes 919, 838, 757; as 7919 is prime, it meets every
        // question before repeating unless count is a multiple of 7919.
        next = (next + 7919) % count; // far apart, so that the list scrolls every time
        painted.arm();
        const Clock::time_point start = Clock::now();
        editor->showQuestion(next);
        if (!painted.wait()) {
            st.SkipWithError("the question was never painted");
            // Leaves the loop, not the function, so that the editor is still deleted below.
            break;
        }
        const double ms = Milliseconds(Clock::now() - start);
        st.SetIterationTime(ms / 1000);
        selects.push_back(ms);
    }
    st.counters["median_ms"] = Median(selects);
    delete editor;
}

// The largest module saved after a change of one question: checks, encoding and the atomic
// write.
void BM_EditorSave(benchmark::State& st)
{
    ExamState state;
    ScriptedFileDialog dialog;
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Largest.prx"));
    // The editor saves to its own path, so it gets a copy and the shared module stays as it was.
    QFile::copy(LargestPath(), path);
    auto* editor = new frmModuleEditor(state, dialog, path, ReadModuleFile(path).document);
    std::vector<double> saves;
    int round = 0;
    for (auto _ : st) {
        editor->showQuestion(0);
        // A new number each round makes the text differ from the round before. setText does not
        // emit textEdited, which Qt keeps for user edits, so the next line emits it by hand.
        editor->txtComment->setText(QString::number(++round));
        emit editor->txtComment->textEdited(editor->txtComment->text());
        const Clock::time_point start = Clock::now();
        if (!editor->save()) {
            st.SkipWithError("the module was not saved");
            break;
        }
        const double ms = Milliseconds(Clock::now() - start);
        st.SetIterationTime(ms / 1000);
        saves.push_back(ms);
    }
    st.counters["median_ms"] = Median(saves);
    delete editor;
}

BENCHMARK(BM_EditorOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditorSelect)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
