/*
 * Writes an attempt's questions into the history tables and takes whole attempts out again,
 * keeping the per-question tally in step both ways. Writing first looks up which questions the
 * file holds, then merges the attempt into that map, so a question standing twice shares one entry
 * and one id. New or changed questions are written next, then their answers, then one row per
 * place in the attempt, and last the tally, which is computed from those place rows. Both
 * functions stop at the first failing statement and leave earlier changes for the caller's
 * transaction to undo.
 */
#include "history/AttemptRows.h"

#include "history/HistorySql.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace {

// The texts of a question beside its key's: an edit of these keeps the question's key.
constexpr int OtherTexts = 7;

// The order here is a contract: ReadKeptQuestions fills its array from columns 3 to 9 in this
// order, and the INSERT and UPDATE of question bind it so. The texts are converted as they are for
// storing, so that comparing them with those read from the file compares like with like.
std::array<QString, OtherTexts> OtherTextsOf(const AttemptQuestion& question, TextEncoding encoding)
{
    return {StoredModuleText(question.exhibit, encoding),
            StoredModuleText(question.explanation, encoding),
            StoredModuleText(question.author, encoding),
            StoredModuleText(question.comment, encoding),
            StoredModuleText(question.topic, encoding),
            StoredModuleText(question.explanationText, encoding),
            StoredModuleText(question.exhibitDescription, encoding)};
}

// The choices of a question as one number, bit k for slot k (at most AnswerSlots of them).
qint64 ChosenBits(const AttemptQuestion& question)
{
    // With slots 0 and 2 chosen the result is 1 + 4 = 5; with none chosen it is 0.
    qint64 bits = 0;
    for (size_t slot = 0; slot < question.answers.size(); ++slot) {
        if (question.answers[slot].chosen) {
            // The one is widened before the shift, as a plain int has no room for slot 31 and
            // above.
            bits |= qint64{1} << slot;
        }
    }
    return bits;
}

} // namespace

namespace {

// The values one statement binds, far below SQLite's bound of 32766: binding looks each value's
// parameter up among those before it, so a statement of that many took several times longer
// than the same rows in statements of a thousand values.
constexpr int ValuesPerStatement = 999;

// Rows written into one table many at a time, by INSERT statements of as many rows as
// ValuesPerStatement allows: one statement per row cost more than the rows themselves. The
// statement for a full chunk is prepared once and reused; the rest is written by one of its own
// length.
class RowWriter
{
public:
    // The division rounds down, so a chunk holds whole rows: 12 columns give 83 rows (996 values),
    // 10 give 99 (990), 8 give 124 (992) and 4 give 249 (996). The column count has to match the
    // columns named in the head.
    RowWriter(const QSqlDatabase& database, QString head, int columns)
        : database_(database), head_(std::move(head)), columns_(columns),
          rowsPerChunk_(ValuesPerStatement / columns), full_(database)
    {
        // Room for one full chunk; clearing the vector after a write keeps this capacity, so later
        // chunks need no new allocation.
        values_.reserve(static_cast<size_t>(rowsPerChunk_ * columns_));
    }

    // Adds one row, the values in the order of the head's columns.
    bool Add(std::initializer_list<QVariant> row, QSqlError* failure)
    {
        // A row has to bring exactly columns_ values. Rows are not kept apart in the buffer, so a
        // short or long one would shift every value after it into the wrong column.
        values_.insert(values_.end(), row);
        return writeFullChunk(failure);
    }
    bool Add(const QVariantList& row, QSqlError* failure)
    {
        values_.insert(values_.end(), row.begin(), row.end());
        return writeFullChunk(failure);
    }

    // Writes the rows added since the last full chunk.
    bool Finish(QSqlError* failure)
    {
        // Nothing is left when no row was added or when the rows came out as an exact number of
        // chunks. In other cases the rest reaches the table only through this call, as the
        // destructor writes nothing.
        if (values_.empty()) {
            return true;
        }
        QSqlQuery rest(database_);
        // The row count comes from the buffered values: 400 values at 4 columns make a statement
        // of 100 rows.
        if (!rest.prepare(Statement(static_cast<int>(values_.size()) / columns_))) {
            *failure = rest.lastError();
            return false;
        }
        return Write(rest, failure);
    }

private:
    // Writes a full chunk once one is there.
    bool writeFullChunk(QSqlError* failure)
    {
        // Rows arrive one at a time, so the buffer reaches the chunk size exactly and never holds
        // more than one chunk.
        if (values_.size() < static_cast<size_t>(rowsPerChunk_ * columns_)) {
            return true;
        }
        // Prepared when the first chunk fills, so a short attempt that never fills one doesn't pay
        // for the long statement.
        if (!fullPrepared_) {
            if (!full_.prepare(Statement(rowsPerChunk_))) {
                *failure = full_.lastError();
                return false;
            }
            fullPrepared_ = true;
        }
        return Write(full_, failure);
    }

    // For 4 columns and 2 rows the head is followed by " VALUES (?, ?, ?, ?), (?, ?, ?, ?)".
    // Expects at least one row; both callers see to that.
    QString Statement(int rows) const
    {
        QString row =
            QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns_ - 1) + QLatin1Char(')');
        QString sql = head_ + QStringLiteral(" VALUES ");
        // The 2 is for the comma and space between rows.
        sql.reserve(sql.size() + rows * (row.size() + 2));
        for (int i = 0; i < rows; ++i) {
            if (i > 0) {
                sql += QStringLiteral(", ");
            }
            sql += row;
        }
        return sql;
    }

    // Binds the whole buffer by position, row after row. Once a statement has run, addBindValue
    // starts again at its first placeholder, which is what lets full_ serve chunk after chunk.
    bool Write(QSqlQuery& query, QSqlError* failure)
    {
        for (const QVariant& value : values_) {
            query.addBindValue(value);
        }
        // Emptied before the statement runs, so after a failure these rows are gone from the
        // writer: the caller has to give up rather than try Finish again.
        values_.clear();
        if (!query.exec()) {
            *failure = query.lastError();
            return false;
        }
        return true;
    }

    QSqlDatabase database_;
    QString head_;
    int columns_;
    int rowsPerChunk_;
    QSqlQuery full_;
    bool fullPrepared_ = false;
    std::vector<QVariant> values_;
};

// A question of the attempt as the file will hold it: kept before, or new, and what of it has to
// be written.
struct KeptQuestion
{
    // For a new question this is assigned by WriteAttemptQuestions, not by SQLite.
    qint64 id = 0;
    bool inFile = false;      // kept before this attempt
    bool sameEncoding = true; // its answers are kept in this attempt's encoding
    bool changed = false;     // its texts are to be written
    // Set for new questions alone; one read from the file leaves it empty, as its UPDATE goes by
    // id.
    QString key;
    // Points into the caller's vector of questions. Null until the question is found to need
    // writing, so it may be followed only for entries of the written list.
    const AttemptQuestion* source = nullptr;
    // First the texts read from the file, then those of the last place in the attempt that
    // differed.
    std::array<QString, OtherTexts> texts;
};

// The questions already kept under `keys`, read many keys at a time; false on a failure.
bool ReadKeptQuestions(const QSqlDatabase& database, const std::vector<QString>& keys,
                       const QString& encodingName, std::unordered_map<QString, KeptQuestion>& kept,
                       QSqlError* failure)
{
    // For 600 keys the reads take 256, 256 and 88 keys, and the statement is prepared twice: once
    // for the full size and once for the remainder.
    constexpr int KeysPerRead = 256;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    int prepared = 0;
    for (size_t first = 0; first < keys.size(); first += KeysPerRead) {
        const int count = static_cast<int>(std::min<size_t>(KeysPerRead, keys.size() - first));
        if (count != prepared) {
            const QString sql =
                QStringLiteral("SELECT key, id, encoding, exhibit, explanation, author, comment,"
                               " topic, explanation_text, exhibit_description"
                               " FROM question WHERE key IN (?") +
                QStringLiteral(", ?").repeated(count - 1) + QLatin1Char(')');
            if (!query.prepare(sql)) {
                *failure = query.lastError();
                return false;
            }
            prepared = count;
        }
        for (int i = 0; i < count; ++i) {
            // The same key bound twice does no harm: IN returns its row once, and a repeat in a
            // later read fills the same entry with the same values.
            query.bindValue(i, keys[first + static_cast<size_t>(i)]);
        }
        if (!query.exec()) {
            *failure = query.lastError();
            return false;
        }
        while (query.next()) {
            // Creates the entry, so afterwards the map holds exactly the keys found in the file. A
            // key missing from it is how the caller knows a new question.
            KeptQuestion& question = kept[query.value(0).toString()];
            question.id = query.value(1).toLongLong();
            question.inFile = true;
            question.sameEncoding = query.value(2).toString() == encodingName;
            for (int i = 0; i < OtherTexts; ++i) {
                // Columns 0 to 2 are the key, id and encoding, so the texts start at 3.
                question.texts[static_cast<size_t>(i)] = query.value(3 + i).toString();
            }
        }
        // next() returns false both at the end of the rows and on an error; without this check a
        // broken read would pass for a short one, and kept questions would be inserted again as
        // new.
        if (query.lastError().isValid()) {
            *failure = query.lastError();
            return false;
        }
        // Ends the read so that the statement is not left open over the next binding or the writes
        // that follow.
        query.finish();
    }
    return true;
}

} // namespace

// The row of the attempt has to exist before this runs, because the tally joins to it for the
// exam's name and end time.
bool WriteAttemptQuestions(const QSqlDatabase& database, qint64 attemptId, TextEncoding encoding,
                           const std::vector<AttemptQuestion>& questions, QSqlError* failure,
                           AttemptColumns columns)
{
    const QString encodingName = EncodingName(encoding);
    std::vector<QString> keys;
    keys.reserve(questions.size());
    for (const AttemptQuestion& shown : questions) {
        // keys[i] belongs to questions[i] from here on, duplicates included.
        keys.push_back(QString::fromStdString(shown.key.empty() ? QuestionKey(shown) : shown.key));
    }
    std::unordered_map<QString, KeptQuestion> kept;
    kept.reserve(questions.size());
    if (!ReadKeptQuestions(database, keys, encodingName, kept, failure)) {
        return false;
    }
    QSqlQuery ids(database);
    // Ids are handed out here rather than read back after each insert, since questions are
    // inserted many to a statement and their answers and places need the ids. An empty table gives
    // 0, so the first question becomes 1.
    if (!ids.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM question")) || !ids.next()) {
        *failure = ids.lastError();
        return false;
    }
    qint64 lastId = ids.value(0).toLongLong();
    ids.finish();

    // In the attempt's order, so that where a question stands twice its later texts are kept, and
    // new questions are numbered as SQLite would number them one by one.
    std::vector<KeptQuestion*> order;
    // The pointers lead into the map. They stay valid while try_emplace adds entries, because a
    // rehash of unordered_map doesn't move its elements.
    order.reserve(questions.size());
    std::vector<KeptQuestion*> written;
    for (size_t i = 0; i < questions.size(); ++i) {
        const AttemptQuestion& shown = questions[i];
        // added is true only for a key that is neither in the file nor earlier in this attempt. If
        // places 3 and 7 hold the same new question, place 3 creates it and takes an id, and place
        // 7 finds that entry.
        const auto [place, added] = kept.try_emplace(keys[i]);
        KeptQuestion& question = place->second;
        std::array<QString, OtherTexts> texts = OtherTextsOf(shown, encoding);
        if (added) {
            question.id = ++lastId;
            question.key = keys[i];
        }
        // A question in another encoding is written again even when its texts compare equal, since
        // its own text, mode and answers are stored in that encoding too.
        if (added || !question.sameEncoding || question.texts != texts) {
            if (!question.changed) {
                // Listed once however often it changes; a second INSERT under the same id would be
                // refused or duplicate it. Its source and texts still move on to the later place.
                written.push_back(&question);
            }
            question.changed = true;
            question.source = &shown;
            question.texts = std::move(texts);
        }
        order.push_back(&question);
    }

    RowWriter insert(database,
                     QStringLiteral("INSERT INTO question (id, key, encoding, text, mode, exhibit,"
                                    " explanation, author, comment, topic, explanation_text,"
                                    " exhibit_description)"),
                     12);
    QSqlQuery update(database);
    QSqlQuery dropAnswers(database);
    RowWriter answers(
        database, QStringLiteral("INSERT INTO question_answer (question_id, slot, text, correct)"),
        4);
    for (KeptQuestion* question : written) {
        const AttemptQuestion& shown = *question->source;
        const QString text = StoredModuleText(shown.text, encoding);
        const QString mode = StoredModuleText(shown.mode, encoding);
        const std::array<QString, OtherTexts>& t = question->texts;
        if (!question->inFile) {
            if (!insert.Add({question->id, question->key, encodingName, text, mode, t[0], t[1],
                             t[2], t[3], t[4], t[5], t[6]},
                            failure)) {
                return false;
            }
            continue;
        }
        // An empty lastQuery means the statement has not been prepared yet, so it is prepared for
        // the first question that needs it and reused for the others.
        if (update.lastQuery().isEmpty() &&
            !update.prepare(QStringLiteral(
                "UPDATE question SET encoding = ?, text = ?, mode = ?, exhibit = ?,"
                " explanation = ?, author = ?, comment = ?, topic = ?, explanation_text = ?,"
                " exhibit_description = ? WHERE id = ?"))) {
            *failure = update.lastError();
            return false;
        }
        // Placeholders 0 to 2 take the encoding, text and mode, 3 to 9 the other texts, and 10 the
        // id, which is where column stands after both loops.
        int column = 0;
        for (const QString& value : {encodingName, text, mode}) {
            update.bindValue(column++, value);
        }
        for (const QString& value : t) {
            update.bindValue(column++, value);
        }
        update.bindValue(column, question->id);
        if (!update.exec()) {
            *failure = update.lastError();
            return false;
        }
        // The answers are the key's own: written again only in another encoding.
        if (!question->sameEncoding) {
            if (dropAnswers.lastQuery().isEmpty() &&
                !dropAnswers.prepare(
                    QStringLiteral("DELETE FROM question_answer WHERE question_id = ?"))) {
                *failure = dropAnswers.lastError();
                return false;
            }
            // The new answers follow in the loop over written below, after the old slots are gone.
            dropAnswers.bindValue(0, question->id);
            if (!dropAnswers.exec()) {
                *failure = dropAnswers.lastError();
                return false;
            }
        }
    }
    // Writes the last new questions before the answers, so that no answer row goes in ahead of the
    // question it names.
    if (!insert.Finish(failure)) {
        return false;
    }
    for (const KeptQuestion* question : written) {
        // These got new texts, but their answers in the file stand as they are.
        if (question->inFile && question->sameEncoding) {
            continue;
        }
        // Slots count from 0 in the order of the answers, the same numbering as the bits of
        // ChosenBits; a kept choice can be read only while the two agree.
        int slot = 0;
        for (const AttemptAnswer& option : question->source->answers) {
            if (!answers.Add({question->id, slot++, StoredModuleText(option.text, encoding),
                              option.correct ? 1 : 0},
                             failure)) {
                return false;
            }
        }
    }
    if (!answers.Finish(failure)) {
        return false;
    }

    // The older layout of attempt_question lacks flagged and tries, and an INSERT naming them
    // could not be prepared there.
    const bool reviewMarks = columns == AttemptColumns::Current;
    RowWriter places(database,
                     reviewMarks
                         ? QStringLiteral("INSERT INTO attempt_question (attempt_id, position,"
                                          " question_id, file_question, answered_right,"
                                          " chosen, later_choices_not_counted, shown,"
                                          " flagged, tries)")
                         : QStringLiteral("INSERT INTO attempt_question (attempt_id, position,"
                                          " question_id, file_question, answered_right,"
                                          " chosen, later_choices_not_counted, shown)"),
                     reviewMarks ? 10 : 8);
    for (size_t position = 0; position < questions.size(); ++position) {
        const AttemptQuestion& shown = questions[position];
        // The values follow the column list above, and the two review columns come last so that
        // both layouts share this beginning. order[position] gives the same id for each place of a
        // repeated question.
        QVariantList row{attemptId,
                         static_cast<qint64>(position),
                         order[position]->id,
                         shown.fileQuestion,
                         shown.right ? 1 : 0,
                         ChosenBits(shown),
                         shown.laterChoicesNotCounted ? 1 : 0,
                         shown.shown ? 1 : 0};
        if (reviewMarks) {
            row << (shown.flagged ? 1 : 0) << shown.tries;
        }
        if (!places.Add(row, failure)) {
            return false;
        }
    }
    // The tally statement reads this attempt's rows back from attempt_question, so the buffered
    // ones have to be in the table first.
    if (!places.Finish(failure)) {
        return false;
    }
    // A miss moves the question's newest miss here unless one of a newer attempt is kept.
    const QString newer = QStringLiteral(
        "IIF(excluded.missed AND (last_missed_attempt IS NULL"
        " OR excluded.last_missed_ended_ms > last_missed_ended_ms"
        " OR (excluded.last_missed_ended_ms = last_missed_ended_ms"
        " AND excluded.last_missed_attempt > last_missed_attempt)), excluded.%1, %1)");
    // One row per shown place feeds the tally. A question shown twice in this attempt and missed
    // once adds 2 to shown and 1 to missed, the second place meeting the first through the
    // conflict clause. The four last_missed columns share one condition, so they move together or
    // stay together, and each is judged by the row's old values whatever their order in SET. Equal
    // end times go to the higher attempt id, and a second miss in the same attempt leaves the
    // first in place.
    QSqlQuery count(database);
    const bool prepared = count.prepare(
        QStringLiteral(
            "INSERT INTO question_tally (exam_name, question_id, shown, missed,"
            " last_missed_attempt, last_missed_position, last_missed_ended_ms,"
            " last_missed_file_question)"
            " SELECT a.exam_name, q.question_id, 1, q.answered_right = 0,"
            "  IIF(q.answered_right = 0, a.id, NULL), IIF(q.answered_right = 0, q.position, NULL),"
            "  IIF(q.answered_right = 0, a.ended_ms, NULL),"
            "  IIF(q.answered_right = 0, q.file_question, NULL)"
            " FROM attempt_question AS q JOIN attempt AS a ON a.id = q.attempt_id"
            " WHERE q.attempt_id = ? AND q.shown"
            " ON CONFLICT (exam_name, question_id) DO UPDATE SET"
            " shown = shown + 1, missed = missed + excluded.missed,"
            " last_missed_attempt = ") +
        newer.arg(QLatin1StringView("last_missed_attempt")) +
        QStringLiteral(", last_missed_position = ") +
        newer.arg(QLatin1StringView("last_missed_position")) +
        QStringLiteral(", last_missed_file_question = ") +
        newer.arg(QLatin1StringView("last_missed_file_question")) +
        QStringLiteral(", last_missed_ended_ms = ") +
        newer.arg(QLatin1StringView("last_missed_ended_ms")));
    if (!prepared) {
        *failure = count.lastError();
        return false;
    }
    count.bindValue(0, attemptId);
    if (!count.exec()) {
        *failure = count.lastError();
        return false;
    }
    return true;
}

// The order of the statements matters. The questions held and the counts to subtract are read from
// attempt_question, so both come before the attempts are deleted. The newest miss is then looked
// for among what remains, and a question stays in freed_question only if no remaining place uses
// it. No statement here deletes from attempt_question directly; the later ones count on those rows
// going with their attempt. Memories are removed before questions, since they are found through
// the memory_key of the questions going.
bool DeleteAttempts(const QSqlDatabase& database, const QString& chosen, const QVariant& value,
                    QSqlError* failure)
{
    // With a tally of 5 shown and 2 missed, deleting attempts that showed the question twice and
    // missed it once leaves 3 and 1. A tally that comes down to 0 shown is removed altogether.
    QSqlQuery query(database);
    // Runs one statement and reports whether it worked; the calls are joined by &&, so the first
    // failure skips the rest and its error is the one returned. The temporary tables outlive this
    // call on the same connection, which is why they are emptied before use.
    const auto run = [&](const QString& sql, bool bound = false) {
        if (!query.prepare(sql)) {
            *failure = query.lastError();
            return false;
        }
        // Only the statement built from chosen has a placeholder, and it has to have exactly one.
        if (bound) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            *failure = query.lastError();
            return false;
        }
        return true;
    };
    // The attempts going, and the questions they held, for the statements after.
    return run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS doomed_attempt"
                              " (id INTEGER PRIMARY KEY)")) &&
           run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS freed_question"
                              " (id INTEGER PRIMARY KEY)")) &&
           run(QStringLiteral("DELETE FROM doomed_attempt")) &&
           run(QStringLiteral("DELETE FROM freed_question")) &&
           run(QStringLiteral("INSERT INTO doomed_attempt ") + chosen, true) &&
           run(QStringLiteral(
               "INSERT OR IGNORE INTO freed_question SELECT question_id FROM attempt_question"
               " WHERE attempt_id IN doomed_attempt")) &&
           run(QStringLiteral(
               "UPDATE question_tally SET shown = question_tally.shown - gone.shown,"
               " missed = question_tally.missed - gone.missed"
               " FROM (SELECT a.exam_name, q.question_id, COUNT(*) AS shown,"
               "  SUM(q.answered_right = 0) AS missed"
               "  FROM attempt_question AS q JOIN attempt AS a ON a.id = q.attempt_id"
               "  WHERE q.attempt_id IN doomed_attempt AND q.shown"
               "  GROUP BY a.exam_name, q.question_id) AS gone"
               " WHERE question_tally.exam_name = gone.exam_name"
               " AND question_tally.question_id = gone.question_id")) &&
           run(QStringLiteral("DELETE FROM attempt WHERE id IN doomed_attempt")) &&
           run(QStringLiteral("DELETE FROM question_tally WHERE shown <= 0")) &&
           // The newest miss left, where the newest was one of the attempts deleted.
           run(QStringLiteral(
               "UPDATE question_tally SET (last_missed_attempt, last_missed_position,"
               " last_missed_ended_ms, last_missed_file_question) = ("
               "  SELECT q.attempt_id, q.position, a.ended_ms, q.file_question"
               "  FROM attempt_question AS q JOIN attempt AS a ON a.id = q.attempt_id"
               "  WHERE q.question_id = question_tally.question_id AND q.answered_right = 0"
               "  AND q.shown AND a.exam_name = question_tally.exam_name"
               "  ORDER BY a.ended_ms DESC, a.id DESC, q.position LIMIT 1)"
               " WHERE last_missed_attempt IN doomed_attempt")) &&
           run(QStringLiteral("DELETE FROM freed_question WHERE EXISTS (SELECT 1 FROM"
                              " attempt_question WHERE question_id = freed_question.id)")) &&
           // A memory no question held any more is forgotten with the last of them.
           run(QStringLiteral("DELETE FROM question_memory WHERE key IN (SELECT memory_key FROM"
                              " question WHERE id IN freed_question) AND NOT EXISTS (SELECT 1"
                              " FROM question WHERE memory_key = question_memory.key"
                              " AND id NOT IN freed_question)")) &&
           run(QStringLiteral("DELETE FROM question WHERE id IN freed_question"));
}
