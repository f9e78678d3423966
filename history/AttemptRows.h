#pragma once

#include "core/CodePage.h"
#include "exam/AttemptRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <vector>

// An attempt's questions as the history file keeps them: each distinct question (known by its
// key) once in `question`, with its answers; the attempt's own rows hold only which question
// stood in each place, the choices as marked and the verdict; `question_tally` counts, per exam
// and question, the times it was shown and missed.

// Writes the questions of the attempt `attemptId` (already in `attempt`) and counts them. A
// question already kept takes this attempt's texts where they differ (an edited explanation);
// one without a key gets QuestionKey. Runs inside the caller's transaction. The schema
// upgrade that first keys questions writes rows of its own version, before their flags and
// practice tries had columns.
enum class AttemptColumns
{
    Current,
    WithoutReviewMarks
};
bool WriteAttemptQuestions(const QSqlDatabase& database, qint64 attemptId, TextEncoding encoding,
                           const std::vector<AttemptQuestion>& questions, QSqlError* failure,
                           AttemptColumns columns = AttemptColumns::Current);

// Takes the attempts the statement `chosen` selects (SELECT id FROM attempt ...), with one bound
// value, out of the counts and deletes them, with every question no other attempt holds and its
// memory. Runs inside the caller's transaction.
bool DeleteAttempts(const QSqlDatabase& database, const QString& chosen, const QVariant& value,
                    QSqlError* failure);
