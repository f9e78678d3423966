#pragma once

#include "core/ExamState.h"
#include "exam/AnswerIndex.h"
#include "exam/ExamScore.h"

#include <cstdint>
#include <string>
#include <vector>

// One answer of an attempted question, as it was shown.
struct AttemptAnswer
{
    std::string text; // as the module holds it
    bool correct = false;
    bool chosen = false; // as the question was last marked
};

// One question of an attempt, as it was shown. Texts are as the module holds them, in the
// attempt's encoding.
struct AttemptQuestion
{
    // Which question line of the module it was: its sequence number in the file, from 1.
    std::int32_t fileQuestion = 0;
    // QuestionKey of it: the same question in any module, in any place of it, has the same key.
    std::string key;
    std::string text;
    std::string mode;
    std::string exhibit;
    std::string explanation;
    std::string author;
    std::string comment;
    std::string topic;
    std::string explanationText;
    std::string exhibitDescription;
    std::vector<AttemptAnswer> answers; // in the order shown
    bool right = false;                 // the question's last marking
    // Its choices changed after that marking (it was left with Back): what the user saw last is
    // not what counted.
    bool laterChoicesNotCounted = false;
    // The page showed it: false for a question the exam ended before reaching, which was never
    // answered and so never missed.
    bool shown = true;
    bool flagged = false; // for review, as the exam ended
    // Of a practice attempt: 0 never checked, n > 0 right at its n-th check, -n never right in n.
    std::int16_t tries = 0;
};

// Everything kept of one marked exam.
struct AttemptRecord
{
    std::int64_t id = 0;    // the history's number for it; 0 until stored
    std::string modulePath; // the file system's bytes
    std::string examName;
    TextEncoding encoding = TextEncoding::Windows1252; // of every text of the attempt
    std::int16_t passMark = 0;                         // percent, 0 when the exam had none
    std::string moduleHash;     // SHA-256 of the module file's bytes, lowercase hexadecimal
    std::int64_t startedMs = 0; // milliseconds since 1970-01-01 UTC
    std::int64_t endedMs = 0;
    std::int16_t timeLimit = 0;   // minutes the exam could take, 0 for no limit
    std::int64_t timeTakenMs = 0; // the exam's own clock: a break while it was resumed not counted
    std::vector<AttemptQuestion> questions; // in the order shown
    ExamScore score;                        // N, K, P and the card's two sentences
    bool practice = false; // taken in practice mode; the score counts first answers
};

// The attempt of the exam just marked in state: the first QuestionCount rows of QuestionTable,
// each with its answers as `answers` lists them (at most AnswerSlots), the choices of
// MarkedSelections (of SelectionMatrix for a question without them), the verdicts of
// ResultByQuestion, the TimeLimit, the ExamPassMark and each question's key. A question was shown
// when the page filled its row of CorrectMatrix, or when the exam went as far as it.
AttemptRecord RecordAttempt(const ExamState& state, const AnswerIndex& answers,
                            const ExamScore& score, const std::string& moduleHash,
                            std::int64_t startedMs, std::int64_t endedMs, std::int64_t timeTakenMs);

// SHA-256 of the question's text, mode and its answers' texts and correct flags in slot order,
// lowercase hexadecimal. The bytes hashed: the text and the mode, each as its length (8 bytes,
// little-endian) and its bytes; the number of answers (8 bytes, little-endian); then for each
// answer its text so and its correct flag as one byte 0 or 1. No two different questions give
// the same bytes.
std::string QuestionKey(const AttemptQuestion& question);

// The key its memory is kept by: QuestionKey of it with its answers in one fixed order (by their
// bytes, then wrong before correct), so that the same question has the same key whatever order a
// load shuffled its answers into.
std::string MemoryKey(const AttemptQuestion& question);

// MemoryKey of every question of the loaded module's QuestionTable, in its order, with the
// answers `answers` finds for it (at most AnswerSlots, as RecordAttempt keeps them).
std::vector<std::string> ModuleMemoryKeys(const ExamState& state, const AnswerIndex& answers);

// The file question numbers of the questions marked wrong, in the order shown.
std::vector<std::int32_t> MissedQuestions(const AttemptRecord& attempt);
