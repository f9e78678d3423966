/*
 * Saves a running exam to the history database as it changes and rebuilds it from there later.
 * ExamJournal holds no exam data in memory, only a reference to the database, so each call fetches
 * the connection again and works on the stored rows. begin must come first: recordQuestion,
 * recordElapsed and recordMarked update the row it inserted and fail when that row is missing.
 * load reads the rows back into a snapshot, checking stored numbers against their ranges before
 * using them. The journal ends through End, which begin, setAside and discard share.
 */
#include "history/ExamJournal.h"

#include "core/ModuleReader.h"
#include "history/HistoryDatabase.h"
#include "history/HistorySql.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>
#include <limits>

// The running exam is one journal row (id 1), its question order one BLOB of little-endian 32-bit
// file question numbers beside it, and a row for each question whose choices, marked choices or
// verdict differ from the start, written as they change. Marked choices are NULL where they were
// not kept.

namespace {

// Every statement that names a journal row uses this fixed id, which is why begin has to delete
// the old row before it inserts the new one.
constexpr int JournalId = 1;

// Packs the choices into one integer, slot 0 in the lowest bit: with slots 0 and 2 set the result
// is 1 + 4 = 5, and no choice at all gives 0. InsertQuestions relies on that 0 to recognise an
// untouched question.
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

// The inverse of SelectionBits: 5 sets slots 0 and 2 again. Bits above the last slot would be
// dropped silently, so load compares the stored value with AnySelection before calling this.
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
    // The bytes can start uninitialized because the conversion below overwrites all of them, four
    // for each number.
    QByteArray blob(static_cast<qsizetype>(numbers.size() * sizeof(std::int32_t)),
                    Qt::Uninitialized);
    // The fixed byte order makes the stored file independent of the machine that wrote it: 300 is
    // stored as the bytes 2C 01 00 00.
    qToLittleEndian<std::int32_t>(numbers.data(), static_cast<qsizetype>(numbers.size()),
                                  blob.data());
    return blob;
}

std::vector<std::int32_t> NumbersOf(const QByteArray& blob)
{
    // The division rounds down, so a blob of 10 bytes would yield two numbers and lose the last
    // two bytes. load therefore compares the blob's size with the number of questions first.
    std::vector<std::int32_t> numbers(static_cast<size_t>(blob.size()) / sizeof(std::int32_t));
    qFromLittleEndian<std::int32_t>(blob.constData(), static_cast<qsizetype>(numbers.size()),
                                    numbers.data());
    return numbers;
}

// SQLite's integers are signed 64-bit: a seed is kept as the signed integer of the same bits.
qint64 SeedBits(std::uint64_t seed)
{
    // The largest seed, 18446744073709551615, is stored as -1, and the cast back to unsigned in
    // load restores it. For this reason load accepts the whole signed range for the seed.
    return static_cast<qint64>(seed);
}

// A time past the limit is kept as the limit: the exam had run out by then.
constexpr QLatin1StringView
    ElapsedWithinLimit("CASE WHEN time_limit > 0 THEN MIN(?, time_limit * 60000) ELSE ? END");

// The stored value when it is an integer from low to high; a damaged file may hold any other.
std::optional<qint64> IntegerIn(const QVariant& stored, qint64 low, qint64 high)
{
    // The type is tested before the conversion because toLongLong turns text that is no number
    // into 0, which would then pass many of the ranges. Text such as "12" is refused as well.
    if (stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Int) {
        return std::nullopt;
    }
    const qint64 value = stored.toLongLong();
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// One bit set for each answer slot, the largest value SelectionBits can return. A stored selection
// above it has a bit that belongs to no slot.
constexpr qint64 AnySelection = (qint64{1} << AnswerSlots) - 1;
constexpr qint64 Int16Low = std::numeric_limits<std::int16_t>::min();
constexpr qint64 Int16High = std::numeric_limits<std::int16_t>::max();
constexpr qint64 Int64Low = std::numeric_limits<qint64>::min();
constexpr qint64 Int64High = std::numeric_limits<qint64>::max();

// Why the snapshot's rows cannot be journaled, or nothing.
std::optional<QString> Mismatch(const ExamSnapshot& snapshot)
{
    // InsertQuestions indexes selections and results by question without a bounds check, so both
    // must have exactly one entry per question. Marked choices, flags and tries may instead be
    // empty as a whole: 40 questions with no flags pass, 40 questions with 39 flags do not.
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
    // Prepared once and executed for each question that needs a row. On false the caller reads the
    // reason from this same query, and the rows written so far count only if the caller commits
    // its transaction.
    if (!query.prepare(
            QStringLiteral("INSERT INTO journal_question (journal_id, position, selection,"
                           " result, marked_selection, flagged, tries)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"))) {
        return false;
    }
    const bool marksKept = !snapshot.markedSelections.empty();
    for (size_t q = 0; q < snapshot.questionNumbers.size(); ++q) {
        const qint64 selection = SelectionBits(snapshot.selections[q]);
        // When marked choices are not kept, 0 stands in here so that the test below ignores them;
        // the row itself then gets NULL, which load tells apart from a kept but empty selection.
        const qint64 marked = marksKept ? SelectionBits(snapshot.markedSelections[q]) : 0;
        const bool flagged = q < snapshot.flags.size() && snapshot.flags[q];
        const std::int16_t tries = q < snapshot.tries.size() ? snapshot.tries[q] : 0;
        // A question still at its start gets no row. load fills every place with these same
        // defaults before it reads the rows, so nothing is lost; a new per-question field has to
        // be added to this test too, or its value could be skipped.
        if (selection == 0 && marked == 0 && snapshot.results[q] == 0 && !flagged && tries == 0) {
            continue;
        }
        // Values are bound by their index in the column list, so the order of these calls does not
        // matter: 5 is flagged and 6 is tries.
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

// The database is kept by reference and must outlive the journal. ExamHistory declares database_
// before journal_, so the journal is destroyed first.
ExamJournal::ExamJournal(HistoryDatabase& database) : database_(database) {}

bool ExamJournal::begin(const ExamSnapshot& snapshot, QString* error)
{
    ClearError(error);
    // Checked before the database is touched, so a snapshot that does not fit together leaves an
    // earlier journal as it was.
    if (const std::optional<QString> mismatch = Mismatch(snapshot)) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"), *mismatch));
        return false;
    }
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    // Deleting the old exam and inserting the row, the order and the questions belong together;
    // every failure below returns before commit. The query is declared after the transaction, so
    // it is destroyed first.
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
    if (!query.prepare(QStringLiteral(
            "INSERT INTO journal (id, module_path, module_hash, exam_name, seed, started_ms,"
            " questions, current_question, time_limit, elapsed_ms, marked, ended_ms, encoding,"
            " practice, no_going_back, pass_mark, dealt_hash)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(query.lastError());
    }
    // The values are bound strictly in the order of the 17 columns above, so a column added there
    // needs its value at the same place here.
    query.addBindValue(JournalId);
    // Bound as bytes rather than text, so the path is stored without being decoded; load takes it
    // out as bytes again.
    query.addBindValue(QByteArray::fromStdString(snapshot.modulePath));
    query.addBindValue(QString::fromStdString(snapshot.moduleHash));
    query.addBindValue(StoredModuleText(snapshot.examName, snapshot.encoding));
    query.addBindValue(SeedBits(snapshot.seed));
    query.addBindValue(static_cast<qint64>(snapshot.startedMs));
    query.addBindValue(static_cast<qint64>(snapshot.questionNumbers.size()));
    query.addBindValue(snapshot.currentQuestion);
    query.addBindValue(snapshot.timeLimit);
    // The same cap as ElapsedWithinLimit, computed here because the row with its time_limit does
    // not exist yet. With a limit of 90, an elapsed time of 5400250 is stored as 90 * 60000 =
    // 5400000; a limit of 0 or less leaves the time uncapped.
    query.addBindValue(static_cast<qint64>(
        snapshot.timeLimit > 0
            ? std::min<std::int64_t>(snapshot.elapsedMs, snapshot.timeLimit * qint64{60000})
            : snapshot.elapsedMs));
    query.addBindValue(snapshot.marked ? 1 : 0);
    query.addBindValue(static_cast<qint64>(snapshot.endedMs));
    query.addBindValue(EncodingName(snapshot.encoding));
    query.addBindValue(snapshot.practice ? 1 : 0);
    query.addBindValue(snapshot.noGoingBack ? 1 : 0);
    query.addBindValue(snapshot.passMark);
    query.addBindValue(QString::fromStdString(snapshot.dealtHash));
    if (!query.exec()) {
        return failed(query.lastError());
    }
    if (!query.prepare(QStringLiteral("INSERT INTO journal_order (journal_id, question_numbers)"
                                      " VALUES (?, ?)"))) {
        return failed(query.lastError());
    }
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

// Updates the exam's row first and the question's row second, in one transaction. The first update
// also serves as the check that an exam is journaled and that both places exist in it, so no
// question row is written for a place outside the exam.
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
    // The range tests sit in the WHERE clause, so a bad place simply matches no row. With 40
    // questions, places 0 to 39 are accepted for both the changed question and the one on screen.
    if (!query.prepare(QStringLiteral("UPDATE journal SET current_question = ?, elapsed_ms = %1"
                                      " WHERE id = ? AND ? BETWEEN 0 AND questions - 1"
                                      " AND ? BETWEEN 0 AND questions - 1")
                           .arg(ElapsedWithinLimit))) {
        return failed(SqlReason(query.lastError()));
    }
    query.addBindValue(currentQuestion);
    // Bound twice because ElapsedWithinLimit contains two placeholders, one for each branch of its
    // CASE.
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(JournalId);
    query.addBindValue(index);
    query.addBindValue(currentQuestion);
    if (!query.exec()) {
        return failed(SqlReason(query.lastError()));
    }
    // No row matched: either nothing is journaled or a place is out of range. The query below
    // finds out which, so that the message can name the real cause.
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
    // The first change of a question inserts its row and later ones overwrite it. A question set
    // back to its start keeps a row of zeros here, which load reads the same as no row.
    if (!query.prepare(QStringLiteral(
            "INSERT INTO journal_question (journal_id, position, selection, result,"
            " marked_selection, flagged, tries) VALUES (?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (journal_id, position)"
            " DO UPDATE SET selection = excluded.selection, result = excluded.result,"
            " marked_selection = excluded.marked_selection, flagged = excluded.flagged,"
            " tries = excluded.tries"))) {
        return failed(SqlReason(query.lastError()));
    }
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
    // No range or count is checked beyond the row's existence, and no question row is touched,
    // which keeps this to a single UPDATE.
    QSqlQuery query(*database);
    if (!query.prepare(QStringLiteral("UPDATE journal SET elapsed_ms = %1 WHERE id = ?")
                           .arg(ElapsedWithinLimit))) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(static_cast<qint64>(elapsedMs));
    query.addBindValue(JournalId);
    if (!query.exec()) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    // An UPDATE that matches nothing is no SQL error, so without this test a missing journal would
    // pass for a successful write.
    if (query.numRowsAffected() != 1) {
        SetError(error, HistoryFailure(database_, QLatin1StringView("written"),
                                       QStringLiteral("it holds no running exam")));
        return false;
    }
    return true;
}

// Turns the journaled exam into a marked one: sets the flag, time and end on its row, then
// replaces all question rows with those of the ended snapshot. The stored question order is not
// rewritten, and only the number of questions is compared, so the caller must pass the same exam
// in the same order.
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
    if (!query.prepare(QStringLiteral("UPDATE journal SET marked = 1, elapsed_ms = %1,"
                                      " ended_ms = ? WHERE id = ? AND questions = ?")
                           .arg(ElapsedWithinLimit))) {
        return failed(SqlReason(query.lastError()));
    }
    query.addBindValue(static_cast<qint64>(ended.elapsedMs));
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
    // Old rows are deleted rather than updated because InsertQuestions skips questions at their
    // start; a row left from an earlier choice would otherwise survive. Flags and tries are
    // replaced too, so the snapshot must carry them to keep them.
    if (!query.exec(QStringLiteral("DELETE FROM journal_question")) ||
        !InsertQuestions(query, ended)) {
        return failed(SqlReason(query.lastError()));
    }
    if (!transaction.commit()) {
        return failed(SqlReason(transaction.lastError()));
    }
    return true;
}

// Reads the exam's row, validates its numbers, prepares every question with its default values and
// then lays the stored question rows over them. A snapshot is returned only when everything was
// read and in range; a single bad value rejects the whole exam.
std::optional<ExamSnapshot> ExamJournal::load(QString* error, QString* damage) const
{
    ClearError(error);
    ClearError(damage);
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
    // Damage is reported twice: the bare finding through damage, and a full message through error.
    // A plain read failure fills only error, which lets the caller tell the two apart.
    const auto damaged = [&](const QString& what) {
        SetError(damage, what);
        return failed(QStringLiteral("its running exam is damaged (%1)").arg(what));
    };
    if (!query.exec(QStringLiteral(
            "SELECT module_path, module_hash, exam_name, seed, started_ms, questions,"
            " current_question, question_numbers, time_limit, elapsed_ms, marked, ended_ms,"
            " encoding, practice, no_going_back, pass_mark, dealt_hash FROM journal"
            " JOIN journal_order ON journal_order.journal_id = journal.id"))) {
        return failed(SqlReason(query.lastError()));
    }
    // next also returns false when reading fails, so the error is looked at first. Only a clean
    // end means that no exam is journaled, and then error stays empty.
    if (!query.next()) {
        if (query.lastError().isValid()) {
            return failed(SqlReason(query.lastError()));
        }
        return std::nullopt;
    }
    // Every number as stored, before it is narrowed to its field.
    struct Stored
    {
        int column;
        qint64 low, high;
        const char* what;
    };
    // The first number is the column's place in the SELECT above, so both must change together.
    // Entries with the full 64-bit range test only that the value is an integer; the narrower
    // ranges ensure that the casts further down lose nothing.
    constexpr Stored Numbers[] = {
        {3, Int64Low, Int64High, "its seed"},
        {4, Int64Low, Int64High, "its start"},
        {5, 1, MaxQuestions, "its number of questions"},
        {6, Int16Low, Int16High, "its question on screen"},
        {8, Int16Low, Int16High, "its time limit"},
        {9, Int64Low, Int64High, "its time taken"},
        {10, 0, 1, "whether it was marked"},
        {11, Int64Low, Int64High, "its end"},
        {13, 0, 1, "whether it is a practice"},
        {14, 0, 1, "whether it allows going back"},
        {15, 0, 100, "its pass mark"},
    };
    // Indexed by the entry's place in Numbers, not by column: number[4] is the time limit, which
    // comes from column 8.
    qint64 number[std::size(Numbers)];
    for (size_t i = 0; i < std::size(Numbers); ++i) {
        const std::optional<qint64> value =
            IntegerIn(query.value(Numbers[i].column), Numbers[i].low, Numbers[i].high);
        if (!value) {
            // Only the first 40 characters are quoted, since a damaged column may hold a text of
            // any length.
            return damaged(QStringLiteral("%1 is %2")
                               .arg(QLatin1StringView(Numbers[i].what),
                                    query.value(Numbers[i].column).toString().left(40)));
        }
        number[i] = *value;
    }
    ExamSnapshot snapshot;
    snapshot.modulePath = query.value(0).toByteArray().toStdString();
    snapshot.moduleHash = query.value(1).toString().toStdString();
    // The encoding has to be known before the exam name, because the name is decoded with it.
    snapshot.encoding = EncodingNamed(query.value(12));
    snapshot.examName = ModuleTextOf(query.value(2), snapshot.encoding);
    snapshot.seed = static_cast<std::uint64_t>(number[0]);
    snapshot.startedMs = number[1];
    const qint64 count = number[2];
    snapshot.currentQuestion = static_cast<std::int16_t>(number[3]);
    const QByteArray order = query.value(7).toByteArray();
    snapshot.timeLimit = static_cast<std::int16_t>(number[4]);
    snapshot.elapsedMs = number[5];
    snapshot.marked = number[6] != 0;
    snapshot.endedMs = number[7];
    snapshot.practice = number[8] != 0;
    snapshot.noGoingBack = number[9] != 0;
    snapshot.passMark = static_cast<std::int16_t>(number[10]);
    snapshot.dealtHash = query.value(16).toString().toStdString();
    // Four bytes are expected for each question, so 40 questions need exactly 160. Past this
    // check, the numbers and the vectors sized by count have the same length.
    if (order.size() != count * static_cast<qint64>(sizeof(std::int32_t))) {
        return damaged(QStringLiteral("the order of its questions does not match their number"));
    }
    snapshot.questionNumbers = NumbersOf(order);
    snapshot.selections.assign(static_cast<size_t>(count), AnswerSlotRow{});
    snapshot.results.assign(static_cast<size_t>(count), 0);
    snapshot.markedSelections.assign(static_cast<size_t>(count), AnswerSlotRow{});
    snapshot.flags.assign(static_cast<size_t>(count), false);
    snapshot.tries.assign(static_cast<size_t>(count), 0);
    bool marksKept = true;

    // Running the query again replaces its result, so everything needed from the exam's row must
    // have been read by now.
    if (!query.exec(
            QStringLiteral("SELECT position, selection, result, marked_selection, flagged, tries"
                           " FROM journal_question"))) {
        return failed(SqlReason(query.lastError()));
    }
    while (query.next()) {
        // The place is used as an index into the vectors below, so one outside 0 to count - 1 has
        // to be refused before any of them is written.
        const std::optional<qint64> position = IntegerIn(query.value(0), 0, count - 1);
        if (!position) {
            return damaged(
                QStringLiteral("it has no question at place %1").arg(query.value(0).toString()));
        }
        const auto place = static_cast<size_t>(*position);
        const std::optional<qint64> selection = IntegerIn(query.value(1), 0, AnySelection);
        const std::optional<qint64> result = IntegerIn(query.value(2), Int16Low, Int16High);
        const bool marked = !query.value(3).isNull();
        // NULL is legitimate here and becomes 0, so that the test below refuses only a value that
        // is present but wrong.
        const std::optional<qint64> markedSelection =
            marked ? IntegerIn(query.value(3), 0, AnySelection) : qint64{0};
        const std::optional<qint64> flagged = IntegerIn(query.value(4), 0, 1);
        const std::optional<qint64> tries = IntegerIn(query.value(5), Int16Low, Int16High);
        if (!selection || !result || !markedSelection || !flagged || !tries) {
            // Places count from 0 but the message counts from 1: place 0 is reported as question
            // 1.
            return damaged(QStringLiteral("the choices or verdict of its question %1 are out of "
                                          "range")
                               .arg(*position + 1));
        }
        snapshot.selections[place] = SelectionOf(*selection);
        snapshot.results[place] = static_cast<std::int16_t>(*result);
        // One row without marked choices is enough to clear this for good. The vector is then
        // emptied after the loop, so the snapshot has marked choices for all questions or for
        // none.
        marksKept = marksKept && marked;
        snapshot.markedSelections[place] = SelectionOf(*markedSelection);
        snapshot.flags[place] = *flagged != 0;
        snapshot.tries[place] = static_cast<std::int16_t>(*tries);
    }
    // The loop also ends when a read fails; without this test a partly read exam would be returned
    // as complete.
    if (query.lastError().isValid()) {
        return failed(SqlReason(query.lastError()));
    }
    if (!marksKept) {
        snapshot.markedSelections.clear();
    }
    return snapshot;
}

// Copies first and ends the journal second, so a failed copy leaves the journal in place. keptAs
// is written only after both steps succeeded.
bool ExamJournal::setAside(QString* keptAs, QString* error)
{
    ClearError(error);
    const std::optional<QSqlDatabase> database = HistoryConnection(database_, error);
    if (!database) {
        return false;
    }
    const QString base = database_.path() + QStringLiteral(".journal-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = base;
    // VACUUM INTO refuses a target file that already has content, so a second copy within the same
    // second gets the suffix -2, the next -3, and so on.
    for (int copy = 2; QFileInfo::exists(aside); ++copy) {
        aside = base + QStringLiteral("-%1").arg(copy);
    }
    QSqlQuery query(*database);
    // The whole file as it is, so that the journal is seen beside what it refers to.
    if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    query.addBindValue(aside);
    if (!query.exec() || !End(query)) {
        SetError(error, WriteFailure(database_, query.lastError()));
        return false;
    }
    *keptAs = aside;
    return true;
}

// Succeeds as well when nothing is journaled, since deleting no rows is not an error.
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

// Runs on the caller's query, so a failure is read from that query's lastError. Inside a
// transaction, as in begin, the deletion takes effect with the commit; discard and setAside start
// none, so there it commits on its own. No id is needed because at most one exam is journaled.
bool ExamJournal::End(QSqlQuery& query)
{
    // Its order and questions go with it.
    return query.exec(QStringLiteral("DELETE FROM journal"));
}
