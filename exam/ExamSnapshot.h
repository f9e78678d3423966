#pragma once

#include "core/ExamState.h"

#include <cstdint>
#include <string>
#include <vector>

// What it takes to put a running exam back exactly as it was: the module (checked by its hash),
// the seed that ordered its tables, which questions were chosen in which order, every choice and
// verdict, and the question on screen.
struct ExamSnapshot
{
    std::string modulePath; // the file system's bytes
    std::string moduleHash; // SHA-256 of the module file's bytes, lowercase hexadecimal
    std::string examName;   // in `encoding`
    TextEncoding encoding = TextEncoding::Windows1252; // the module's
    std::uint64_t seed = 0; // the LoadSeed of the load the exam was taken from
    std::int64_t startedMs = 0;
    std::int16_t timeLimit = 0;                // minutes, 0 for no limit
    std::int16_t passMark = 0;                 // percent, 0 for none
    std::int64_t elapsedMs = 0;                // on the exam's own clock
    std::vector<std::int32_t> questionNumbers; // file question numbers, in the order shown
    std::int16_t currentQuestion = 0;
    std::vector<AnswerSlotRow> selections; // one row per question shown
    std::vector<std::int16_t> results;     // ResultByQuestion
    // MarkedSelections; empty when they were not kept (a journal of an older version).
    std::vector<AnswerSlotRow> markedSelections;
    // The exam was marked and scored, but its attempt not yet kept: the next start keeps it
    // instead of offering to resume it.
    bool marked = false;
    std::int64_t endedMs = 0; // of a marked exam
    bool practice = false;
    bool noGoingBack = false;
    // FlaggedQuestions and PracticeTries; empty when none was kept (a journal of an older
    // version).
    std::vector<bool> flags;
    std::vector<std::int16_t> tries;
    // SHA-256, lowercase hexadecimal, of the answers of its questions in the slots they were
    // dealt to: another seed or another module deals others. Empty in a journal that never kept
    // it.
    std::string dealtHash;
};

// The running exam of state, `elapsedMs` into it.
ExamSnapshot SnapshotExam(const ExamState& state, const std::string& moduleHash,
                          std::int64_t startedMs, std::int64_t elapsedMs);

// Makes the exam of `numbers` (file question numbers) the one to take: QuestionTable holds exactly
// those questions, in the given order, QuestionCount is their number and both matrices are made
// anew, every slot false, and no question marked. false, with the state unchanged, when the loaded
// module lacks one of them or `numbers` is empty or names one twice.
bool ChooseQuestions(ExamState& state, const std::vector<std::int32_t>& numbers);

// The faults a journaled exam can hold whatever module it names: a count, place, time limit,
// time taken or verdict out of its range. Empty when there is none.
std::string SnapshotRangeFault(const ExamSnapshot& snapshot);

// Why the snapshot cannot be the exam of state, which must hold its module loaded with
// snapshot.seed and no exam chosen yet: a SnapshotRangeFault, a question the module lacks or named
// twice, or answers dealt otherwise than when it was journaled. Empty when
// it fits.
std::string SnapshotFault(const ExamSnapshot& snapshot, const ExamState& state);

// Puts the snapshot's exam into state, which must hold the same module loaded with
// snapshot.seed: the chosen questions in their order, the choices, the verdicts and the choices
// they were given for (the choices themselves when the snapshot lacks them), the question on
// screen, the time limit and the pass mark. false, with nothing of the exam restored, when
// SnapshotFault finds a fault.
bool RestoreExam(const ExamSnapshot& snapshot, ExamState& state);
