#include "history/HistoryDatabase.h"

#include "history/AttemptRows.h"
#include "history/HistorySql.h"
#include "history/MemoryRows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <sys/stat.h>

namespace {

// The file's schema, version 1: the attempts, each question as it was shown (in its place) and
// each answer in its slot; and the running exam, at most one, whose question order is one BLOB
// of little-endian 32-bit file question numbers and whose questions get a row once they change.
constexpr QLatin1StringView ToVersion1[] = {
    QLatin1StringView("CREATE TABLE attempt ("
                      " id INTEGER PRIMARY KEY,"
                      " module_path BLOB NOT NULL,"
                      " exam_name TEXT NOT NULL,"
                      " module_hash TEXT NOT NULL,"
                      " started_ms INTEGER NOT NULL,"
                      " ended_ms INTEGER NOT NULL,"
                      " questions INTEGER NOT NULL,"
                      " correct INTEGER NOT NULL,"
                      " percent INTEGER NOT NULL,"
                      " score_text TEXT NOT NULL,"
                      " percent_text TEXT NOT NULL)"),
    QLatin1StringView("CREATE INDEX attempt_newest ON attempt (ended_ms DESC, id DESC)"),
    QLatin1StringView(
        "CREATE INDEX attempt_of_exam ON attempt (exam_name, ended_ms DESC, id DESC)"),
    QLatin1StringView("CREATE TABLE attempt_question ("
                      " attempt_id INTEGER NOT NULL REFERENCES attempt (id) ON DELETE CASCADE,"
                      " position INTEGER NOT NULL,"
                      " file_question INTEGER NOT NULL,"
                      " answered_right INTEGER NOT NULL,"
                      " text TEXT NOT NULL,"
                      " mode TEXT NOT NULL,"
                      " exhibit TEXT NOT NULL,"
                      " explanation TEXT NOT NULL,"
                      " author TEXT NOT NULL,"
                      " comment TEXT NOT NULL,"
                      " PRIMARY KEY (attempt_id, position))"),
    // Covers the tally of an exam's verdicts, which then never reads the texts.
    QLatin1StringView("CREATE INDEX attempt_question_verdict"
                      " ON attempt_question (attempt_id, file_question, answered_right, position)"),
    QLatin1StringView("CREATE TABLE attempt_answer ("
                      " attempt_id INTEGER NOT NULL,"
                      " position INTEGER NOT NULL,"
                      " slot INTEGER NOT NULL,"
                      " text TEXT NOT NULL,"
                      " correct INTEGER NOT NULL,"
                      " chosen INTEGER NOT NULL,"
                      " PRIMARY KEY (attempt_id, position, slot),"
                      " FOREIGN KEY (attempt_id, position)"
                      "  REFERENCES attempt_question (attempt_id, position) ON DELETE CASCADE)"
                      " WITHOUT ROWID"),
    QLatin1StringView("CREATE TABLE journal ("
                      " id INTEGER PRIMARY KEY CHECK (id = 1),"
                      " module_path BLOB NOT NULL,"
                      " module_hash TEXT NOT NULL,"
                      " exam_name TEXT NOT NULL,"
                      " seed INTEGER NOT NULL,"
                      " started_ms INTEGER NOT NULL,"
                      " questions INTEGER NOT NULL,"
                      " current_question INTEGER NOT NULL)"),
    // Apart from the journal's row, so that updating the question on screen never rewrites it.
    QLatin1StringView("CREATE TABLE journal_order ("
                      " journal_id INTEGER PRIMARY KEY REFERENCES journal (id) ON DELETE CASCADE,"
                      " question_numbers BLOB NOT NULL)"),
    QLatin1StringView("CREATE TABLE journal_question ("
                      " journal_id INTEGER NOT NULL REFERENCES journal (id) ON DELETE CASCADE,"
                      " position INTEGER NOT NULL,"
                      " selection INTEGER NOT NULL,"
                      " result INTEGER NOT NULL,"
                      " PRIMARY KEY (journal_id, position))"
                      " WITHOUT ROWID"),
};

// Version 2: timed exams. An attempt keeps its limit and the time it took on the exam's own
// clock (for older attempts, from start to end); the running exam, its limit and elapsed time.
constexpr QLatin1StringView ToVersion2[] = {
    QLatin1StringView("ALTER TABLE attempt ADD COLUMN time_limit INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE attempt ADD COLUMN time_taken_ms INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("UPDATE attempt SET time_taken_ms = ended_ms - started_ms"),
    QLatin1StringView("ALTER TABLE journal ADD COLUMN time_limit INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal ADD COLUMN elapsed_ms INTEGER NOT NULL DEFAULT 0"),
};

// Version 3: marked choices. A question of an attempt says whether its choices changed after
// its last marking (never, for older attempts); the running exam is marked before its attempt is
// kept, with its end; each of its questions keeps the choices its verdict was given for (NULL in
// an older journal, which never kept them).
constexpr QLatin1StringView ToVersion3[] = {
    QLatin1StringView("ALTER TABLE attempt_question"
                      " ADD COLUMN later_choices_not_counted INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal ADD COLUMN marked INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal ADD COLUMN ended_ms INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal_question ADD COLUMN marked_selection INTEGER"),
};

// Version 4: modules that teach, in any encoding. An attempt keeps its texts' encoding and the
// module's pass mark, each question its topic, explanation text and exhibit description; the
// running exam, its encoding. Older files hold only windows-1252 texts.
constexpr QLatin1StringView ToVersion4[] = {
    QLatin1StringView(
        "ALTER TABLE attempt ADD COLUMN encoding TEXT NOT NULL DEFAULT 'windows-1252'"),
    QLatin1StringView("ALTER TABLE attempt ADD COLUMN pass_mark INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE attempt_question ADD COLUMN topic TEXT NOT NULL DEFAULT ''"),
    QLatin1StringView(
        "ALTER TABLE attempt_question ADD COLUMN explanation_text TEXT NOT NULL DEFAULT ''"),
    QLatin1StringView(
        "ALTER TABLE attempt_question ADD COLUMN exhibit_description TEXT NOT NULL DEFAULT ''"),
    QLatin1StringView(
        "ALTER TABLE journal ADD COLUMN encoding TEXT NOT NULL DEFAULT 'windows-1252'"),
};

// Version 5: questions known by their content. Each distinct question is kept once, by its key,
// with its answers; an attempt's question rows say only which question stood in each place, its
// choices as marked (bit k for slot k) and verdict, and whether the page showed it. Per exam and
// question, the times shown and missed and the newest miss are counted as attempts come and go.
// The old rows are rewritten by ConvertToKeys between these statements and Version5Cleared.
constexpr QLatin1StringView ToVersion5[] = {
    QLatin1StringView("ALTER TABLE attempt_question RENAME TO attempt_question_v4"),
    QLatin1StringView("DROP INDEX attempt_question_verdict"),
    QLatin1StringView("CREATE TABLE question ("
                      " id INTEGER PRIMARY KEY,"
                      " key TEXT NOT NULL UNIQUE,"
                      " encoding TEXT NOT NULL,"
                      " text TEXT NOT NULL,"
                      " mode TEXT NOT NULL,"
                      " exhibit TEXT NOT NULL,"
                      " explanation TEXT NOT NULL,"
                      " author TEXT NOT NULL,"
                      " comment TEXT NOT NULL,"
                      " topic TEXT NOT NULL,"
                      " explanation_text TEXT NOT NULL,"
                      " exhibit_description TEXT NOT NULL)"),
    QLatin1StringView("CREATE TABLE question_answer ("
                      " question_id INTEGER NOT NULL REFERENCES question (id) ON DELETE CASCADE,"
                      " slot INTEGER NOT NULL,"
                      " text TEXT NOT NULL,"
                      " correct INTEGER NOT NULL,"
                      " PRIMARY KEY (question_id, slot))"
                      " WITHOUT ROWID"),
    QLatin1StringView("CREATE TABLE attempt_question ("
                      " attempt_id INTEGER NOT NULL REFERENCES attempt (id) ON DELETE CASCADE,"
                      " position INTEGER NOT NULL,"
                      " question_id INTEGER NOT NULL REFERENCES question (id),"
                      " file_question INTEGER NOT NULL,"
                      " answered_right INTEGER NOT NULL,"
                      " chosen INTEGER NOT NULL,"
                      " later_choices_not_counted INTEGER NOT NULL,"
                      " shown INTEGER NOT NULL,"
                      " PRIMARY KEY (attempt_id, position))"
                      " WITHOUT ROWID"),
    // Finds a question's attempts: whether it is still held, and its newest miss.
    QLatin1StringView("CREATE INDEX attempt_question_of_question"
                      " ON attempt_question (question_id, answered_right, attempt_id)"),
    QLatin1StringView("CREATE TABLE question_tally ("
                      " exam_name TEXT NOT NULL,"
                      " question_id INTEGER NOT NULL,"
                      " shown INTEGER NOT NULL,"
                      " missed INTEGER NOT NULL,"
                      " last_missed_attempt INTEGER,"
                      " last_missed_position INTEGER,"
                      " last_missed_ended_ms INTEGER,"
                      " last_missed_file_question INTEGER,"
                      " PRIMARY KEY (exam_name, question_id))"
                      " WITHOUT ROWID"),
    // The exam's most missed questions in the order listed, without reading the others.
    QLatin1StringView("CREATE INDEX question_tally_most_missed ON question_tally"
                      " (exam_name, missed DESC, shown, last_missed_file_question)"
                      " WHERE missed > 0"),
};
constexpr QLatin1StringView Version5Cleared[] = {
    QLatin1StringView("DROP TABLE attempt_answer"),
    QLatin1StringView("DROP TABLE attempt_question_v4"),
};

// The mode of the running exam and of each attempt, and their questions' flags and practice
// tries.
constexpr QLatin1StringView ToPracticeAndFlags[] = {
    QLatin1StringView("ALTER TABLE journal ADD COLUMN practice INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal ADD COLUMN no_going_back INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal_question ADD COLUMN flagged INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE journal_question ADD COLUMN tries INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE attempt ADD COLUMN practice INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE attempt_question ADD COLUMN flagged INTEGER NOT NULL DEFAULT 0"),
    QLatin1StringView("ALTER TABLE attempt_question ADD COLUMN tries INTEGER NOT NULL DEFAULT 0"),
};

// Spaced practice. Each question's memory after the reviews so far, by MemoryKey, which each
// question row names: filled, and the stored attempts replayed as reviews, by ReplayReviews after
// these statements.
constexpr QLatin1StringView ToMemories[] = {
    QLatin1StringView("ALTER TABLE question ADD COLUMN memory_key TEXT NOT NULL DEFAULT ''"),
    QLatin1StringView("CREATE TABLE question_memory ("
                      " key TEXT PRIMARY KEY,"
                      " stability REAL NOT NULL,"
                      " difficulty REAL NOT NULL,"
                      " last_review_ms INTEGER NOT NULL,"
                      " reviews INTEGER NOT NULL)"
                      " WITHOUT ROWID"),
    // Finds whether another question row shares a memory that is about to be freed.
    QLatin1StringView("CREATE INDEX question_of_memory ON question (memory_key)"),
};

// The running exam keeps the pass mark chosen for it; an older journal's exam had none.
constexpr QLatin1StringView JournalPassMark[] = {
    QLatin1StringView("ALTER TABLE journal ADD COLUMN pass_mark INTEGER NOT NULL DEFAULT 0"),
};

// The running exam keeps a hash of the answers as they were dealt, so that a seed changed in the
// file never resumes an exam whose choices sit on other answers.
constexpr QLatin1StringView JournalDealtHash[] = {
    QLatin1StringView("ALTER TABLE journal ADD COLUMN dealt_hash TEXT NOT NULL DEFAULT ''"),
};

// Step n brings a file from schema version n to n + 1. Steps are only ever added: a file of any
// older version is brought up to date by the steps after its own.
constexpr std::span<const QLatin1StringView> SchemaSteps[] = {
    ToVersion1,         ToVersion2,      ToVersion3, ToVersion4,       ToVersion5,
    ToPracticeAndFlags, JournalPassMark, ToMemories, JournalDealtHash,
};
constexpr int KeyedVersion = 5;
constexpr int MemoryVersion = 8;

// Older attempts said nothing of which questions the page showed: one answered right, or with a
// choice, was.
bool ConvertToKeys(const QSqlDatabase& database, QSqlError* failure)
{
    QSqlQuery attempts(database);
    attempts.setForwardOnly(true);
    QSqlQuery questions(database);
    questions.setForwardOnly(true);
    QSqlQuery answers(database);
    answers.setForwardOnly(true);
    if (!attempts.exec(QStringLiteral("SELECT id, encoding FROM attempt"
                                      " ORDER BY ended_ms, id")) ||
        !questions.prepare(QStringLiteral(
            "SELECT file_question, answered_right, later_choices_not_counted, text, mode,"
            " exhibit, explanation, author, comment, topic, explanation_text,"
            " exhibit_description FROM attempt_question_v4 WHERE attempt_id = ?"
            " ORDER BY position")) ||
        !answers.prepare(QStringLiteral("SELECT position, text, correct, chosen"
                                        " FROM attempt_answer WHERE attempt_id = ?"
                                        " ORDER BY position, slot"))) {
        *failure = attempts.lastError().isValid()    ? attempts.lastError()
                   : questions.lastError().isValid() ? questions.lastError()
                                                     : answers.lastError();
        return false;
    }
    while (attempts.next()) {
        const qint64 id = attempts.value(0).toLongLong();
        const TextEncoding encoding = EncodingNamed(attempts.value(1));
        std::vector<AttemptQuestion> kept;
        questions.bindValue(0, id);
        if (!questions.exec()) {
            *failure = questions.lastError();
            return false;
        }
        while (questions.next()) {
            AttemptQuestion& question = kept.emplace_back();
            question.fileQuestion = questions.value(0).toInt();
            question.right = questions.value(1).toInt() != 0;
            question.laterChoicesNotCounted = questions.value(2).toInt() != 0;
            std::string* const texts[] = {&question.text,
                                          &question.mode,
                                          &question.exhibit,
                                          &question.explanation,
                                          &question.author,
                                          &question.comment,
                                          &question.topic,
                                          &question.explanationText,
                                          &question.exhibitDescription};
            for (size_t i = 0; i < std::size(texts); ++i) {
                *texts[i] = ModuleTextOf(questions.value(static_cast<int>(3 + i)), encoding);
            }
        }
        answers.bindValue(0, id);
        if (!answers.exec()) {
            *failure = answers.lastError();
            return false;
        }
        while (answers.next()) {
            const qint64 position = answers.value(0).toLongLong();
            if (position < 0 || position >= static_cast<qint64>(kept.size())) {
                continue;
            }
            kept[static_cast<size_t>(position)].answers.push_back(
                {ModuleTextOf(answers.value(1), encoding), answers.value(2).toInt() != 0,
                 answers.value(3).toInt() != 0});
        }
        for (AttemptQuestion& question : kept) {
            question.key = QuestionKey(question);
            question.shown = question.right || question.laterChoicesNotCounted ||
                             std::any_of(question.answers.begin(), question.answers.end(),
                                         [](const AttemptAnswer& answer) { return answer.chosen; });
        }
        if (!WriteAttemptQuestions(database, id, encoding, kept, failure,
                                   AttemptColumns::WithoutReviewMarks)) {
            return false;
        }
    }
    if (attempts.lastError().isValid()) {
        *failure = attempts.lastError();
        return false;
    }
    return true;
}

// Takes the step from `version` to version + 1, within the caller's transaction.
bool TakeStep(const QSqlDatabase& database, int version, QSqlError* failure)
{
    QSqlQuery query(database);
    for (const QLatin1StringView statement : SchemaSteps[version]) {
        if (!query.exec(QString(statement))) {
            *failure = query.lastError();
            return false;
        }
    }
    if (version + 1 == KeyedVersion) {
        if (!ConvertToKeys(database, failure)) {
            return false;
        }
        for (const QLatin1StringView statement : Version5Cleared) {
            if (!query.exec(QString(statement))) {
                *failure = query.lastError();
                return false;
            }
        }
    }
    if (version + 1 == MemoryVersion && !ReplayReviews(database, failure)) {
        return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1))) {
        *failure = query.lastError();
        return false;
    }
    return true;
}

// Every table with its columns and every index with its keys, in one order: what the steps
// made, whatever the spacing of the statements that made them.
QStringList SchemaOf(const QSqlDatabase& database, QSqlError* failure)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    QStringList schema;
    if (!query.exec(QStringLiteral(
            "SELECT m.type || ' ' || m.name || ' ON ' || m.tbl_name || ' (' || CASE m.type"
            " WHEN 'table' THEN (SELECT group_concat(c.name || ' ' || c.type || ' ' || "
            "c.\"notnull\""
            " || ' ' || IFNULL(c.dflt_value, '') || ' ' || c.pk, ', ')"
            " FROM pragma_table_xinfo(m.name) AS c)"
            " ELSE (SELECT group_concat(IFNULL(i.name, '') || ' ' || i.\"desc\" || ' ' || i.key,"
            " ', ') FROM pragma_index_xinfo(m.name) AS i) END || ')'"
            " FROM sqlite_schema AS m WHERE m.name NOT LIKE 'sqlite!_%' ESCAPE '!'"
            " ORDER BY m.type, m.name"))) {
        *failure = query.lastError();
        return {};
    }
    while (query.next()) {
        schema.append(query.value(0).toString());
    }
    if (query.lastError().isValid()) {
        *failure = query.lastError();
    }
    return schema;
}

QString NewConnectionName()
{
    static std::atomic<int> made{0};
    return QStringLiteral("history-%1").arg(++made);
}

// The schema a file of `version` has, made once per version in memory by the very steps that
// make the files; nothing when it could not be made.
const std::optional<QStringList>& SchemaOfVersion(int version)
{
    static std::mutex making;
    static std::map<int, std::optional<QStringList>> schemas;
    const std::lock_guard<std::mutex> lock(making);
    if (const auto found = schemas.find(version); found != schemas.end()) {
        return found->second;
    }
    std::optional<QStringList> schema;
    const QString name = NewConnectionName();
    {
        QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        memory.setDatabaseName(QStringLiteral(":memory:"));
        QSqlError failure;
        bool made = memory.open();
        for (int step = 0; made && step < version; ++step) {
            made = TakeStep(memory, step, &failure);
        }
        if (made) {
            schema = SchemaOf(memory, &failure);
        }
        if (failure.isValid()) {
            schema.reset();
        }
        memory.close();
    }
    QSqlDatabase::removeDatabase(name);
    return schemas.emplace(version, std::move(schema)).first->second;
}

// SQLite's primary result codes for a file that is no database, and for a damaged one; and for
// a file it could not open or write, whatever the reason.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCannotOpen = 14;

int PrimaryCode(const QSqlError& failure)
{
    return failure.nativeErrorCode().toInt() & 0xff;
}

bool IsDamage(const QSqlError& failure)
{
    const int code = PrimaryCode(failure);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

bool IsRefusal(const QSqlError& failure)
{
    const int code = PrimaryCode(failure);
    return code == SqliteReadOnly || code == SqliteCannotOpen;
}

// Waiting this long for another program's write beats failing at once.
constexpr int BusyTimeoutMs = 5000;

// The nearest part of the folder's path that exists is a file, or a folder that takes no new
// entries.
QString WhyNoFolder(const QString& folder)
{
    QFileInfo part(folder);
    while (!part.exists() && !part.isRoot()) {
        part = QFileInfo(part.absolutePath());
    }
    if (!part.isDir()) {
        return QStringLiteral("%1 is a file, not a folder").arg(part.absoluteFilePath());
    }
    return QStringLiteral("the folder %1 is read-only").arg(part.absoluteFilePath());
}

// SQLite says only "unable to open database file" or "attempt to write a readonly database"; the
// file system tells why. Even to read a file of WAL journal, SQLite makes its side files beside
// it, so a folder that takes no new files keeps an existing history shut too.
QString WhyNotOpened(const QString& path, const QSqlError& failure)
{
    const QFileInfo file(path);
    if (file.isDir()) {
        return QStringLiteral("it is a folder");
    }
    if (!QFileInfo(file.absolutePath()).isWritable()) {
        return QStringLiteral("the folder %1 is read-only").arg(file.absolutePath());
    }
    return SqlReason(failure);
}

} // namespace

QString HistoryDatabase::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/history.sqlite");
}

int HistoryDatabase::SchemaVersion()
{
    return static_cast<int>(std::size(SchemaSteps));
}

HistoryDatabase::HistoryDatabase(QString path)
    : path_(std::move(path)), connection_(NewConnectionName())
{
}

HistoryDatabase::~HistoryDatabase()
{
    closeConnection();
}

bool HistoryDatabase::isOpen() const
{
    return open_;
}

bool HistoryDatabase::open(QString* error)
{
    if (open_) {
        return true;
    }
    setAside_.clear();
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        SetError(error, HistoryFailure(*this, QLatin1StringView("created"), WhyNoFolder(folder)));
        return false;
    }
    QString reason;
    Attached attached = attach(&reason);
    if (attached == Attached::Damaged) {
        const QString damage = reason;
        closeConnection();
        if (!putAside(&reason)) {
            SetError(error, reason);
            return false;
        }
        attached = attach(&reason);
        if (attached == Attached::Ready) {
            SetError(error, QStringLiteral("The history file %1 was damaged (%2). It has been kept "
                                           "as %3, and a new, empty history has been started.")
                                .arg(path_, damage, setAside_));
        } else if (attached == Attached::Damaged) {
            reason = HistoryFailure(*this, QLatin1StringView("opened"), reason);
        }
    }
    if (attached != Attached::Ready) {
        closeConnection();
        SetError(error, reason);
        return false;
    }
    open_ = true;
    return true;
}

// A file that exists is first looked at through a read-only connection, which cannot change it
// even in closing: a file from a newer version stays exactly as it is, and a damaged one keeps
// what its journal holds. On Damaged, *reason is the damage alone; otherwise a whole sentence.
HistoryDatabase::Attached HistoryDatabase::attach(QString* reason)
{
    if (QFileInfo(path_).size() > 0) {
        const Attached checked = connect(Access::ReadOnly, reason);
        closeConnection();
        if (checked != Attached::Ready) {
            return checked;
        }
    }
    return connect(Access::ReadWrite, reason);
}

HistoryDatabase::Attached HistoryDatabase::connect(Access access, QString* reason)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!database.isValid()) {
        *reason = HistoryFailure(*this, QLatin1StringView("opened"),
                                 QStringLiteral("Qt's SQLite driver is not installed"));
        return Attached::Failed;
    }
    database.setDatabaseName(path_);
    if (access == Access::ReadOnly) {
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!database.open()) {
        *reason = HistoryFailure(*this, QLatin1StringView("opened"),
                                 WhyNotOpened(path_, database.lastError()));
        return Attached::Failed;
    }
    QSqlQuery query(database);
    const auto failed = [&](QLatin1StringView done) {
        if (IsDamage(query.lastError())) {
            *reason = SqlReason(query.lastError());
            return Attached::Damaged;
        }
        // The side files are made at the first read, once open() has succeeded.
        if (IsRefusal(query.lastError())) {
            *reason = HistoryFailure(*this, QLatin1StringView("opened"),
                                     WhyNotOpened(path_, query.lastError()));
            return Attached::Failed;
        }
        *reason = HistoryFailure(*this, done, SqlReason(query.lastError()));
        return Attached::Failed;
    };
    const QLatin1StringView read("read");
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs))) {
        return failed(read);
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return failed(read);
    }
    const int version = query.value(0).toInt();
    if (version > SchemaVersion()) {
        *reason = newerVersion(version);
        return Attached::Failed;
    }
    if (version < 0) {
        *reason = QStringLiteral("its history version %1 is none there ever was").arg(version);
        return Attached::Damaged;
    }
    if (access == Access::ReadOnly) {
        QSqlError failure;
        const QStringList schema = SchemaOf(database, &failure);
        if (failure.isValid()) {
            query.finish();
            return IsDamage(failure) ? (*reason = SqlReason(failure), Attached::Damaged)
                                     : (*reason = HistoryFailure(*this, read, SqlReason(failure)),
                                        Attached::Failed);
        }
        const std::optional<QStringList>& expected = SchemaOfVersion(version);
        if (expected && schema != *expected) {
            *reason = QStringLiteral("its tables are not those of history version %1").arg(version);
            return Attached::Damaged;
        }
        // The full check compares every index with its table too, which a large file takes a
        // while for: it runs whenever the file changed since it was last closed cleanly.
        const QString check = closedCleanly() ? QStringLiteral("PRAGMA quick_check")
                                              : QStringLiteral("PRAGMA integrity_check");
        if (!query.exec(check) || !query.next()) {
            return failed(read);
        }
        const QString verdict = query.value(0).toString();
        if (verdict != QStringLiteral("ok")) {
            // The first finding, not the line that names the schema it was found in.
            QString finding = verdict;
            for (const QString& line : verdict.split(u'\n')) {
                if (!line.startsWith(QLatin1StringView("***"))) {
                    finding = line;
                    break;
                }
            }
            *reason = QStringLiteral("it fails SQLite's check: %1").arg(finding);
            return Attached::Damaged;
        }
        return Attached::Ready;
    }
    // Before any table: the pages an attempt deleted frees can be given back (incremental_vacuum).
    if (version == 0 && !query.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"))) {
        return failed(QLatin1StringView("written"));
    }
    // A commit survives the program being killed; a power cut may lose the last one, never the
    // file.
    for (const QString& setting : {QStringLiteral("PRAGMA journal_mode = WAL"),
                                   QStringLiteral("PRAGMA synchronous = NORMAL"),
                                   QStringLiteral("PRAGMA foreign_keys = ON")}) {
        if (!query.exec(setting)) {
            return failed(QLatin1StringView("written"));
        }
    }
    query.finish();
    return migrate(version, reason) ? Attached::Ready : Attached::Failed;
}

QString HistoryDatabase::newerVersion(int version) const
{
    return HistoryFailure(*this, QLatin1StringView("opened"),
                          QStringLiteral("it was written by a newer version of the program "
                                         "(history version %1; this one knows up to %2)")
                              .arg(version)
                              .arg(SchemaVersion()));
}

bool HistoryDatabase::migrate(int from, QString* reason)
{
    const QSqlDatabase database = QSqlDatabase::database(connection_, false);
    int version = from;
    while (version < SchemaVersion()) {
        WriteTransaction transaction(database);
        QSqlQuery query(database);
        if (!transaction.begin()) {
            *reason = WriteFailure(*this, transaction.lastError());
            return false;
        }
        // Another copy of the program may have taken the step while this one waited.
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            *reason = ReadFailure(*this, query.lastError());
            return false;
        }
        const int now = query.value(0).toInt();
        query.finish();
        if (now > SchemaVersion()) {
            *reason = newerVersion(now);
            return false;
        }
        if (now < version) {
            *reason = HistoryFailure(*this, QLatin1StringView("opened"),
                                     QStringLiteral("another program set its history version "
                                                    "back to %1")
                                         .arg(now));
            return false;
        }
        if (now != version) {
            version = now;
            continue;
        }
        QSqlError failure;
        if (!TakeStep(database, version, &failure)) {
            *reason = WriteFailure(*this, failure);
            return false;
        }
        if (!transaction.commit()) {
            *reason = WriteFailure(*this, transaction.lastError());
            return false;
        }
        ++version;
    }
    // A file made before deleting gave space back is rewritten once, in pages that can be.
    if (from > 0 && from < KeyedVersion) {
        QSqlQuery query(database);
        if (!query.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL")) ||
            !query.exec(QStringLiteral("VACUUM"))) {
            *reason = WriteFailure(*this, query.lastError());
            return false;
        }
    }
    return true;
}

// Renamed with the date and time, never deleted: what it still holds may be saved by hand. Its
// side files go with it, so that SQLite finds them beside it, and never replays its journal
// into the new file.
bool HistoryDatabase::putAside(QString* reason)
{
    const QString base = path_ + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = base;
    for (int copy = 2; QFileInfo::exists(aside); ++copy) {
        aside = base + QStringLiteral("-%1").arg(copy);
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(path_ + suffix);
        if ((suffix.isEmpty() || file.exists()) && !file.rename(aside + suffix)) {
            *reason =
                HistoryFailure(*this, QLatin1StringView("put aside"),
                               QStringLiteral("it is damaged, and renaming %1 to %2 failed: %3")
                                   .arg(file.fileName(), aside + suffix, file.errorString()));
            return false;
        }
    }
    QFile::remove(cleanStampPath());
    setAside_ = aside;
    return true;
}

QString HistoryDatabase::cleanStampPath() const
{
    return path_ + QStringLiteral("-clean");
}

// The file's size and time of change, which any write changes.
QByteArray HistoryDatabase::fileStamp() const
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0) {
        return {};
    }
    return QByteArray::number(static_cast<qint64>(info.st_size)) + ' ' +
           QByteArray::number(static_cast<qint64>(info.st_mtim.tv_sec)) + ' ' +
           QByteArray::number(static_cast<qint64>(info.st_mtim.tv_nsec));
}

bool HistoryDatabase::closedCleanly() const
{
    QFile stamp(cleanStampPath());
    if (QFileInfo(path_ + QStringLiteral("-wal")).size() > 0 || !stamp.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray now = fileStamp();
    return !now.isEmpty() && stamp.read(64) == now;
}

void HistoryDatabase::closeConnection()
{
    const bool wasOpen = open_;
    open_ = false;
    if (!QSqlDatabase::contains(connection_)) {
        return;
    }
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
    // Only a file this connection left whole is spared the full check at the next open; a
    // stamp that cannot be written costs that check, nothing more.
    if (wasOpen) {
        QFile stamp(cleanStampPath());
        if (stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            stamp.write(fileStamp());
        }
    }
}
