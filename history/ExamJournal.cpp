#include "history/ExamJournal.h"

#include "history/HistoryDatabase.h"
#include "history/HistorySql.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

// The running exam is one journal row (id 1), its question order one BLOB of little-endian 32-bit
// file question numbers beside it, and a row for each question whose choices, marked choices or
// verdict differ from the start, written as they change. Marked choices are NULL where they were
// not kept.

namespace {

constexpr int JournalId = 1;

qint64 SelectionBits(const AnswerSlotRow& selection)
{
    qint64 bits = 0;
    for (int slot = 0; slot < AnswerSlots; ++slot) {
        if (selection[static_cast<size_t>(slot)]) {
            bits |= qint64{1} << slot;
        }
    }
    return bits;
}

AnswerSlotRow SelectionOf(qint64 bits)
{
    AnswerSlotRow selection{};
    for (int slot = 0; slot < AnswerSlots; ++slot) {
        selection[static_cast<size_t>(slot)] = (bits >> slot & 1) != 0;
    }
    return selection;
}

QByteArray NumbersBlob(const std::vector<std::int32_t>& numbers)
{
    QByteArray blob(static_cast<qsizetype>(numbers.size() * sizeof(std::int32_t)),
                    Qt::Uninitialized);
    qToLittleEndian<std::int32_t>(numbers.data(), static_cast<qsizetype>(numbers.size()),
                                  blob.data());
    return blob;
}

std::vector<std::int32_t> NumbersOf(const QByteArray& blob)
{
    std::vector<std::int32_t> numbers(static_cast<size_t>(blob.size()) / sizeof(std::int32_t));
    qFromLittleEndian<std::int32_t>(blob.constData(), static_cast<qsizetype>(numbers.size()),
                                    numbers.data());
    return numbers;
}

// SQLite's integers are signed 64-bit: a seed is kept as the signed integer of the same bits.
qint64 SeedBits(std::uint64_t seed)
{
    return static_cast<qint64>(seed);
}

std::uint64_t SeedOf(const QVariant& bits)
{
    return static_cast<std::uint64_t>(bits.toLongLong());
}

// Why the snapshot's rows cannot be journaled, or nothing.
std::optional<QString> Mismatch(const ExamSnapshot& snapshot)
{
    const size_t count = snapshot.questionNumbers.size();
    if (snapshot.selections.size() != count || snapshot.results.size() != count ||
        (!snapshot.markedSelections.empty() && snapshot.markedSelections.size() != count) ||
        (!snapshot.flags.empty() && snapshot.flags.size() != count) ||
        (!snapshot.tries.empty() && snapshot.tries.size() != count)) {
        return QStringLiteral("the running exam's choices and verdicts do not match its "
                              "questions");
    }
    return std::nullopt;
}

// The rows of the snapshot's questions that differ from the start.
bool InsertQuestions(QSqlQuery& query, const ExamSnapshot& snapshot)
{
    query.prepare(QStringLiteral("INSERT INTO journal_question (journal_id, position, selection,"
                                 " result, marked_selection, flagged, tries)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const bool marksKept = !snapshot.markedSelections.empty();
    for (size_t q = 0; q < snapshot.questionNumbers.size(); ++q) {
        const qint64 selection = SelectionBits(snapshot.selections[q]);
        const qint64 marked = marksKept ? SelectionBits(snapshot.markedSelections[q]) : 0;
        const bool flagged = q < snapshot.flags.size() && snapshot.flags[q];
        const std::int16_t tries = q < snapshot.tries.size() ? snapshot.tries[q] : 0;
        if (selection == 0 && marked == 0 && snapshot.results[q] == 0 && !flagged && tries == 0) {
            continue;
        }
        query.bindValue(5, flagged ? 1 : 0);
        query.bindValue(6, tries);
        query.bindValue(0, JournalId);
        query.bindValue(1, static_cast<qint64>(q));
        query.bindValue(2, selection);
        query.bindValue(3, snapshot.results[q]);
        query.bindValue(4, marksKept ? QVariant(marked) : QVariant());
        if (!query.exec()) {
            return false;
        }
    }
    return true;
}

} // namespace

ExamJournal::ExamJournal(HistoryDatabase& database) : database_(database) {}

bool ExamJournal::begin(const ExamSnapshot& snapshot, QString* error)
{
    ClearError(error);
    if (const std::optional<QString> mismatch = Mismatch(snapshot)) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"), *mismatch));
        return false;
    }
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    WriteTransaction transaction(*database);
    QSqlQuery query(*database);
    const auto failed = [&](const QSqlError& failure) {
        SetError(error, WriteFailure(database_, failure));
        return false;
    };
    if (!transaction.begin()) {
        return failed(transaction.lastError());
    }
    if (!End(query)) {
        return failed(query.lastError());
    }
    query.prepare(QStringLiteral("INSERT INTO journal (id, module_path, module_hash, exam_name,"
                                 " seed, started_ms, questions, current_question, time_limit,"
                                 " elapsed_ms, marked, ended_ms, encoding, practice, no_going_back,"
                                 " pass_mark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(JournalId);
    query.addBindValue(QByteArray::fromStdString(snapshot.modulePath));
    query.addBindValue(QString::fromStdString(snapshot.moduleHash));
    query.addBindValue(StoredModuleText(snapshot.examName, snapshot.encoding));
    query.addBindValue(SeedBits(snapshot.seed));
    query.addBindValue(static_cast<qint64>(snapshot.startedMs));
    query.addBindValue(static_cast<qint64>(snapshot.questionNumbers.size()));
    query.addBindValue(snapshot.currentQuestion);
    query.addBindValue(snapshot.timeLimit);
    query.addBindValue(static_cast<qint64>(snapshot.elapsedMs));
    query.addBindValue(snapshot.marked ? 1 : 0);
    query.addBindValue(static_cast<qint64>(snapshot.endedMs));
    query.addBindValue(EncodingName(snapshot.encoding));
    query.addBindValue(snapshot.practice ? 1 : 0);
    query.addBindValue(snapshot.noGoingBack ? 1 : 0);
    query.addBindValue(snapshot.passMark);
    if (!query.exec()) {
        return failed(query.lastError());
    }
    query.prepare(QStringLiteral("INSERT INTO journal_order (journal_id, question_numbers)"
                                 " VALUES (?, ?)"));
    query.addBindValue(JournalId);
    query.addBindValue(NumbersBlob(snapshot.questionNumbers));
    if (!query.exec()) {
        return failed(query.lastError());
    }
    if (!InsertQuestions(query, snapshot)) {
        return failed(query.lastError());
    }
    if (!transaction.commit()) {
        return failed(transaction.lastError());
    }
    return true;
}

bool ExamJournal::recordQuestion(int index, const AnswerSlotRow& selection,
                                 const std::optional<AnswerSlotRow>& marked, std::int16_t result,
                                 std::int16_t currentQuestion, std::int64_t elapsedMs,
                                 QString* error, const ReviewMarks& marks)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    WriteTransaction transaction(*database);
    QSqlQuery query(*database);
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"), reason));
        return false;
    };
    if (!transaction.begin()) {
        return failed(SqlReason(transaction.lastError()));
    }
    query.prepare(QStringLiteral("UPDATE journal SET current_question = ?, elapsed_ms = ?"
                                 " WHERE id = ? AND ? BETWEEN 0 AND questions - 1"
                                 " AND ? BETWEEN 0 AND questions - 1"));
    query.addBindValue(currentQuestion);
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(JournalId);
    query.addBindValue(index);
    query.addBindValue(currentQuestion);
    if (!query.exec()) {
        return failed(SqlReason(query.lastError()));
    }
    if (query.numRowsAffected() != 1) {
        if (!query.exec(QStringLiteral("SELECT questions FROM journal")) || !query.next()) {
            return failed(QStringLiteral("it holds no running exam"));
        }
        return failed(QStringLiteral("the running exam it holds has %1 questions, so none at "
                                     "place %2 or %3")
                          .arg(query.value(0).toLongLong())
                          .arg(index)
                          .arg(currentQuestion));
    }
    query.prepare(QStringLiteral(
        "INSERT INTO journal_question (journal_id, position, selection, result, marked_selection,"
        " flagged, tries) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (journal_id, position)"
        " DO UPDATE SET selection = excluded.selection, result = excluded.result,"
        " marked_selection = excluded.marked_selection, flagged = excluded.flagged,"
        " tries = excluded.tries"));
    query.addBindValue(JournalId);
    query.addBindValue(index);
    query.addBindValue(SelectionBits(selection));
    query.addBindValue(result);
    query.addBindValue(marked ? QVariant(SelectionBits(*marked)) : QVariant());
    query.addBindValue(marks.flagged ? 1 : 0);
    query.addBindValue(marks.tries);
    if (!query.exec()) {
        return failed(SqlReason(query.lastError()));
    }
    if (!transaction.commit()) {
        return failed(SqlReason(transaction.lastError()));
    }
    return true;
}

// One statement committed on its own: in WAL with synchronous NORMAL its commit is appended to
// the log without waiting for the disk, so that the clock's tick never stalls on a sync.
bool ExamJournal::recordElapsed(std::int64_t elapsedMs, QString* error)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    QSqlQuery query(*database);
    query.prepare(QStringLiteral("UPDATE journal SET elapsed_ms = ? WHERE id = ?"));
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(JournalId);
    if (!query.exec()) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    if (query.numRowsAffected() != 1) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"),
                                       QStringLiteral("it holds no running exam")));
        return false;
    }
    return true;
}

bool ExamJournal::recordMarked(const ExamSnapshot& ended, QString* error)
{
    ClearError(error);
    const auto failed = [&](const QString& reason) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"), reason));
        return false;
    };
    if (const std::optional<QString> mismatch = Mismatch(ended)) {
        return failed(*mismatch);
    }
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    WriteTransaction transaction(*database);
    QSqlQuery query(*database);
    if (!transaction.begin()) {
        return failed(SqlReason(transaction.lastError()));
    }
    query.prepare(QStringLiteral("UPDATE journal SET marked = 1, elapsed_ms = ?, ended_ms = ?"
                                 " WHERE id = ? AND questions = ?"));
    query.addBindValue(static_cast<qint64>(ended.elapsedMs));
    query.addBindValue(static_cast<qint64>(ended.endedMs));
    query.addBindValue(JournalId);
    query.addBindValue(static_cast<qint64>(ended.questionNumbers.size()));
    if (!query.exec()) {
        return failed(SqlReason(query.lastError()));
    }
    if (query.numRowsAffected() != 1) {
        if (!query.exec(QStringLiteral("SELECT questions FROM journal")) || !query.next()) {
            return failed(QStringLiteral("it holds no running exam"));
        }
        return failed(QStringLiteral("the running exam it holds has %1 questions, not %2")
                          .arg(query.value(0).toLongLong())
                          .arg(ended.questionNumbers.size()));
    }
    if (!query.exec(QStringLiteral("DELETE FROM journal_question")) ||
        !InsertQuestions(query, ended)) {
        return failed(SqlReason(query.lastError()));
    }
    if (!transaction.commit()) {
        return failed(SqlReason(transaction.lastError()));
    }
    return true;
}

std::optional<ExamSnapshot> ExamJournal::load(QString* error) const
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
    if (!query.exec(QStringLiteral(
            "SELECT module_path, module_hash, exam_name, seed, started_ms, questions,"
            " current_question, question_numbers, time_limit, elapsed_ms, marked, ended_ms,"
            " encoding, practice, no_going_back, pass_mark FROM journal JOIN journal_order ON "
            "journal_order.journal_id = "
            "journal.id"))) {
        return failed(SqlReason(query.lastError()));
    }
    if (!query.next()) {
        if (query.lastError().isValid()) {
            return failed(SqlReason(query.lastError()));
        }
        return std::nullopt;
    }
    ExamSnapshot snapshot;
    snapshot.modulePath = query.value(0).toByteArray().toStdString();
    snapshot.moduleHash = query.value(1).toString().toStdString();
    snapshot.encoding = EncodingNamed(query.value(12));
    snapshot.examName = ModuleTextOf(query.value(2), snapshot.encoding);
    snapshot.seed = SeedOf(query.value(3));
    snapshot.startedMs = query.value(4).toLongLong();
    const qint64 count = query.value(5).toLongLong();
    snapshot.currentQuestion = static_cast<std::int16_t>(query.value(6).toInt());
    const QByteArray order = query.value(7).toByteArray();
    snapshot.timeLimit = static_cast<std::int16_t>(query.value(8).toInt());
    snapshot.elapsedMs = query.value(9).toLongLong();
    snapshot.marked = query.value(10).toInt() != 0;
    snapshot.endedMs = query.value(11).toLongLong();
    snapshot.practice = query.value(13).toInt() != 0;
    snapshot.noGoingBack = query.value(14).toInt() != 0;
    snapshot.passMark = static_cast<std::int16_t>(query.value(15).toInt());
    if (count < 0 || order.size() != count * static_cast<qint64>(sizeof(std::int32_t))) {
        return failed(QStringLiteral("the order of its running exam's questions is damaged"));
    }
    snapshot.questionNumbers = NumbersOf(order);
    snapshot.selections.assign(static_cast<size_t>(count), AnswerSlotRow{});
    snapshot.results.assign(static_cast<size_t>(count), 0);
    snapshot.markedSelections.assign(static_cast<size_t>(count), AnswerSlotRow{});
    snapshot.flags.assign(static_cast<size_t>(count), false);
    snapshot.tries.assign(static_cast<size_t>(count), 0);
    bool marksKept = true;

    if (!query.exec(
            QStringLiteral("SELECT position, selection, result, marked_selection, flagged, tries"
                           " FROM journal_question"))) {
        return failed(SqlReason(query.lastError()));
    }
    while (query.next()) {
        const qint64 position = query.value(0).toLongLong();
        if (position < 0 || position >= count) {
            return failed(
                QStringLiteral("its running exam has no question at place %1").arg(position));
        }
        snapshot.selections[static_cast<size_t>(position)] =
            SelectionOf(query.value(1).toLongLong());
        snapshot.results[static_cast<size_t>(position)] =
            static_cast<std::int16_t>(query.value(2).toInt());
        marksKept = marksKept && !query.value(3).isNull();
        snapshot.markedSelections[static_cast<size_t>(position)] =
            SelectionOf(query.value(3).toLongLong());
        snapshot.flags[static_cast<size_t>(position)] = query.value(4).toInt() != 0;
        snapshot.tries[static_cast<size_t>(position)] =
            static_cast<std::int16_t>(query.value(5).toInt());
    }
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }
    if (!marksKept) {
        snapshot.markedSelections.clear();
    }
    return snapshot;
}

bool ExamJournal::discard(QString* error)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    QSqlQuery query(*database);
    if (!End(query)) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    return true;
}

bool ExamJournal::End(QSqlQuery& query)
{
    // Its order and questions go with it.
    return query.exec(QStringLiteral("DELETE FROM journal"));
}
