#include "history/HistoryStore.h"

#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistorySql.h"
#include "widgets/CodePageText.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

// Paths are kept as the file system's bytes (BLOB), since they need not be text in any encoding.

namespace {

QByteArray PathBlob(const std::string& path)
{
    return QByteArray::fromStdString(path);
}

std::string PathOf(const QVariant& blob)
{
    return blob.toByteArray().toStdString();
}

// The program's own texts, windows-1252 whatever the module's encoding.
std::string CodePageOf(const QVariant& text)
{
    return ToCodePage(text.toString());
}

} // namespace

HistoryStore::HistoryStore(HistoryDatabase& database) : database_(database) {}

std::optional<qint64> HistoryStore::storeAttempt(const AttemptRecord& attempt, QString* error,
                                                 Journal journal)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return std::nullopt;
    }
    WriteTransaction transaction(*database);
    QSqlQuery row(*database);
    QSqlQuery question(*database);
    QSqlQuery answer(*database);
    const auto failed = [&](const QSqlError& failure) {
        SetError(error, WriteFailure(database_, failure));
        return std::nullopt;
    };
    if (!transaction.begin()) {
        return failed(transaction.lastError());
    }
    if (!row.prepare(QStringLiteral(
            "INSERT INTO attempt (module_path, exam_name, module_hash, started_ms, ended_ms,"
            " questions, correct, percent, score_text, percent_text, time_limit, time_taken_ms,"
            " encoding, pass_mark)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(row.lastError());
    }
    row.addBindValue(PathBlob(attempt.modulePath));
    const TextEncoding encoding = attempt.encoding;
    row.addBindValue(StoredModuleText(attempt.examName, encoding));
    row.addBindValue(QString::fromStdString(attempt.moduleHash));
    row.addBindValue(static_cast<qint64>(attempt.startedMs));
    row.addBindValue(static_cast<qint64>(attempt.endedMs));
    row.addBindValue(attempt.score.chosen);
    row.addBindValue(attempt.score.correct);
    row.addBindValue(attempt.score.percent);
    row.addBindValue(FromCodePage(attempt.score.text));
    row.addBindValue(FromCodePage(attempt.score.percentText));
    row.addBindValue(attempt.timeLimit);
    row.addBindValue(static_cast<qint64>(attempt.timeTakenMs));
    row.addBindValue(EncodingName(encoding));
    row.addBindValue(attempt.passMark);
    if (!row.exec()) {
        return failed(row.lastError());
    }
    const qint64 id = row.lastInsertId().toLongLong();

    // Prepared once, bound and run for every row.
    if (!question.prepare(QStringLiteral(
            "INSERT INTO attempt_question (attempt_id, position, file_question, answered_right,"
            " text, mode, exhibit, explanation, author, comment, later_choices_not_counted,"
            " topic, explanation_text, exhibit_description)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(question.lastError());
    }
    if (!answer.prepare(QStringLiteral("INSERT INTO attempt_answer"
                                       " (attempt_id, position, slot, text, correct, chosen)"
                                       " VALUES (?, ?, ?, ?, ?, ?)"))) {
        return failed(answer.lastError());
    }
    int position = 0;
    for (const AttemptQuestion& shown : attempt.questions) {
        question.bindValue(0, id);
        question.bindValue(1, position);
        question.bindValue(2, shown.fileQuestion);
        question.bindValue(3, shown.right ? 1 : 0);
        question.bindValue(4, StoredModuleText(shown.text, encoding));
        question.bindValue(5, StoredModuleText(shown.mode, encoding));
        question.bindValue(6, StoredModuleText(shown.exhibit, encoding));
        question.bindValue(7, StoredModuleText(shown.explanation, encoding));
        question.bindValue(8, StoredModuleText(shown.author, encoding));
        question.bindValue(9, StoredModuleText(shown.comment, encoding));
        question.bindValue(10, shown.laterChoicesNotCounted ? 1 : 0);
        question.bindValue(11, StoredModuleText(shown.topic, encoding));
        question.bindValue(12, StoredModuleText(shown.explanationText, encoding));
        question.bindValue(13, StoredModuleText(shown.exhibitDescription, encoding));
        if (!question.exec()) {
            return failed(question.lastError());
        }
        int slot = 0;
        for (const AttemptAnswer& option : shown.answers) {
            answer.bindValue(0, id);
            answer.bindValue(1, position);
            answer.bindValue(2, slot++);
            answer.bindValue(3, StoredModuleText(option.text, encoding));
            answer.bindValue(4, option.correct ? 1 : 0);
            answer.bindValue(5, option.chosen ? 1 : 0);
            if (!answer.exec()) {
                return failed(answer.lastError());
            }
        }
        ++position;
    }
    if (journal == Journal::Ended && !ExamJournal::End(row)) {
        return failed(row.lastError());
    }
    if (!transaction.commit()) {
        return failed(transaction.lastError());
    }
    return id;
}

std::vector<AttemptSummary> HistoryStore::attempts(QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return {};
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT id, exam_name, module_hash, module_path, started_ms,"
                           " ended_ms, questions, correct, percent, time_limit,"
                           " time_taken_ms FROM attempt ORDER BY ended_ms DESC, id DESC"))) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    std::vector<AttemptSummary> list;
    while (query.next()) {
        AttemptSummary& summary = list.emplace_back();
        summary.id = query.value(0).toLongLong();
        summary.examName = query.value(1).toString();
        summary.moduleHash = query.value(2).toString();
        summary.modulePath = FromFileSystem(PathOf(query.value(3)));
        summary.startedMs = query.value(4).toLongLong();
        summary.endedMs = query.value(5).toLongLong();
        summary.questions = query.value(6).toInt();
        summary.correct = query.value(7).toInt();
        summary.percent = query.value(8).toInt();
        summary.timeLimit = query.value(9).toInt();
        summary.timeTakenMs = query.value(10).toLongLong();
    }
    if (query.lastError().isValid()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    return list;
}

bool HistoryStore::hasAttempts() const
{
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, nullptr);
    if (!database) {
        return false;
    }
    QSqlQuery query(*database);
    return query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM attempt)")) && query.next() &&
           query.value(0).toBool();
}

std::optional<qint64> HistoryStore::lastAttemptId(QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return std::nullopt;
    }
    QSqlQuery query(*database);
    if (!query.exec(QStringLiteral("SELECT id FROM attempt ORDER BY ended_ms DESC, id DESC"
                                   " LIMIT 1"))) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return std::nullopt;
    }
    if (!query.next()) {
        if (query.lastError().isValid()) {
            SetError(error, ReadFailure(database_, query.lastError()));
        }
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

std::optional<AttemptRecord> HistoryStore::loadAttempt(qint64 id, QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return std::nullopt;
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("read"), reason));
        return std::nullopt;
    };
    const auto run = [&](const QString& sql) {
        query.prepare(sql);
        query.addBindValue(id);
        return query.exec();
    };

    if (!run(QStringLiteral("SELECT module_path, exam_name, module_hash, started_ms, ended_ms,"
                            " questions, correct, percent, score_text, percent_text, time_limit,"
                            " time_taken_ms, encoding, pass_mark FROM attempt WHERE id = ?"))) {
        return failed(SqlReason(query.lastError()));
    }
    if (!query.next()) {
        return failed(query.lastError().isValid()
                          ? SqlReason(query.lastError())
                          : QStringLiteral("it holds no attempt number %1").arg(id));
    }
    AttemptRecord attempt;
    attempt.id = id;
    attempt.modulePath = PathOf(query.value(0));
    const TextEncoding encoding = EncodingNamed(query.value(12));
    attempt.encoding = encoding;
    attempt.passMark = static_cast<std::int16_t>(query.value(13).toInt());
    attempt.examName = ModuleTextOf(query.value(1), encoding);
    attempt.moduleHash = query.value(2).toString().toStdString();
    attempt.startedMs = query.value(3).toLongLong();
    attempt.endedMs = query.value(4).toLongLong();
    attempt.score.chosen = query.value(5).toInt();
    attempt.score.correct = query.value(6).toInt();
    attempt.score.percent = query.value(7).toInt();
    attempt.score.text = CodePageOf(query.value(8));
    attempt.score.percentText = CodePageOf(query.value(9));
    attempt.timeLimit = static_cast<std::int16_t>(query.value(10).toInt());
    attempt.timeTakenMs = query.value(11).toLongLong();

    if (!run(QStringLiteral("SELECT position, file_question, answered_right, text, mode, exhibit,"
                            " explanation, author, comment, later_choices_not_counted, topic,"
                            " explanation_text, exhibit_description FROM attempt_question WHERE "
                            "attempt_id = ? ORDER BY position"))) {
        return failed(SqlReason(query.lastError()));
    }
    while (query.next()) {
        if (query.value(0).toLongLong() != static_cast<qint64>(attempt.questions.size())) {
            return failed(QStringLiteral("attempt number %1 lacks a question").arg(id));
        }
        AttemptQuestion& shown = attempt.questions.emplace_back();
        shown.fileQuestion = query.value(1).toInt();
        shown.right = query.value(2).toInt() != 0;
        shown.text = ModuleTextOf(query.value(3), encoding);
        shown.mode = ModuleTextOf(query.value(4), encoding);
        shown.exhibit = ModuleTextOf(query.value(5), encoding);
        shown.explanation = ModuleTextOf(query.value(6), encoding);
        shown.author = ModuleTextOf(query.value(7), encoding);
        shown.comment = ModuleTextOf(query.value(8), encoding);
        shown.laterChoicesNotCounted = query.value(9).toInt() != 0;
        shown.topic = ModuleTextOf(query.value(10), encoding);
        shown.explanationText = ModuleTextOf(query.value(11), encoding);
        shown.exhibitDescription = ModuleTextOf(query.value(12), encoding);
    }
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }

    if (!run(QStringLiteral("SELECT position, slot, text, correct, chosen FROM attempt_answer"
                            " WHERE attempt_id = ? ORDER BY position, slot"))) {
        return failed(SqlReason(query.lastError()));
    }
    while (query.next()) {
        const qint64 position = query.value(0).toLongLong();
        if (position < 0 || position >= static_cast<qint64>(attempt.questions.size()) ||
            query.value(1).toLongLong() !=
                static_cast<qint64>(
                    attempt.questions[static_cast<size_t>(position)].answers.size())) {
            return failed(QStringLiteral("attempt number %1 lacks an answer").arg(id));
        }
        AttemptAnswer& option =
            attempt.questions[static_cast<size_t>(position)].answers.emplace_back();
        option.text = ModuleTextOf(query.value(2), encoding);
        option.correct = query.value(3).toInt() != 0;
        option.chosen = query.value(4).toInt() != 0;
    }
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }
    return attempt;
}

bool HistoryStore::deleteWhere(const QString& statement, const QVariant& value, QString* error)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    // One statement, so one transaction: an attempt goes with all its questions and answers.
    QSqlQuery query(*database);
    query.prepare(statement);
    query.addBindValue(value);
    if (!query.exec()) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    return true;
}

bool HistoryStore::deleteAttempt(qint64 id, QString* error)
{
    return deleteWhere(QStringLiteral("DELETE FROM attempt WHERE id = ?"), id, error);
}

bool HistoryStore::deleteExam(const QString& examName, QString* error)
{
    return deleteWhere(QStringLiteral("DELETE FROM attempt WHERE exam_name = ?"), examName, error);
}

// A question is known by its file question number across the exam's attempts; its text, and
// the review it opens, are those of the newest attempt that missed it.
std::vector<MissedQuestion> HistoryStore::mostMissed(const QString& examName, int limit,
                                                     QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return {};
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "WITH asked AS ("
        "  SELECT q.attempt_id, q.position, q.file_question, q.answered_right, a.ended_ms"
        "  FROM attempt AS a JOIN attempt_question AS q ON q.attempt_id = a.id"
        "  WHERE a.exam_name = ?),"
        " tally AS ("
        "  SELECT file_question, SUM(answered_right = 0) AS missed, COUNT(*) AS times"
        "  FROM asked GROUP BY file_question HAVING missed > 0),"
        " newest AS ("
        "  SELECT file_question, attempt_id, position, ROW_NUMBER() OVER ("
        "   PARTITION BY file_question ORDER BY ended_ms DESC, attempt_id DESC) AS newness"
        "  FROM asked WHERE answered_right = 0)"
        " SELECT t.file_question, q.text, t.missed, t.times, n.attempt_id, n.position"
        " FROM tally AS t"
        " JOIN newest AS n ON n.file_question = t.file_question AND n.newness = 1"
        " JOIN attempt_question AS q ON q.attempt_id = n.attempt_id AND q.position = n.position"
        " ORDER BY t.missed DESC, t.times, t.file_question"
        " LIMIT ?"));
    query.addBindValue(examName);
    query.addBindValue(std::max(limit, 0));
    if (!query.exec()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    std::vector<MissedQuestion> missed;
    while (query.next()) {
        MissedQuestion& question = missed.emplace_back();
        question.fileQuestion = query.value(0).toInt();
        question.text = query.value(1).toString();
        question.timesMissed = query.value(2).toInt();
        question.timesAsked = query.value(3).toInt();
        question.lastMissedAttempt = query.value(4).toLongLong();
        question.questionIndex = query.value(5).toInt();
    }
    if (query.lastError().isValid()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    return missed;
}
