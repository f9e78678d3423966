#include "core/ModuleLoader.h"
#include "exam/AnswerIndex.h"
#include "exam/Marking.h"
#include "results/ResultsReport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The results report of an exam over every question of a module that loads: the correct
// answers from the module, the choices a pattern drawn from the input's size, each question
// marked as the question page marks it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExamState state;
    state.SiteUrl = "http://www.proctora.example";
    state.AppFolder = "/opt/proctora";
    const LoadResult loaded =
        LoadModuleBytes(std::string_view(reinterpret_cast<const char*>(data), size), state, 1);
    if (loaded.outcome != LoadOutcome::Loaded) {
        return 0;
    }
    const int questions = state.QuestionCount;
    CreateAnswerMatrices(state, questions);
    state.ResultByQuestion.assign(static_cast<std::size_t>(questions), 0);
    const AnswerIndex index(state.AnswerTable, state.AnswerLineCount);
    for (int q = 0; q < questions; ++q) {
        const auto rows = index.rowsOf(state.QuestionTable[static_cast<std::size_t>(q)].number);
        const std::size_t slots = std::min<std::size_t>(rows.size(), AnswerSlots);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            state.CorrectMatrix[q][slot] =
                state.AnswerTable[static_cast<std::size_t>(rows[slot])].correct == "1";
            state.SelectionMatrix[q][slot] = ((size >> (slot % 8)) + q) % 2 == 1;
        }
        state.CurrentQuestion = static_cast<std::int16_t>(q);
        state.CurrentAnswerCount = static_cast<std::int16_t>(slots);
        MarkIt(state);
    }
    state.ScoreSummaryText = "Out of the questions chosen, you have correctly answered some";
    BuildResultsReport(state);
    return 0;
}
