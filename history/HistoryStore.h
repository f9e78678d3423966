#pragma once

#include "exam/AttemptRecord.h"
#include "exam/ExamTopics.h"
#include "exam/QuestionMemory.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class HistoryDatabase;

// One stored attempt as the history window lists it.
struct AttemptSummary
{
    qint64 id = 0;
    QString examName;
    QString moduleHash;
    QString modulePath;
    qint64 startedMs = 0;
    qint64 endedMs = 0;
    int questions = 0; // N
    int correct = 0;   // K
    int percent = 0;   // P
    int timeLimit = 0; // minutes, 0 for none
    qint64 timeTakenMs = 0;
    bool practice = false;
};

// A question of one exam and how often it was missed over its stored attempts.
struct MissedQuestion
{
    qint32 fileQuestion = 0;
    QString text;
    int timesMissed = 0;
    int timesAsked = 0;
    // The newest attempt that missed it, and its place there, for opening its review.
    qint64 lastMissedAttempt = 0;
    int questionIndex = 0;
};

// How many of an exam's questions are due, by the user's calendar.
struct DueCounts
{
    int today = 0;         // due today or before
    int nextSevenDays = 0; // due on one of the seven days after today
};

// The texts and answers of a stored attempt's questions, read one question at a time by a
// statement prepared once, so that a review reads only the question it shows.
class StoredQuestionReader
{
public:
    StoredQuestionReader(QString historyPath, qint64 attemptId, QSqlQuery query);

    // Fills `question`, the attempt's question at `position`, with its texts, its answers and
    // the choices marked among them.
    bool read(int position, AttemptQuestion& question, QString* error);

private:
    QString historyPath_; // for the failure's words: the reader may outlive the store
    qint64 attemptId_;
    QSqlQuery query_;
};

// A stored attempt as a review opens it: the record with its questions' order, file numbers,
// keys, verdicts and marks, but neither their texts nor their answers, which `texts` reads when
// each is shown. A record already whole (the attempt not kept) comes without a reader.
struct LazyAttempt
{
    AttemptRecord record;
    std::unique_ptr<StoredQuestionReader> texts;
};

// The attempts kept in the history database. Every call that fails returns false or nothing and
// says why in *error.
class HistoryStore
{
public:
    explicit HistoryStore(HistoryDatabase& database);

    // What storing an attempt does with the journaled exam.
    enum class Journal
    {
        Left,
        Ended, // the attempt's own exam: kept and ended together, or neither
    };
    // Stores attempt in one transaction, each question its page showed reviewed at its end; its
    // new id, or nothing.
    std::optional<qint64> storeAttempt(const AttemptRecord& attempt, QString* error,
                                       Journal journal = Journal::Left);
    // Newest first.
    std::vector<AttemptSummary> attempts(QString* error) const;
    bool hasAttempts() const;
    std::optional<qint64> lastAttemptId(QString* error) const;
    std::optional<AttemptRecord> loadAttempt(qint64 id, QString* error) const;
    // The attempt in one cheap read, its questions' texts left to the reader.
    std::optional<LazyAttempt> loadLazyAttempt(qint64 id, QString* error) const;
    bool deleteAttempt(qint64 id, QString* error);
    // Every attempt of the exam of that name.
    bool deleteExam(const QString& examName, QString* error);
    // The exam's questions missed at least once, most often first; at most `limit`. Counted over
    // the times each was shown, whatever its place in the module.
    std::vector<MissedQuestion> mostMissed(const QString& examName, int limit,
                                           QString* error) const;
    // Each topic's score in each stored attempt of the exam of that name, topics as UTF-8 text.
    std::vector<TopicAttempt> topicScores(const QString& examName, QString* error) const;

    // Spaced practice: every question's memory by its key, one question's, and how many of the
    // questions the exam of that name has shown are due.
    std::optional<std::unordered_map<std::string, QuestionMemory>> memories(QString* error) const;
    std::optional<QuestionMemory> memoryOf(const std::string& key, QString* error) const;
    DueCounts dueCounts(const QString& examName, qint64 nowMs, double desiredRetention,
                        QString* error) const;

private:
    // The attempt's own row into *attempt (id set).
    bool readAttemptRow(const QSqlDatabase& database, qint64 id, AttemptRecord* attempt,
                        QString* error) const;
    // Deletes the attempts `chosen` (SELECT id FROM attempt ...) selects with one bound value.
    bool deleteWhere(const QString& chosen, const QVariant& value, QString* error);

    HistoryDatabase& database_;
};
