#pragma once

#include "exam/QuestionMemory.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <vector>

class HistoryStore;
struct ExamState;

// Spaced practice on the desktop: its setting, and due moments as the user's calendar has them.

// "DesiredRetention" of section "MRP": the recall spaced practice aims for, brought into 0.70 to
// 0.97; 0.9 when missing or no number.
double DesiredRetentionSetting();

// Local calendar days from nowMs's day to the day the question is due; 0 or less when due today
// or before.
int DaysUntilDue(const QuestionMemory& memory, qint64 nowMs, double desiredRetention);

// "2026-12-20": the local date of that moment.
QString DueDateText(qint64 ms);

// The practice of a module's due questions: ChooseDueQuestions over the module's questions in
// the file's order (which ties keep), with the memories the history holds.
struct DuePractice
{
    std::vector<std::int32_t> questions; // file question numbers, in the order to ask them
    std::optional<std::int64_t> nextDueMs;
};
std::optional<DuePractice> FindDuePractice(const HistoryStore& store, const ExamState& module,
                                           qint64 nowMs, double desiredRetention, bool includeNew,
                                           int limit, QString* error);
