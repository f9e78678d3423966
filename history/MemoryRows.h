#pragma once

#include "exam/AttemptRecord.h"
#include "exam/QuestionMemory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

// Each question's memory as the history file keeps it, in `question_memory` by the question's
// MemoryKey, which its row of `question` names: it follows the question into any module and
// through any shuffle of its answers.

// Every question the attempt's page showed is a review at the attempt's end. Runs inside the
// caller's transaction, after WriteAttemptQuestions.
bool RecordReviews(const QSqlDatabase& database, const AttemptRecord& attempt, QSqlError* failure);

// Each question row's memory key from its texts and answers, then every stored attempt's shown
// questions, in the order the attempts ended, as reviews: the memories the history already
// holds. Runs inside the caller's transaction, on an empty table.
bool ReplayReviews(const QSqlDatabase& database, QSqlError* failure);

// The memory of the question of that key into *memory, left empty for one never reviewed.
bool ReadMemory(const QSqlDatabase& database, const std::string& key,
                std::optional<QuestionMemory>* memory, QSqlError* failure);

// Every memory kept, by key.
bool ReadMemories(const QSqlDatabase& database,
                  std::unordered_map<std::string, QuestionMemory>* memories, QSqlError* failure);
