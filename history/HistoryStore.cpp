/*
 * Keeps finished attempts in the SQLite history file and reads back lists, whole attempts, missed
 * questions, topic scores and due counts. Methods get their connection from HistoryConnection,
 * which opens the file on first use and words its own failure, then run their SQL on it. The two
 * writing paths, storeAttempt and deleteWhere, each work inside one WriteTransaction, so an early
 * return undoes the work. Both ways of loading an attempt start with readAttemptRow and share the
 * column lists and row readers; the lazy one leaves the texts to a StoredQuestionReader, which
 * runs a prepared statement for one question at a time.
 */
#include "history/HistoryStore.h"

#include "history/AttemptRows.h"
#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistorySql.h"
#include "history/MemoryRows.h"
#include "history/SpacedPractice.h"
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

// HistoryDatabase cannot be copied, so the store refers to the caller's object, which must outlive
// it. Even the const reads may open the file through it.
HistoryStore::HistoryStore(HistoryDatabase& database) : database_(database) {}

// Writes the attempt's row, its questions, its reviews and, if asked, the end of the journal in
// one transaction, and returns the new row's id. Each failure returns before the commit, so the
// destructor of the transaction rolls back whatever was written until then.
std::optional<qint64> HistoryStore::storeAttempt(const AttemptRecord& attempt, QString* error,
                                                 Journal journal)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return std::nullopt;
    }
    // Declared before row, so that on an early return row is destroyed first and its statement is
    // gone when the destructor runs ROLLBACK.
    WriteTransaction transaction(*database);
    QSqlQuery row(*database);
    // Words the failure and yields the empty result in one step. The text is made before the
    // transaction's destructor runs, since ROLLBACK goes through the same query and would replace
    // its last error.
    const auto failed = [&](const QSqlError& failure) {
        SetError(error, WriteFailure(database_, failure));
        return std::nullopt;
    };
    if (!transaction.begin()) {
        return failed(transaction.lastError());
    }
    // The fifteen placeholders are filled by position: the addBindValue calls below must keep the
    // order of the column list. Swapping two of the same type would go unnoticed and store them in
    // each other's column.
    if (!row.prepare(QStringLiteral(
            "INSERT INTO attempt (module_path, exam_name, module_hash, started_ms, ended_ms,"
            " questions, correct, percent, score_text, percent_text, time_limit, time_taken_ms,"
            " encoding, pass_mark, practice)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(row.lastError());
    }
    row.addBindValue(PathBlob(attempt.modulePath));
    const TextEncoding encoding = attempt.encoding;
    row.addBindValue(StoredModuleText(attempt.examName, encoding));
    row.addBindValue(QString::fromStdString(attempt.moduleHash));
    row.addBindValue(static_cast<qint64>(attempt.startedMs));
    row.addBindValue(static_cast<qint64>(attempt.endedMs));
    // The column named questions holds score.chosen, and readAttemptRow puts it back there.
    row.addBindValue(attempt.score.chosen);
    row.addBindValue(attempt.score.correct);
    row.addBindValue(attempt.score.percent);
    // The two score texts are converted from windows-1252 even when the module is UTF-8, as
    // CodePageOf does in reverse on reading. Using the module's encoding here would garble
    // characters outside ASCII.
    row.addBindValue(FromCodePage(attempt.score.text));
    row.addBindValue(FromCodePage(attempt.score.percentText));
    row.addBindValue(attempt.timeLimit);
    row.addBindValue(static_cast<qint64>(attempt.timeTakenMs));
    row.addBindValue(EncodingName(encoding));
    row.addBindValue(attempt.passMark);
    row.addBindValue(attempt.practice ? 1 : 0);
    if (!row.exec()) {
        return failed(row.lastError());
    }
    // Ties the question rows to this attempt. It is read before row is lent to ExamJournal::End,
    // which may run another statement on it.
    const qint64 id = row.lastInsertId().toLongLong();
    QSqlError failure;
    if (!WriteAttemptQuestions(*database, id, encoding, attempt.questions, &failure)) {
        return failed(failure);
    }
    // Runs on the same connection and so within the same transaction: reviews are not kept for an
    // attempt that is rolled back.
    if (!RecordReviews(*database, attempt, &failure)) {
        return failed(failure);
    }
    // Ending the journal commits together with the attempt, so a crash in between cannot leave the
    // attempt stored and its journal still running, or the journal ended and the attempt lost. End
    // works through row, which is why the reason is taken from there.
    if (journal == Journal::Ended && !ExamJournal::End(row)) {
        return failed(row.lastError());
    }
    // A COMMIT that fails leaves committed_ false, so the destructor still rolls back and no id is
    // returned.
    if (!transaction.commit()) {
        return failed(transaction.lastError());
    }
    return id;
}

// Lists the attempts by the time they ended, newest first, with the higher id first where two
// ended in the same millisecond. An empty list stands for an empty history as well as for a
// failure; the error text tells them apart.
std::vector<AttemptSummary> HistoryStore::attempts(QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return {};
    }
    QSqlQuery query(*database);
    // Has to be set before exec. The rows are read once from first to last, so Qt need not keep
    // those already passed.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, exam_name, module_hash, module_path, started_ms,"
                                   " ended_ms, questions, correct, percent, time_limit,"
                                   " time_taken_ms, practice FROM attempt"
                                   " ORDER BY ended_ms DESC, id DESC"))) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    std::vector<AttemptSummary> list;
    // A history holds few modules: each path is decoded once, and its text shared by its rows.
    QByteArray lastPath;
    QString lastPathText;
    while (query.next()) {
        AttemptSummary& summary = list.emplace_back();
        summary.id = query.value(0).toLongLong();
        // Taken as text without looking at the encoding, because the list shows the name;
        // readAttemptRow turns it back into the module's bytes.
        summary.examName = query.value(1).toString();
        summary.moduleHash = query.value(2).toString();
        const QByteArray path = query.value(3).toByteArray();
        // Only neighbouring rows are compared: paths A, A, B, A are decoded at the first, third
        // and fourth row. The size test makes the first row decode even if its path is empty and
        // so equal to the initial lastPath.
        if (list.size() == 1 || path != lastPath) {
            lastPath = path;
            lastPathText = FromFileSystem(path.toStdString());
        }
        summary.modulePath = lastPathText;
        summary.startedMs = query.value(4).toLongLong();
        summary.endedMs = query.value(5).toLongLong();
        summary.questions = query.value(6).toInt();
        summary.correct = query.value(7).toInt();
        summary.percent = query.value(8).toInt();
        summary.timeLimit = query.value(9).toInt();
        summary.timeTakenMs = query.value(10).toLongLong();
        summary.practice = query.value(11).toInt() != 0;
    }
    // next() returns false at the end of the rows and on a failed step alike. Without this test a
    // list cut short would pass for the whole history.
    if (query.lastError().isValid()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    return list;
}

// Has no way to report a failure: a file that cannot be opened or read counts as one without
// attempts. EXISTS stops at the first row found, so the cost does not grow with the history.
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

// Uses the same order as attempts(), so the id is that of the first entry in that list. The two
// must change together.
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
    // No row and a failed step both end here with an empty result. The error text is filled only
    // for the latter, which lets the caller tell an empty history from an unreadable one.
    if (!query.next()) {
        if (query.lastError().isValid()) {
            SetError(error, ReadFailure(database_, query.lastError()));
        }
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

namespace {

// The columns every read of an attempt's questions starts with, from attempt_question AS q
// joined with question AS k.
constexpr QLatin1StringView QuestionListColumns(
    "q.position, q.file_question, q.answered_right, q.later_choices_not_counted, q.shown, k.key,"
    " q.flagged, q.tries");
// Must equal the number of columns in QuestionListColumns. loadAttempt uses it as the index of the
// first column after them: q.chosen is at 8 and the question's texts start at 9.
constexpr int QuestionListColumnCount = 8;

// One row of those columns appended to attempt's questions; false when it is not the next
// position.
bool AppendListedQuestion(const QSqlQuery& query, AttemptRecord& attempt)
{
    // Needs rows ordered by position, counted from 0. With positions 0, 1, 3 the third row meets a
    // list of two questions, 3 differs from 2, and the attempt is refused. A repeated position
    // fails the same way. Later code relies on this, as it finds a question in the vector by its
    // position.
    if (query.value(0).toLongLong() != static_cast<qint64>(attempt.questions.size())) {
        return false;
    }
    AttemptQuestion& shown = attempt.questions.emplace_back();
    shown.fileQuestion = query.value(1).toInt();
    shown.right = query.value(2).toInt() != 0;
    shown.laterChoicesNotCounted = query.value(3).toInt() != 0;
    shown.shown = query.value(4).toInt() != 0;
    shown.key = query.value(5).toString().toStdString();
    shown.flagged = query.value(6).toInt() != 0;
    shown.tries = static_cast<std::int16_t>(query.value(7).toInt());
    return true;
}

// The question's texts, from `first` on: k.encoding, k.text, k.mode, k.exhibit, k.explanation,
// k.author, k.comment, k.topic, k.explanation_text, k.exhibit_description. Each in the encoding
// it was kept in, which gives back the same bytes whatever the attempt's; that encoding is
// returned for its answers.
constexpr QLatin1StringView QuestionTextColumns(
    "k.encoding, k.text, k.mode, k.exhibit, k.explanation, k.author, k.comment, k.topic,"
    " k.explanation_text, k.exhibit_description");

// Reads the ten columns of QuestionTextColumns by their offset from first, so the list and these
// offsets must change together. The encoding comes first because the other nine cannot be turned
// back into bytes without it. The fields that AppendListedQuestion fills, and the answers, are
// left alone.
TextEncoding ReadQuestionTexts(const QSqlQuery& query, int first, AttemptQuestion& question)
{
    const TextEncoding kept = EncodingNamed(query.value(first));
    question.text = ModuleTextOf(query.value(first + 1), kept);
    question.mode = ModuleTextOf(query.value(first + 2), kept);
    question.exhibit = ModuleTextOf(query.value(first + 3), kept);
    question.explanation = ModuleTextOf(query.value(first + 4), kept);
    question.author = ModuleTextOf(query.value(first + 5), kept);
    question.comment = ModuleTextOf(query.value(first + 6), kept);
    question.topic = ModuleTextOf(query.value(first + 7), kept);
    question.explanationText = ModuleTextOf(query.value(first + 8), kept);
    question.exhibitDescription = ModuleTextOf(query.value(first + 9), kept);
    return kept;
}

// Fits into the reason slot of HistoryFailure, which puts a colon before it and a full stop after
// it; hence the small first letter and the missing stop. LacksQuestion is worded the same way.
QString NoAttempt(qint64 id)
{
    return QStringLiteral("it holds no attempt number %1").arg(id);
}

QString LacksQuestion(qint64 id)
{
    return QStringLiteral("attempt number %1 lacks a question").arg(id);
}

} // namespace

// Fills the fields of the attempt itself and leaves its questions to the caller. Returns false
// with the error set both when the SQL fails and when there is no row with this id, so callers add
// no message of their own.
bool HistoryStore::readAttemptRow(const QSqlDatabase& database, qint64 id, AttemptRecord* attempt,
                                  QString* error) const
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // A failed prepare is told in SQLite's words, never as the exec's "Parameter count mismatch".
    const bool prepared = query.prepare(QStringLiteral(
        "SELECT module_path, exam_name, module_hash, started_ms, ended_ms, questions, correct,"
        " percent, score_text, percent_text, time_limit, time_taken_ms, encoding, pass_mark,"
        " practice FROM attempt WHERE id = ?"));
    query.addBindValue(id);
    // The chain stops at the first step that fails, which keeps that step's error in lastError().
    // If all the SQL worked and there was simply no row, lastError() is not valid and the reason
    // names the missing attempt instead.
    if (!prepared || !query.exec() || !query.next()) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("read"),
                                       query.lastError().isValid() ? SqlReason(query.lastError())
                                                                   : NoAttempt(id)));
        return false;
    }
    attempt->id = id;
    attempt->modulePath = PathOf(query.value(0));
    // Read out of column order, since the exam name below needs it.
    const TextEncoding encoding = EncodingNamed(query.value(12));
    attempt->encoding = encoding;
    attempt->passMark = static_cast<std::int16_t>(query.value(13).toInt());
    attempt->examName = ModuleTextOf(query.value(1), encoding);
    attempt->moduleHash = query.value(2).toString().toStdString();
    attempt->startedMs = query.value(3).toLongLong();
    attempt->endedMs = query.value(4).toLongLong();
    attempt->score.chosen = query.value(5).toInt();
    attempt->score.correct = query.value(6).toInt();
    attempt->score.percent = query.value(7).toInt();
    attempt->score.text = CodePageOf(query.value(8));
    attempt->score.percentText = CodePageOf(query.value(9));
    attempt->timeLimit = static_cast<std::int16_t>(query.value(10).toInt());
    attempt->timeTakenMs = query.value(11).toLongLong();
    attempt->practice = query.value(14).toInt() != 0;
    return true;
}

// Reads the whole attempt with one query for the questions and one for all their answers, which
// are then handed out by position. A missing question or answer fails the load, so that the caller
// does not get a review with gaps.
std::optional<AttemptRecord> HistoryStore::loadAttempt(qint64 id, QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    AttemptRecord attempt;
    // When either call fails it has already set the error.
    if (!database || !readAttemptRow(*database, id, &attempt, error)) {
        return std::nullopt;
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("read"), reason));
        return std::nullopt;
    };
    // Runs a statement whose one placeholder is the attempt's id. On false the reason is in
    // query.lastError(). The same query serves both statements, so the rows of the first must be
    // used up before the second is run.
    const auto run = [&](const QString& sql) {
        if (!query.prepare(sql)) {
            return false;
        }
        query.addBindValue(id);
        return query.exec();
    };

    if (!run(QStringLiteral("SELECT %1, q.chosen, %2 FROM attempt_question AS q"
                            " JOIN question AS k ON k.id = q.question_id"
                            " WHERE q.attempt_id = ? ORDER BY q.position")
                 .arg(QuestionListColumns, QuestionTextColumns))) {
        return failed(SqlReason(query.lastError()));
    }
    // Both vectors run parallel to attempt.questions. The answer rows carry neither the choices
    // nor the encoding, so these are kept here until the second query needs them.
    std::vector<qint64> chosen;
    std::vector<TextEncoding> encodings;
    while (query.next()) {
        if (!AppendListedQuestion(query, attempt)) {
            return failed(LacksQuestion(id));
        }
        chosen.push_back(query.value(QuestionListColumnCount).toLongLong());
        encodings.push_back(
            ReadQuestionTexts(query, QuestionListColumnCount + 1, attempt.questions.back()));
    }
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }

    // The order by position and then slot is what the gap check below depends on. A question
    // without answers yields no row and keeps an empty list.
    if (!run(QStringLiteral("SELECT q.position, a.slot, a.text, a.correct"
                            " FROM attempt_question AS q"
                            " JOIN question_answer AS a ON a.question_id = q.question_id"
                            " WHERE q.attempt_id = ? ORDER BY q.position, a.slot"))) {
        return failed(SqlReason(query.lastError()));
    }
    while (query.next()) {
        const qint64 position = query.value(0).toLongLong();
        // The range is tested first, as the position is then used as an index. Slots must count up
        // from 0 within each question: slot 2 right after slot 0 meets a list of one answer and is
        // refused, because the bits of chosen would otherwise be matched to the wrong answers.
        if (position < 0 || position >= static_cast<qint64>(attempt.questions.size()) ||
            query.value(1).toLongLong() !=
                static_cast<qint64>(
                    attempt.questions[static_cast<size_t>(position)].answers.size())) {
            return failed(QStringLiteral("attempt number %1 lacks an answer").arg(id));
        }
        const auto place = static_cast<size_t>(position);
        AttemptAnswer& option = attempt.questions[place].answers.emplace_back();
        option.text = ModuleTextOf(query.value(2), encodings[place]);
        option.correct = query.value(3).toInt() != 0;
        const auto slot = attempt.questions[place].answers.size() - 1;
        // chosen is a bit mask in which bit n stands for the answer in slot n. A value of 5,
        // binary 101, marks slots 0 and 2 as chosen and slot 1 as not.
        option.chosen = ((chosen[place] >> slot) & 1) != 0;
    }
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }
    return attempt;
}

// Reads the attempt's row and the short columns of its questions now; texts and answers stay in
// the file until lazy.texts is asked for a question. Until then a question in the record has its
// key, result and flags, but no text and no answers.
std::optional<LazyAttempt> HistoryStore::loadLazyAttempt(qint64 id, QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    LazyAttempt lazy;
    if (!database || !readAttemptRow(*database, id, &lazy.record, error)) {
        return std::nullopt;
    }
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("read"), reason));
        return std::nullopt;
    };
    QSqlQuery list(*database);
    list.setForwardOnly(true);
    const bool prepared = list.prepare(QStringLiteral("SELECT %1 FROM attempt_question AS q"
                                                      " JOIN question AS k ON k.id = q.question_id"
                                                      " WHERE q.attempt_id = ? ORDER BY q.position")
                                           .arg(QuestionListColumns));
    list.addBindValue(id);
    if (!prepared || !list.exec()) {
        return failed(SqlReason(list.lastError()));
    }
    while (list.next()) {
        if (!AppendListedQuestion(list, lazy.record)) {
            return failed(LacksQuestion(id));
        }
    }
    if (list.lastError().isValid()) {
        return failed(SqlReason(list.lastError()));
    }

    // One row per answer, and one without an answer for a question that has none.
    QSqlQuery texts(*database);
    texts.setForwardOnly(true);
    // Prepared once here and run again for each question, so a statement SQLite rejects fails the
    // load and not the first question opened. Its columns are q.chosen, the ten texts, then slot,
    // text and correctness of an answer, an order StoredQuestionReader::read counts on.
    if (!texts.prepare(QStringLiteral("SELECT q.chosen, %1, a.slot, a.text, a.correct"
                                      " FROM attempt_question AS q"
                                      " JOIN question AS k ON k.id = q.question_id"
                                      " LEFT JOIN question_answer AS a"
                                      "  ON a.question_id = q.question_id"
                                      " WHERE q.attempt_id = ? AND q.position = ?"
                                      " ORDER BY a.slot")
                           .arg(QuestionTextColumns))) {
        return failed(SqlReason(texts.lastError()));
    }
    // The reader gets its own copy of the path for its messages and does not refer to the store.
    // Its statement still runs on this database's connection, so it can read only while that
    // connection is open.
    lazy.texts = std::make_unique<StoredQuestionReader>(database_.path(), id, std::move(texts));
    return lazy;
}

// Expects a query already prepared with two placeholders, the attempt's id and the question's
// position, and with the columns in the order loadLazyAttempt selects them.
StoredQuestionReader::StoredQuestionReader(QString historyPath, qint64 attemptId, QSqlQuery query)
    : historyPath_(std::move(historyPath)), attemptId_(attemptId), query_(std::move(query))
{
}

// Fills in the texts and answers of the question at this position and leaves its other fields as
// they are. It can be called for positions in any order and repeatedly, since each call binds and
// runs the statement afresh.
bool StoredQuestionReader::read(int position, AttemptQuestion& question, QString* error)
{
    ClearError(error);
    // The reason is worked out before the call, so finish() cannot wipe it. Finishing ends the
    // read on the file while keeping the statement prepared for the next question.
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(historyPath_, QLatin1StringView("read"), reason));
        query_.finish();
        return false;
    };
    query_.bindValue(0, attemptId_);
    query_.bindValue(1, position);
    if (!query_.exec()) {
        return failed(SqlReason(query_.lastError()));
    }
    // A stored question gives at least one row, even without answers, thanks to the LEFT JOIN. No
    // row and no SQL error therefore means that the question itself is missing.
    if (!query_.next()) {
        return failed(query_.lastError().isValid() ? SqlReason(query_.lastError())
                                                   : LacksQuestion(attemptId_));
    }
    const qint64 chosen = query_.value(0).toLongLong();
    const TextEncoding kept = ReadQuestionTexts(query_, 1, question);
    // The index of a.slot: q.chosen is at 0 and the ten columns of QuestionTextColumns take 1 to
    // 10. It moves whenever a column is added there.
    constexpr int AnswerSlot = 11;
    std::vector<AttemptAnswer> answers;
    // The first row is already fetched and carries the first answer along with the texts, so the
    // test comes at the end; a plain while on next() would skip that answer.
    do {
        // A null slot is the LEFT JOIN's row for a question without answers, and the list stays
        // empty.
        if (query_.value(AnswerSlot).isNull()) {
            break;
        }
        // Slots 0, 1, 3 are refused at the third row, where two answers have been read and slot 2
        // is due.
        if (query_.value(AnswerSlot).toLongLong() != static_cast<qint64>(answers.size())) {
            return failed(QStringLiteral("attempt number %1 lacks an answer").arg(attemptId_));
        }
        AttemptAnswer& option = answers.emplace_back();
        option.text = ModuleTextOf(query_.value(AnswerSlot + 1), kept);
        option.correct = query_.value(AnswerSlot + 2).toInt() != 0;
        option.chosen = ((chosen >> (answers.size() - 1)) & 1) != 0;
    } while (query_.next());
    if (query_.lastError().isValid()) {
        return failed(SqlReason(query_.lastError()));
    }
    query_.finish();
    // Handed over only once all the answers have been read, so a failure leaves the question's
    // former answers in place.
    question.answers = std::move(answers);
    return true;
}

// chosen is a SELECT of attempt ids with one placeholder, and value is what goes into it. Text
// such as an exam's name belongs in value, where quotes in it do no harm, and not in the SQL.
bool HistoryStore::deleteWhere(const QString& chosen, const QVariant& value, QString* error)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    // An attempt goes with its questions' rows and counts, or not at all.
    WriteTransaction transaction(*database);
    QSqlError failure;
    if (!transaction.begin()) {
        SetError(error, WriteFailure(database_, transaction.lastError()));
        return false;
    }
    if (!DeleteAttempts(*database, chosen, value, &failure)) {
        SetError(error, WriteFailure(database_, failure));
        return false;
    }
    // Once this succeeds the deletion stands, and the result is true whatever happens to the free
    // pages below.
    if (!transaction.commit()) {
        SetError(error, WriteFailure(database_, transaction.lastError()));
        return false;
    }
    // The freed pages go back to the file system. The pragma frees one page for each step, and
    // Qt steps a statement without columns once, so it is run once for each free page. A failure
    // here loses nothing.
    QSqlQuery free(*database);
    QSqlQuery vacuum(*database);
    if (free.exec(QStringLiteral("PRAGMA freelist_count")) && free.next() &&
        vacuum.prepare(QStringLiteral("PRAGMA incremental_vacuum"))) {
        // The count is taken once, before the loop: 12 free pages mean at most 12 runs, none means
        // no run, and the first run that fails ends it.
        for (int pages = free.value(0).toInt(); pages > 0 && vacuum.exec(); --pages) {
        }
    }
    return true;
}

bool HistoryStore::deleteAttempt(qint64 id, QString* error)
{
    return deleteWhere(QStringLiteral("SELECT id FROM attempt WHERE id = ?"), id, error);
}

// Attempts are matched by the stored exam name alone, so those of different module files that
// share a name are deleted together.
bool HistoryStore::deleteExam(const QString& examName, QString* error)
{
    return deleteWhere(QStringLiteral("SELECT id FROM attempt WHERE exam_name = ?"), examName,
                       error);
}

// A question is known by its key across the exam's attempts, so that it is followed through an
// edited module; its file question number, and the review it opens, are those of the newest
// attempt that missed it. Only the times it was shown count.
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
    // A question is kept once per order its answers were dealt in: its tallies are summed over
    // its content, answers in any order, and the bare columns come from its newest miss.
    const bool prepared = query.prepare(
        QStringLiteral("SELECT t.last_missed_file_question, q.text, SUM(t.missed) AS missed,"
                       " SUM(t.shown) AS shown, t.last_missed_attempt, t.last_missed_position,"
                       " MAX(t.last_missed_ended_ms) FROM question_tally AS t"
                       " JOIN question AS q ON q.id = t.question_id"
                       " WHERE t.exam_name = ? GROUP BY COALESCE(NULLIF(q.memory_key, ''), q.key)"
                       " HAVING missed > 0"
                       " ORDER BY missed DESC, shown, t.last_missed_file_question LIMIT ?"));
    // Rows with the same memory_key add up: missed 2 of 3 and missed 1 of 4 become one question
    // missed 3 of 7. An empty memory_key falls back to the question's own key, as all questions
    // without one would otherwise merge into a single group. With equal misses, the question shown
    // fewer times comes first.
    query.addBindValue(examName);
    // SQLite takes a negative LIMIT as no limit at all; raised to 0, it gives an empty list.
    query.addBindValue(std::max(limit, 0));
    if (!prepared || !query.exec()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    std::vector<MissedQuestion> missed;
    // The last column, MAX(t.last_missed_ended_ms), is not read here but must stay in the SELECT:
    // with a single MAX, SQLite takes the bare columns from the row that holds the maximum.
    // Without it, the attempt, position and text could come from any row of the group.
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

// Gives one entry for each topic of each attempt at this exam. Answers marked 1, 0, 1 within a
// topic make 3 questions and 2 correct. Grouping by the attempt's id keeps apart two attempts that
// started at the same moment. The SQL sets no order, so callers must sort if they need one.
std::vector<TopicAttempt> HistoryStore::topicScores(const QString& examName, QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return {};
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    const bool prepared = query.prepare(QStringLiteral(
        "SELECT a.started_ms, q.topic, COUNT(*), SUM(aq.answered_right) FROM attempt AS a"
        " JOIN attempt_question AS aq ON aq.attempt_id = a.id"
        " JOIN question AS q ON q.id = aq.question_id"
        " WHERE a.exam_name = ? GROUP BY a.id, q.topic"));
    query.addBindValue(examName);
    if (!prepared || !query.exec()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    std::vector<TopicAttempt> scores;
    while (query.next()) {
        TopicAttempt& score = scores.emplace_back();
        score.startedMs = query.value(0).toLongLong();
        // The topic comes out as UTF-8 whatever the module's encoding, unlike the topic in a
        // loaded attempt, which is in the module's bytes. The two may differ outside ASCII.
        score.score.topic = query.value(1).toString().toStdString();
        score.score.questions = query.value(2).toInt();
        score.score.correct = query.value(3).toInt();
    }
    if (query.lastError().isValid()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    return scores;
}

// An empty map means that no question has a memory yet; a failure gives no map at all, so the two
// cannot be confused.
std::optional<std::unordered_map<std::string, QuestionMemory>>
HistoryStore::memories(QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return std::nullopt;
    }
    std::unordered_map<std::string, QuestionMemory> memories;
    QSqlError failure;
    if (!ReadMemories(*database, &memories, &failure)) {
        SetError(error, ReadFailure(database_, failure));
        return std::nullopt;
    }
    return memories;
}

// An empty result may mean that the key has no memory, or that the file could not be opened or
// read; only the failures set the error.
std::optional<QuestionMemory> HistoryStore::memoryOf(const std::string& key, QString* error) const
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    std::optional<QuestionMemory> memory;
    QSqlError failure;
    if (database && !ReadMemory(*database, key, &memory, &failure)) {
        SetError(error, ReadFailure(database_, failure));
    }
    return memory;
}

// Counts the exam's questions that are due now and those due within a week. The tallies tell which
// questions belong to the exam, and the join leaves out those without a memory row.
DueCounts HistoryStore::dueCounts(const QString& examName, qint64 nowMs, double desiredRetention,
                                  QString* error) const
{
    ClearError(error);
    DueCounts counts;
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return counts;
    }
    QSqlQuery query(*database);
    query.setForwardOnly(true);
    // A question can have several tallies, one for each order its answers were dealt in. Grouping
    // by the memory's key counts it once.
    const bool prepared =
        query.prepare(QStringLiteral("SELECT m.stability, m.last_review_ms FROM question_tally AS t"
                                     " JOIN question AS k ON k.id = t.question_id"
                                     " JOIN question_memory AS m ON m.key = k.memory_key"
                                     " WHERE t.exam_name = ? GROUP BY m.key"));
    query.addBindValue(examName);
    if (!prepared || !query.exec()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return counts;
    }
    while (query.next()) {
        // Only the two values selected above are filled in. If DaysUntilDue comes to use another
        // field of the memory, the SELECT has to fetch it too.
        QuestionMemory memory;
        memory.state.stability = query.value(0).toDouble();
        memory.lastReviewMs = query.value(1).toLongLong();
        const int days = DaysUntilDue(memory, nowMs, desiredRetention);
        // Overdue questions count as today's: -3 and 0 days go to today, 1 to 7 to the next seven
        // days, and 8 or more to neither.
        if (days <= 0) {
            ++counts.today;
        } else if (days <= 7) {
            ++counts.nextSevenDays;
        }
    }
    // The counts so far are dropped, as a partial number would look like a real one.
    if (query.lastError().isValid()) {
        SetError(error, ReadFailure(database_, query.lastError()));
        return {};
    }
    return counts;
}
