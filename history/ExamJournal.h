#pragma once

#include "exam/ExamSnapshot.h"

#include <QString>
#include <optional>

class HistoryDatabase;

// The running exam, kept in the history database as it goes so that it can be put back after
// the program was ended or killed. At most one exam is journaled.
class ExamJournal
{
public:
    explicit ExamJournal(HistoryDatabase& database);

    // Replaces whatever was journaled with this exam, in one transaction.
    bool begin(const ExamSnapshot& snapshot, QString* error);
    // Writes only what one question change or one choice changed: question `index`'s choices
    // and verdict, the question on screen and the time the exam has run.
    bool recordQuestion(int index, const AnswerSlotRow& selection, std::int16_t result,
                        std::int16_t currentQuestion, std::int64_t elapsedMs, QString* error);
    // The journaled exam, or nothing when there is none (then *error is left empty) or it
    // cannot be read.
    std::optional<ExamSnapshot> load(QString* error) const;
    bool discard(QString* error);

private:
    HistoryDatabase& database_;
};
