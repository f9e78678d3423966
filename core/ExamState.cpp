/*
 * Resets the loaded module's fields in the exam state and sizes the answer matrices for an exam.
 */
#include "core/ExamState.h"

void ReleaseModule(ExamState& state)
{
    state.ExamName.clear();
    state.PassMark = 0;
    state.SuggestedTimeLimit = 0;
    state.ModuleEncoding = TextEncoding::Windows1252;
    // Replaced rather than cleared, which would keep the tables' memory.
    state.QuestionTable = std::vector<QuestionRow>();
    state.AnswerTable = std::vector<AnswerRow>();
    // Let go after the rows that view it; a copied state sharing the texts keeps them alive.
    state.ModuleTexts.reset();
    state.QuestionCount = 0;
    state.AnswerLineCount = 0;
}

void CreateAnswerMatrices(ExamState& state, int questions)
{
    state.CorrectMatrix.assign(static_cast<size_t>(questions), AnswerSlotRow{});
    state.SelectionMatrix.assign(static_cast<size_t>(questions), AnswerSlotRow{});
}
