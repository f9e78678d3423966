#pragma once

#include "core/ExamState.h"

// Marks the question CurrentQuestion: correct (1) only when every compared slot of
// SelectionMatrix equals CorrectMatrix. Stores the verdict in ResultByQuestion.
void MarkIt(ExamState& state);
