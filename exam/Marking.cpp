#include "exam/Marking.h"

void MarkIt(ExamState& state)
{
    const int q = state.CurrentQuestion;
    if (q < 0 || static_cast<size_t>(q) >= state.ResultByQuestion.size()) {
        return;
    }
    const bool rowsExist = static_cast<size_t>(q) < state.CorrectMatrix.size() &&
                           static_cast<size_t>(q) < state.SelectionMatrix.size();
    bool correct = true;
    for (int slot = 0; slot < state.CurrentAnswerCount; ++slot) {
        // A slot beyond the sixteenth, or a row the page never created, counts as differing.
        if (!rowsExist || slot >= AnswerSlots ||
            state.SelectionMatrix[q][slot] != state.CorrectMatrix[q][slot]) {
            correct = false;
            break;
        }
    }
    state.ResultByQuestion[q] = correct ? 1 : 0;
}
