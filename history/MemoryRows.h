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
// key: it outlives the attempts that made it, and follows the question into any module.

// Every question the attempt's page showed is a review at the attempt's end. Runs inside the
// caller's transaction.
bool RecordReviews(const QSqlDatabase& database, const AttemptRecord& attempt, QSqlError* failure);

// Every stored attempt's shown questions, in the order the attempts ended, as reviews: the
// memories the history already holds. Runs inside the caller's transaction, on an empty table.
bool ReplayReviews(const QSqlDatabase& database, QSqlError* failure);

// The memory of the question of that key into *memory, left empty for one never reviewed.
bool ReadMemory(const QSqlDatabase& database, const std::string& key,
                std::optional<QuestionMemory>* memory, QSqlError* failure);

// Every memory kept, by key.
bool ReadMemories(const QSqlDatabase& database,
                  std::unordered_map<std::string, QuestionMemory>* memories, QSqlError* failure);
