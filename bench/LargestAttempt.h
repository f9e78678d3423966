#pragma once

#include "core/ExamState.h"
#include "exam/AttemptRecord.h"

// The largest module taken whole as one exam (32767 questions, about three answers each), every
// other question answered right, and its marked attempt; made once per process.
const ExamState& LargestExam();
const AttemptRecord& LargestAttempt();
