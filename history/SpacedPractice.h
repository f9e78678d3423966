#pragma once

#include "exam/QuestionMemory.h"

#include <QString>
#include <QtGlobal>

// Spaced practice on the desktop: its setting, and due moments as the user's calendar has them.

// "DesiredRetention" of section "MRP": the recall spaced practice aims for, brought into 0.70 to
// 0.97; 0.9 when missing or no number.
double DesiredRetentionSetting();

// Local calendar days from nowMs's day to the day the question is due; 0 or less when due today
// or before.
int DaysUntilDue(const QuestionMemory& memory, qint64 nowMs, double desiredRetention);

// "2026-12-20": the local date of that moment.
QString DueDateText(qint64 ms);
