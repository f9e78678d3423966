/*
 * Keeps one memory row per question key in question_memory, by folding reviews one after another
 * through Reviewed. RecordReviews adds the shown questions of one attempt to the rows already
 * there, while ReplayReviews works out the rows from the stored attempts after giving the question
 * rows their keys. Both write through PrepareWrite and WriteMemory, so a statement must have been
 * prepared by the first before the second binds to it. A failure ends the work at once with false
 * and the driver's error in *failure, and earlier writes are left for the caller's transaction to
 * undo.
 */
#include "history/MemoryRows.h"

#include "history/HistorySql.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The one list of columns for reading and writing. MemoryOf reads them by offset and WriteMemory
// binds them by position, so a change of order here must be made in both.
constexpr QLatin1StringView MemoryColumns("stability, difficulty, last_review_ms, reviews");

// `first` is the result column that holds the stability: 0 where a SELECT lists only
// MemoryColumns, 1 where the key comes before them. The query must already stand on a row.
QuestionMemory MemoryOf(const QSqlQuery& query, int first)
{
    QuestionMemory memory;
    memory.state.stability = query.value(first).toDouble();
    memory.state.difficulty = query.value(first + 1).toDouble();
    memory.lastReviewMs = query.value(first + 2).toLongLong();
    memory.reviews = query.value(first + 3).toInt();
    return memory;
}

// Writes one memory with a statement prepared by PrepareWrite.
bool WriteMemory(QSqlQuery& write, const QString& key, const QuestionMemory& memory,
                 QSqlError* failure)
{
    // Position 0 is the key and 1 to 4 follow MemoryColumns. Binding again overwrites the values
    // of the previous row, so one prepared statement serves a whole loop.
    write.bindValue(0, key);
    write.bindValue(1, memory.state.stability);
    write.bindValue(2, memory.state.difficulty);
    write.bindValue(3, static_cast<qint64>(memory.lastReviewMs));
    write.bindValue(4, memory.reviews);
    if (!write.exec()) {
        *failure = write.lastError();
        return false;
    }
    return true;
}

// OR REPLACE lets a caller write without knowing whether the key has a row yet; it relies on the
// key being unique in the table.
bool PrepareWrite(QSqlQuery& write, QSqlError* failure)
{
    if (!write.prepare(QStringLiteral("INSERT OR REPLACE INTO question_memory (key, %1)"
                                      " VALUES (?, ?, ?, ?, ?)")
                           .arg(MemoryColumns))) {
        *failure = write.lastError();
        return false;
    }
    return true;
}

} // namespace

bool RecordReviews(const QSqlDatabase& database, const AttemptRecord& attempt, QSqlError* failure)
{
    QSqlQuery read(database);
    QSqlQuery write(database);
    QSqlQuery name(database);
    // The UPDATE touches only rows whose memory key is still blank, so a question that already has
    // its name keeps it. If the first prepare fails the second is not tried, which is why the
    // error of `read` is looked at first.
    if (!read.prepare(
            QStringLiteral("SELECT %1 FROM question_memory WHERE key = ?").arg(MemoryColumns)) ||
        !name.prepare(QStringLiteral("UPDATE question SET memory_key = ?"
                                     " WHERE key = ? AND memory_key = ''"))) {
        *failure = read.lastError().isValid() ? read.lastError() : name.lastError();
        return false;
    }
    if (!PrepareWrite(write, failure)) {
        return false;
    }
    for (const AttemptQuestion& question : attempt.questions) {
        // A question whose page was not shown is no review: its memory and its row's name both
        // stay as they are.
        if (!question.shown) {
            continue;
        }
        // Two keys are in play: this one finds the memory, while the question's own key, bound
        // next, finds its row in `question`. A record that carries no such key has it worked out
        // from the question.
        const QString key = QString::fromStdString(MemoryKey(question));
        name.bindValue(0, key);
        name.bindValue(
            1, QString::fromStdString(question.key.empty() ? QuestionKey(question) : question.key));
        if (!name.exec()) {
            *failure = name.lastError();
            return false;
        }
        read.bindValue(0, key);
        if (!read.exec()) {
            *failure = read.lastError();
            return false;
        }
        // Left empty when the table has no row for the key, which tells Reviewed that this is the
        // first review.
        std::optional<QuestionMemory> memory;
        if (read.next()) {
            memory = MemoryOf(read, 0);
        }
        // Closes the result before the same table is written, yet keeps the statement prepared for
        // the next question.
        read.finish();
        // Written at once and not gathered, so if two questions of the attempt share a memory key,
        // the second reads what the first left and builds on it.
        if (!WriteMemory(write, key, Reviewed(memory, attempt.endedMs, RatingOf(question.right)),
                         failure)) {
            return false;
        }
    }
    return true;
}

bool ReadMemory(const QSqlDatabase& database, const std::string& key,
                std::optional<QuestionMemory>* memory, QSqlError* failure)
{
    QSqlQuery query(database);
    const bool prepared = query.prepare(
        QStringLiteral("SELECT %1 FROM question_memory WHERE key = ?").arg(MemoryColumns));
    query.addBindValue(QString::fromStdString(key));
    // After a failed prepare exec is skipped, so lastError still tells why the prepare failed.
    if (!prepared || !query.exec()) {
        *failure = query.lastError();
        return false;
    }
    // Clears whatever the caller had there, so that a key without a row gives an empty memory and
    // true, not an old value.
    memory->reset();
    if (query.next()) {
        *memory = MemoryOf(query, 0);
    }
    return true;
}

namespace {

// Walks questions and answers side by side, both sorted by question id, so each table is read once
// instead of one query per question.
bool NameMemories(const QSqlDatabase& database, QSqlError* failure)
{
    QSqlQuery questions(database);
    questions.setForwardOnly(true);
    QSqlQuery answers(database);
    answers.setForwardOnly(true);
    if (!questions.exec(QStringLiteral("SELECT id, encoding, text, mode FROM question"
                                       " ORDER BY id")) ||
        !answers.exec(QStringLiteral("SELECT question_id, text, correct FROM question_answer"
                                     " ORDER BY question_id, slot"))) {
        *failure = questions.lastError().isValid() ? questions.lastError() : answers.lastError();
        return false;
    }
    std::vector<std::pair<qint64, QString>> named;
    // True while `answers` stands on a row. That row may belong to a later question, so it is kept
    // for the next turn of the loop.
    bool answer = answers.next();
    while (questions.next()) {
        const qint64 id = questions.value(0).toLongLong();
        const TextEncoding encoding = EncodingNamed(questions.value(1));
        AttemptQuestion question;
        question.text = ModuleTextOf(questions.value(2), encoding);
        question.mode = ModuleTextOf(questions.value(3), encoding);
        // With questions 3 and 5 and answers for 3, 3, 4 and 5, question 3 takes two answers and
        // stops at the 4; question 5 then passes over the 4 and takes its own.
        for (; answer && answers.value(0).toLongLong() <= id; answer = answers.next()) {
            if (answers.value(0).toLongLong() == id) {
                question.answers.push_back({ModuleTextOf(answers.value(1), encoding),
                                            answers.value(2).toInt() != 0, false});
            }
        }
        // The keys are gathered first and written after the loop, so that `question` is not
        // updated while a query is still reading it.
        named.emplace_back(id, QString::fromStdString(MemoryKey(question)));
    }
    // next() returns false at the end and on an error alike; only lastError tells a finished read
    // from a broken one.
    if (questions.lastError().isValid() || answers.lastError().isValid()) {
        *failure = questions.lastError().isValid() ? questions.lastError() : answers.lastError();
        return false;
    }
    QSqlQuery name(database);
    if (!name.prepare(QStringLiteral("UPDATE question SET memory_key = ? WHERE id = ?"))) {
        *failure = name.lastError();
        return false;
    }
    for (const auto& [id, key] : named) {
        name.bindValue(0, key);
        name.bindValue(1, id);
        if (!name.exec()) {
            *failure = name.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

bool ReplayReviews(const QSqlDatabase& database, QSqlError* failure)
{
    // Must come first: the query below groups reviews by the memory_key that this step writes.
    if (!NameMemories(database, failure)) {
        return false;
    }
    QSqlQuery reviews(database);
    reviews.setForwardOnly(true);
    // Each review builds on the one before it, so the order decides the result. The attempt's id
    // and the question's position settle equal end times, which makes a replay repeatable.
    if (!reviews.exec(QStringLiteral(
            "SELECT k.memory_key, a.ended_ms, q.answered_right FROM attempt_question AS q"
            " JOIN attempt AS a ON a.id = q.attempt_id JOIN question AS k ON k.id = q.question_id"
            " WHERE q.shown ORDER BY a.ended_ms, a.id, q.position"))) {
        *failure = reviews.lastError();
        return false;
    }
    std::unordered_map<std::string, QuestionMemory> memories;
    while (reviews.next()) {
        const std::string key = reviews.value(0).toString().toStdString();
        const auto kept = memories.find(key);
        // The memory so far is copied out before the entry is overwritten; a key met for the first
        // time passes nothing.
        const std::optional<QuestionMemory> memory =
            kept == memories.end() ? std::nullopt : std::optional(kept->second);
        memories[key] = Reviewed(memory, reviews.value(1).toLongLong(),
                                 RatingOf(reviews.value(2).toInt() != 0));
    }
    if (reviews.lastError().isValid()) {
        *failure = reviews.lastError();
        return false;
    }
    QSqlQuery write(database);
    if (!PrepareWrite(write, failure)) {
        return false;
    }
    // The map has no order and needs none: each key is one row, written once with its final
    // memory.
    for (const auto& [key, memory] : memories) {
        if (!WriteMemory(write, QString::fromStdString(key), memory, failure)) {
            return false;
        }
    }
    return true;
}

bool ReadMemories(const QSqlDatabase& database,
                  std::unordered_map<std::string, QuestionMemory>* memories, QSqlError* failure)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // The keys as bytes: hexadecimal digits need no decoding from the driver's UTF-16.
    if (!query.exec(QStringLiteral("SELECT CAST(key AS BLOB), %1 FROM question_memory")
                        .arg(MemoryColumns))) {
        *failure = query.lastError();
        return false;
    }
    while (query.next()) {
        const QByteArray key = query.value(0).toByteArray();
        // The key takes column 0, so the memory starts at 1. The map is not cleared first, and
        // emplace leaves an entry that the caller already had under the same key.
        memories->emplace(std::string(key.constData(), static_cast<size_t>(key.size())),
                          MemoryOf(query, 1));
    }
    if (query.lastError().isValid()) {
        *failure = query.lastError();
        return false;
    }
    return true;
}
