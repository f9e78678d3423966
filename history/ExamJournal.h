#pragma once

#include "exam/ExamSnapshot.h"

#include <QString>
#include <cstdint>
#include <optional>

class HistoryDatabase;
class QSqlQuery;

// A question's flag for review and its practice tries, journaled with its choices.
struct ReviewMarks
{
    bool flagged = false;
    std::int16_t tries = 0;
};

// The running exam, kept in the history database as it goes so that it can be put back after
// the program was ended or killed. At most one exam is journaled. Once marked, it stays until
// its attempt is kept.
class ExamJournal
{
public:
    explicit ExamJournal(HistoryDatabase& database);

    // Replaces whatever was journaled with this exam, in one transaction.
    bool begin(const ExamSnapshot& snapshot, QString* error);
    // Writes only what one question change or one choice changed: question `index`'s choices,
    // the choices it was marked for (nothing when they are not kept) and verdict, the question on
    // screen and the time the exam has run.
    bool recordQuestion(int index, const AnswerSlotRow& selection,
                        const std::optional<AnswerSlotRow>& marked, std::int16_t result,
                        std::int16_t currentQuestion, std::int64_t elapsedMs, QString* error,
                        const ReviewMarks& marks = {});
    // Writes the time the exam has run, and nothing else.
    bool recordElapsed(std::int64_t elapsedMs, QString* error);
    // The exam was marked and scored as `ended` holds it (every choice, marked choice and
    // verdict, its time and its end), in one transaction; its questions must be the journaled
    // exam's.
    bool recordMarked(const ExamSnapshot& ended, QString* error);
    // The journaled exam, or nothing when there is none (then *error is left empty) or it
    // cannot be read. A value that is no integer of its range is damage: *damage says which.
    std::optional<ExamSnapshot> load(QString* error, QString* damage = nullptr) const;
    // A copy of the whole file is made beside it, dated, for inspection, and the journal ended;
    // *keptAs is the copy's path.
    bool setAside(QString* keptAs, QString* error);
    bool discard(QString* error);

    // Ends the journaled exam within the caller's transaction.
    static bool End(QSqlQuery& query);

private:
    HistoryDatabase& database_;
};
