#include "history/AttemptRows.h"

#include "history/HistorySql.h"

#include <QSqlQuery>
#include <QVariant>
#include <array>

namespace {

// The texts of a question beside its key's: an edit of these keeps the question's key.
constexpr int OtherTexts = 7;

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
    qint64 bits = 0;
    for (size_t slot = 0; slot < question.answers.size(); ++slot) {
        if (question.answers[slot].chosen) {
            bits |= qint64{1} << slot;
        }
    }
    return bits;
}

} // namespace

bool WriteAttemptQuestions(const QSqlDatabase& database, qint64 attemptId, TextEncoding encoding,
                           const std::vector<AttemptQuestion>& questions, QSqlError* failure,
                           AttemptColumns columns)
{
    const bool reviewMarks = columns == AttemptColumns::Current;
    std::vector<QSqlQuery> queries;
    queries.reserve(7);
    const auto prepare = [&](const char* sql) -> QSqlQuery& {
        QSqlQuery& query = queries.emplace_back(database);
        query.prepare(QString::fromLatin1(sql));
        return query;
    };
    QSqlQuery& known = prepare("SELECT id, encoding, exhibit, explanation, author, comment,"
                               " topic, explanation_text, exhibit_description"
                               " FROM question WHERE key = ?");
    QSqlQuery& insert = prepare(
        "INSERT INTO question (key, encoding, text, mode, exhibit, explanation, author, comment,"
        " topic, explanation_text, exhibit_description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QSqlQuery& update = prepare(
        "UPDATE question SET encoding = ?, text = ?, mode = ?, exhibit = ?, explanation = ?,"
        " author = ?, comment = ?, topic = ?, explanation_text = ?, exhibit_description = ?"
        " WHERE id = ?");
    QSqlQuery& dropAnswers = prepare("DELETE FROM question_answer WHERE question_id = ?");
    QSqlQuery& answer = prepare(
        "INSERT INTO question_answer (question_id, slot, text, correct) VALUES (?, ?, ?, ?)");
    QSqlQuery& place = prepare(
        reviewMarks ? "INSERT INTO attempt_question (attempt_id, position, question_id,"
                      " file_question, answered_right, chosen, later_choices_not_counted, shown,"
                      " flagged, tries) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                    : "INSERT INTO attempt_question (attempt_id, position, question_id,"
                      " file_question, answered_right, chosen, later_choices_not_counted, shown)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // A miss moves the question's newest miss here unless one of a newer attempt is kept.
    const QString newer = QStringLiteral(
        "IIF(excluded.missed AND (last_missed_attempt IS NULL"
        " OR excluded.last_missed_ended_ms > last_missed_ended_ms"
        " OR (excluded.last_missed_ended_ms = last_missed_ended_ms"
        " AND excluded.last_missed_attempt > last_missed_attempt)), excluded.%1, %1)");
    QSqlQuery& count = queries.emplace_back(database);
    count.prepare(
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
    for (const QSqlQuery& query : queries) {
        if (query.lastError().isValid()) {
            *failure = query.lastError();
            return false;
        }
    }
    const auto run = [failure](QSqlQuery& query) {
        if (!query.exec()) {
            *failure = query.lastError();
            return false;
        }
        return true;
    };
    const QString encodingName = EncodingName(encoding);

    int position = 0;
    for (const AttemptQuestion& shown : questions) {
        const QString key =
            QString::fromStdString(shown.key.empty() ? QuestionKey(shown) : shown.key);
        const std::array<QString, OtherTexts> texts = OtherTextsOf(shown, encoding);
        known.bindValue(0, key);
        if (!run(known)) {
            return false;
        }
        qint64 questionId = 0;
        bool sameEncoding = false;
        bool sameTexts = false;
        if (known.next()) {
            questionId = known.value(0).toLongLong();
            sameEncoding = known.value(1).toString() == encodingName;
            sameTexts = sameEncoding;
            for (int i = 0; i < OtherTexts && sameTexts; ++i) {
                sameTexts = known.value(2 + i).toString() == texts[static_cast<size_t>(i)];
            }
        }
        known.finish();
        const bool kept = questionId != 0;
        if (!kept || !sameTexts) {
            QSqlQuery& write = kept ? update : insert;
            int column = 0;
            if (!kept) {
                write.bindValue(column++, key);
            }
            write.bindValue(column++, encodingName);
            write.bindValue(column++, StoredModuleText(shown.text, encoding));
            write.bindValue(column++, StoredModuleText(shown.mode, encoding));
            for (const QString& text : texts) {
                write.bindValue(column++, text);
            }
            if (kept) {
                write.bindValue(column, questionId);
            }
            if (!run(write)) {
                return false;
            }
            if (!kept) {
                questionId = write.lastInsertId().toLongLong();
            }
        }
        // The answers are the key's own: kept once, written again only in another encoding.
        if (!kept || !sameEncoding) {
            dropAnswers.bindValue(0, questionId);
            if (kept && !run(dropAnswers)) {
                return false;
            }
            int slot = 0;
            for (const AttemptAnswer& option : shown.answers) {
                answer.bindValue(0, questionId);
                answer.bindValue(1, slot++);
                answer.bindValue(2, StoredModuleText(option.text, encoding));
                answer.bindValue(3, option.correct ? 1 : 0);
                if (!run(answer)) {
                    return false;
                }
            }
        }
        place.bindValue(0, attemptId);
        place.bindValue(1, position++);
        place.bindValue(2, questionId);
        place.bindValue(3, shown.fileQuestion);
        place.bindValue(4, shown.right ? 1 : 0);
        place.bindValue(5, ChosenBits(shown));
        if (reviewMarks) {
            place.bindValue(8, shown.flagged ? 1 : 0);
            place.bindValue(9, shown.tries);
        }
        place.bindValue(6, shown.laterChoicesNotCounted ? 1 : 0);
        place.bindValue(7, shown.shown ? 1 : 0);
        if (!run(place)) {
            return false;
        }
    }
    count.bindValue(0, attemptId);
    return run(count);
}

bool DeleteAttempts(const QSqlDatabase& database, const QString& chosen, const QVariant& value,
                    QSqlError* failure)
{
    QSqlQuery query(database);
    const auto run = [&](const QString& sql, bool bound = false) {
        if (!query.prepare(sql)) {
            *failure = query.lastError();
            return false;
        }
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
