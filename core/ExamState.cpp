#include "core/ExamState.h"

void CreateAnswerMatrices(ExamState& state, int questions)
{
    state.CorrectMatrix.assign(static_cast<size_t>(questions), AnswerSlotRow{});
    state.SelectionMatrix.assign(static_cast<size_t>(questions), AnswerSlotRow{});
}
