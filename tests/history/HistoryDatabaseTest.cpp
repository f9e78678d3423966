/*
 * Opens history files in many states: absent, current, older, newer, damaged, or in a place where
 * none can be made. Each test prepares a file in a temporary folder, through a HistoryDatabase
 * closed at the end of a block, as raw bytes or from an SQL script, and then opens it with a fresh
 * object. It judges open's answer, the error text, the path a damaged file was set aside under
 * and, for older files, what HistoryStore and ExamJournal read. The preparing object has to be
 * gone before the file's bytes are read or changed, since SQLite copies its write-ahead log into
 * the main file when the last connection closes.
 */
#include "history/HistoryDatabase.h"

#include "history/ExamJournal.h"
#include "history/HistoryStore.h"
#include "tests/history/HistoryFiles.h"
#include "tests/support/GuiTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Asks on the database's own connection, because settings such as synchronous and foreign_keys
// belong to a connection and another one would tell its own. A failure gives an invalid value,
// which reads as 0 or as an empty text.
QVariant Pragma(const HistoryDatabase& database, const QString& name)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    if (!query.exec(QStringLiteral("PRAGMA ") + name) || !query.next()) {
        return {};
    }
    return query.value(0);
}

// A failed ASSERT leaves only this function: the test is marked as failed, but its caller goes on
// with the next line.
void Exec(const HistoryDatabase& database, const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
}

class HistoryDatabaseTest : public ::testing::Test
{
protected:
    // Only puts the path together; neither the file nor its folders are made.
    QString pathIn(const QString& relative) const { return folder.filePath(relative); }

    // A real history of many pages, closed.
    QByteArray realDatabase()
    {
        // In a folder of its own, so that nothing of it lies beside the file a test opens.
        const QString scratch = pathIn(QStringLiteral("scratch/history.sqlite"));
        {
            HistoryDatabase database(scratch);
            // EXPECT, since ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(database.open(nullptr));
            Exec(database, QStringLiteral("CREATE TABLE filler (bytes BLOB)"));
            // Counts i from 1 to 400 and stores 1000 random bytes for each, so the file exceeds
            // 400000 bytes and has many pages to damage.
            Exec(database, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                                          " FROM n WHERE i < 400)"
                                          " INSERT INTO filler SELECT randomblob(1000) FROM n"));
        }
        // Read after the block has closed the connection, when the rows are in the main file and
        // no longer only in its log.
        return FileBytes(scratch);
    }

    QTemporaryDir folder;
};

TEST_F(HistoryDatabaseTest, ANewFileIsMadeWithItsFoldersAndTheSchema)
{
    const QString path = pathIn(QStringLiteral("a/b/history.sqlite"));
    HistoryDatabase database(path);
    // An open with nothing to tell leaves the caller's text alone, so the text by itself is no
    // sign of failure.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(error, QStringLiteral("stale")); // nothing to tell
    EXPECT_TRUE(database.isOpen());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(database.setAsidePath().isEmpty());
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());
    EXPECT_EQ(Pragma(database, QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
    // With a write-ahead log, NORMAL keeps commits through a crash of the program; a power cut may
    // lose the last ones but does not damage the file.
    EXPECT_EQ(Pragma(database, QStringLiteral("synchronous")).toInt(), 1); // NORMAL
    // SQLite normally leaves foreign keys off on a new connection, so each open has to turn them
    // on.
    EXPECT_EQ(Pragma(database, QStringLiteral("foreign_keys")).toInt(), 1);
    // Opening what is already open succeeds again.
    EXPECT_TRUE(database.open(&error));
}

// The row put in by the first object must still be there for the second: a file of the current
// version keeps its tables and is not started anew.
TEST_F(HistoryDatabaseTest, AFileOfThisVersionIsOpenedAsItIs)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    {
        HistoryDatabase first(path);
        ASSERT_TRUE(first.open(nullptr));
        Exec(first, QStringLiteral("INSERT INTO journal (id, module_path, module_hash, exam_name,"
                                   " seed, started_ms, questions, current_question)"
                                   " VALUES (1, x'', '', '', 0, 0, 1, 0)"));
    }
    HistoryDatabase again(path);
    ASSERT_TRUE(again.open(nullptr));
    QSqlQuery query(QSqlDatabase::database(again.connectionName(), false));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM journal")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

// Qt replaces a connection when another is added under the same name, so two objects on one file
// need two names, or the second would take the first one's connection away.
TEST_F(HistoryDatabaseTest, EachObjectHasItsOwnConnectionUntilItIsDestroyed)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    HistoryDatabase kept(path);
    auto other = std::make_unique<HistoryDatabase>(path);
    ASSERT_NE(kept.connectionName(), other->connectionName());
    ASSERT_TRUE(kept.open(nullptr));
    ASSERT_TRUE(other->open(nullptr));
    // Copied first, since the object that holds the name is gone after the reset.
    const QString name = other->connectionName();
    other.reset();
    EXPECT_FALSE(QSqlDatabase::contains(name));
    // The object that is left must still be able to query after the other one has removed its
    // connection.
    EXPECT_EQ(Pragma(kept, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());
}

TEST_F(HistoryDatabaseTest, AFileThatCannotBeMadeIsNamedWithTheReason)
{
    // Each case's function prepares the folder it is given and returns the path to open. The
    // reason is the text the message has to end with.
    const struct
    {
        const char* name;
        std::function<QString(const QTemporaryDir&)> path;
        const char* reason;
    } cases[] = {
        {"its folder's path runs through a file",
         [](const QTemporaryDir& folder) {
             // A file stands where a folder is needed, so the path to the history cannot be made
             // below it.
             WriteFileBytes(folder.filePath(QStringLiteral("plain")), "not a folder");
             return folder.filePath(QStringLiteral("plain/sub/history.sqlite"));
         },
         "plain is a file, not a folder."},
        {"a folder stands in its place",
         [](const QTemporaryDir& folder) {
             QDir(folder.path()).mkpath(QStringLiteral("history.sqlite"));
             return folder.filePath(QStringLiteral("history.sqlite"));
         },
         "cannot be opened: it is a folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that what one prepared does not meet the next.
        const QTemporaryDir folder;
        const QString path = c.path(folder);
        HistoryDatabase database(path);
        QString error;
        EXPECT_FALSE(database.open(&error));
        EXPECT_FALSE(database.isOpen());
        // The space after the path makes sure that the whole path is named and not just the
        // beginning of a longer one.
        EXPECT_TRUE(error.startsWith(QStringLiteral("The history file ") + path + u' '))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QString::fromLatin1(c.reason))) << error.toStdString();
    }
}

// Permission bits do not stop root, and nothing else makes a folder read-only to root.
TEST_F(HistoryDatabaseTest, AReadOnlyFolderIsNamed)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const QString readOnly = pathIn(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // The owner may list and enter the folder but make nothing in it.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString path = readOnly + QStringLiteral("/history.sqlite");
    HistoryDatabase database(path);
    QString error;
    EXPECT_FALSE(database.open(&error));
    EXPECT_EQ(error, QStringLiteral("The history file %1 cannot be opened: the folder %2 is "
                                    "read-only.")
                         .arg(path, readOnly));
    // Makes the folder writable again, so that whatever may be in it can be deleted with the
    // temporary folder. The checks above are EXPECT, which do not end the test, so this line is
    // reached even when they fail.
    QFile::setPermissions(readOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(HistoryDatabaseTest, AFullDiskLeavesNoHistoryOpen)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    {
        HistoryDatabase database(path);
        QString error;
        // 1024 bytes are less than one database page of 4096, so not even the first page can be
        // written.
        const FileSizeLimit full(1024);
        EXPECT_FALSE(database.open(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The history file ") + path +
                                     QStringLiteral(" cannot be written: ")))
            << error.toStdString();
    }
    // What the failed try left on the disk must not stand in the way once there is room again.
    HistoryDatabase later(path);
    EXPECT_TRUE(later.open(nullptr));
}

TEST_F(HistoryDatabaseTest, AFileOfANewerVersionIsRefusedAndLeftUntouched)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    // One above the current version, reckoned from it, so that the test holds when the schema
    // moves on.
    const int newer = HistoryDatabase::SchemaVersion() + 1;
    {
        HistoryDatabase database(path);
        ASSERT_TRUE(database.open(nullptr));
        Exec(database, QStringLiteral("PRAGMA user_version = %1").arg(newer));
    }
    // Taken after the block has closed the file, so that the raised version is part of the bytes
    // compared.
    const QByteArray before = FileBytes(path);
    HistoryDatabase database(path);
    QString error;
    EXPECT_FALSE(database.open(&error));
    EXPECT_EQ(error,
              QStringLiteral("The history file %1 cannot be opened: it was written by a newer "
                             "version of the program (history version %2; this one knows "
                             "up to %3).")
                  .arg(path)
                  .arg(newer)
                  .arg(HistoryDatabase::SchemaVersion()));
    // A newer version is no damage: the file must be refused where it lies and not set aside, so
    // the newer program still finds it.
    EXPECT_TRUE(database.setAsidePath().isEmpty());
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(HistoryDatabaseTest, ADamagedFileIsKeptAsideWithItsDateAndANewOneMade)
{
    const QByteArray real = realDatabase();
    // Makes sure that the file is long enough for the damage below: half of it is still a real
    // beginning, and the overwritten pages exist.
    ASSERT_GT(real.size(), 200000);
    QByteArray overwritten = real;
    // Skips 3 pages of 4096 bytes and overwrites the next 2, bytes 12288 to 20479. The file's
    // header on the first page stays whole, so the damage is not to be seen from the header alone.
    overwritten.replace(3 * 4096, 2 * 4096, QByteArray(2 * 4096, '\x5a'));
    // The third member is how the finding in the message has to begin. An empty one accepts any
    // finding, as for the two cases where SQLite may meet the damage in different places.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* damage;
    } cases[] = {
        {"bytes of no database", QByteArray(5000, '\x17'), "file is not a database"},
        {"a database cut short", real.left(real.size() / 2), ""},
        {"a database with pages overwritten", overwritten, ""},
    };
    // The date must end the name, after ".damaged-", with the time as six digits run together; the
    // brackets capture it for the comparison below.
    const QRegularExpression stamp(QStringLiteral("\\.damaged-(\\d{4}-\\d\\d-\\d\\d-\\d{6})$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.sqlite"));
        WriteFileBytes(path, c.bytes);
        // A log beside the damaged file has to move away with it: left there, it would lie beside
        // the new file under the name SQLite expects for that file's own log.
        WriteFileBytes(path + QStringLiteral("-wal"), "its journal");
        // The name holds whole seconds: a file set aside 0.9 seconds into a second is stamped with
        // that second's start, before the test began. One second more on either side allows for
        // that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        HistoryDatabase database(path);
        QString error;
        // Damage does not fail the open: it returns true with a new history, and the error text
        // tells what happened to the old one.
        ASSERT_TRUE(database.open(&error));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        const QString aside = database.setAsidePath();
        ASSERT_TRUE(aside.startsWith(path)) << aside.toStdString();
        const QRegularExpressionMatch match = stamp.match(aside);
        ASSERT_TRUE(match.hasMatch()) << aside.toStdString();
        const QDateTime when =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd-HHmmss"));
        EXPECT_TRUE(before <= when && when <= after) << aside.toStdString();
        // Equal bytes show that nothing was written into the damaged file before it was moved.
        EXPECT_EQ(FileBytes(aside), c.bytes);
        EXPECT_EQ(FileBytes(aside + QStringLiteral("-wal")), QByteArray("its journal"));

        EXPECT_TRUE(error.startsWith(QStringLiteral("The history file %1 was damaged (%2")
                                         .arg(path, QString::fromLatin1(c.damage))))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("It has been kept as %1, and a new, empty "
                                                  "history has been started.")
                                       .arg(aside)))
            << error.toStdString();
        EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
                  HistoryDatabase::SchemaVersion());
    }
}

// Damage that SQLite's own quick check passes: a version no program wrote, tables that are not
// those of the version, an index that lacks rows of its table. Each is set aside, never run.
TEST_F(HistoryDatabaseTest, AnUnknownOrInconsistentVersionOrADamagedIndexSetsTheFileAside)
{
    // Returns the function that does the damage, so that the table of cases can hold one for each
    // version.
    const auto withVersion = [](int version) {
        return [version](const QString& path) {
            // A plain connection, so that none of HistoryDatabase's own checks and steps run while
            // the file is being damaged. The loop below removes its name afterwards.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
            file.setDatabaseName(path);
            ASSERT_TRUE(file.open());
            QSqlQuery(file).exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
            file.close();
        };
    };
    // The index's root page made an empty leaf: a sound tree that lacks every row.
    const auto emptyIndex = [](const QString& path) {
        int root = 0;
        {
            // The connection and its query live only in this block: the file must be closed before
            // its bytes are read and written back below.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
            file.setDatabaseName(path);
            ASSERT_TRUE(file.open());
            QSqlQuery query(file);
            // SQLite's own schema table tells on which page the index begins.
            ASSERT_TRUE(query.exec("SELECT rootpage FROM sqlite_schema"
                                   " WHERE name = 'attempt_newest'") &&
                        query.next());
            root = query.value(0).toInt();
            query.finish();
            file.close();
        }
        QByteArray bytes = FileBytes(path);
        // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 10 and 00 in
        // hexadecimal give 4096. The casts keep a byte above 127 from turning negative where char
        // is signed.
        const int pageSize =
            (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
        const char leaf[] = {
            0x0a, 0, 0, 0, 0, static_cast<char>(pageSize >> 8), static_cast<char>(pageSize & 0xff),
            0};
        // Pages are numbered from 1, so page 5 of 4096 bytes begins at byte 16384. Only the page's
        // first eight bytes change; the old rows' bytes stay behind them, but the page no longer
        // counts them.
        bytes.replace((root - 1) * pageSize, sizeof leaf, QByteArray(leaf, sizeof leaf));
        WriteFileBytes(path, bytes);
    };
    // The last member is the exact finding the message gives in brackets. In the second case the
    // file has the current tables but calls itself version 2: the steps from version 2 must not
    // run over tables that already have their changes.
    const struct
    {
        const char* name;
        std::function<void(const QString&)> damage;
        QString found;
    } cases[] = {
        {"a negative version", withVersion(-1),
         QStringLiteral("its history version -1 is none there ever was")},
        {"a version its tables are not of", withVersion(2),
         QStringLiteral("its tables are not those of history version 2")},
        {"an index lacking its table's rows", emptyIndex,
         QStringLiteral("it fails SQLite's check: row 1 missing from index attempt_newest")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.sqlite"));
        {
            HistoryDatabase database(path);
            ASSERT_TRUE(database.open(nullptr));
            // Five attempts, so that the emptied index has rows to lack; with an empty table it
            // would be right.
            Exec(database,
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                " WHERE i < 5) INSERT INTO attempt (module_path, exam_name,"
                                " module_hash, started_ms, ended_ms, questions, correct, percent,"
                                " score_text, percent_text) SELECT x'', 'Exam', 'hash', i, i, 1,"
                                " 1, 100, '', '' FROM n"));
        }
        c.damage(path);
        // Only after the damaging function has returned, since Qt wants no connection object or
        // query in use when a name is removed. It also frees the name for the next case.
        QSqlDatabase::removeDatabase("damage");
        const QByteArray damaged = FileBytes(path);

        HistoryDatabase database(path);
        QString error;
        ASSERT_TRUE(database.open(&error));
        const QString aside = database.setAsidePath();
        EXPECT_EQ(error, QStringLiteral("The history file %1 was damaged (%2). It has been kept as "
                                        "%3, and a new, empty history has been started.")
                             .arg(path, c.found, aside));
        // The file set aside equals the damaged one byte for byte, so no upgrade or repair was
        // tried on it first.
        EXPECT_EQ(FileBytes(aside), damaged);
        EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
                  HistoryDatabase::SchemaVersion());
    }
}

// Both files are damaged at the same path, as a rule within the same second, so the date alone
// does not tell their names apart. The second must get another name and leave the first as it was.
TEST_F(HistoryDatabaseTest, ASecondDamagedFileNeverReplacesTheFirst)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    const QByteArray garbage[] = {QByteArray(5000, '\x17'), QByteArray(6000, '\x18')};
    QStringList asides;
    for (const QByteArray& bytes : garbage) {
        // On the second round this replaces the new history that the first round's open made,
        // after that object has closed it.
        WriteFileBytes(path, bytes);
        HistoryDatabase database(path);
        ASSERT_TRUE(database.open(nullptr));
        asides << database.setAsidePath();
    }
    // Their different lengths and bytes tell which file ended up under which name.
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_EQ(FileBytes(asides[0]), garbage[0]);
    EXPECT_EQ(FileBytes(asides[1]), garbage[1]);
}

// A history file as an older version left it, made from a script of tests/history.
void WriteOldFile(const QString& path, const char* script)
{
    // The connection has a name of its own, apart from those of HistoryDatabase, and is removed at
    // the end so that the next old file can use it.
    const QString connection = QStringLiteral("old-version");
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        const QString text = QString::fromUtf8(
            FileBytes(QStringLiteral(HISTORY_FIXTURES "/") + QLatin1StringView(script)));
        // An empty text would mean that the script was not found or not read; without this check
        // the test would go on with a file that has no tables.
        ASSERT_FALSE(text.isEmpty()) << script;
        QSqlQuery query(old);
        // Qt's SQLite driver runs one statement for each exec, so the script is cut at every
        // semicolon. A script must therefore have none inside a text, a trigger or a comment, or
        // the statement would be cut in two.
        for (const QString& statement : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString sql;
            for (const QString& line : statement.split(QLatin1Char('\n'))) {
                // Only lines that begin with the two dashes are dropped; an indented comment or
                // one after a statement stays in the SQL.
                if (!line.startsWith(QStringLiteral("--"))) {
                    sql += line + QLatin1Char('\n');
                }
            }
            if (!sql.trimmed().isEmpty()) {
                ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
            }
        }
        // The query is finished and both objects leave the block before the name is removed, as Qt
        // requires.
        query.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// A file the first version left, attempts and a running exam, is brought up to date once and
// keeps everything: the old attempt took the time from its start to its end, without a limit.
TEST_F(HistoryDatabaseTest, AVersion1FileIsBroughtUpToDateKeepingWhatItHolds)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    WriteOldFile(path, "history-v1.sql");

    HistoryDatabase database(path);
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());

    const std::optional<AttemptRecord> attempt = HistoryStore(database).loadAttempt(1, &error);
    ASSERT_TRUE(attempt.has_value()) << error.toStdString();
    EXPECT_EQ(attempt->examName, "Old Exam");
    EXPECT_EQ(attempt->timeLimit, 0);
    // 754000 ms are 12 minutes and 34 seconds, worked out from the old attempt's two dates.
    EXPECT_EQ(attempt->timeTakenMs, 754000);
    ASSERT_EQ(attempt->questions.size(), 1u);
    EXPECT_EQ(attempt->questions[0].answers.size(), 2u);

    const std::optional<ExamSnapshot> running = ExamJournal(database).load(&error);
    ASSERT_TRUE(running.has_value()) << error.toStdString();
    EXPECT_EQ(running->currentQuestion, 1);
    EXPECT_EQ(running->questionNumbers, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(running->timeLimit, 0);
    // A running exam has no end to reckon a time from, so its clock starts at 0.
    EXPECT_EQ(running->elapsedMs, 0);
    EXPECT_TRUE(running->selections[0][0]);
}

// The second version kept no marked choices: its attempts' choices were the ones that counted,
// and its running exam is one still being answered whose marked choices are not known.
TEST_F(HistoryDatabaseTest, AVersion2FileIsBroughtUpToDateWithoutMarkedChoices)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    WriteOldFile(path, "history-v2.sql");

    HistoryDatabase database(path);
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());

    const std::optional<AttemptRecord> attempt = HistoryStore(database).loadAttempt(1, &error);
    ASSERT_TRUE(attempt.has_value()) << error.toStdString();
    EXPECT_EQ(attempt->timeLimit, 20);
    EXPECT_EQ(attempt->timeTakenMs, 880000);
    ASSERT_EQ(attempt->questions.size(), 2u);
    // Without marked choices nothing can be said to have changed after the marking, so no question
    // may carry that note.
    for (const AttemptQuestion& question : attempt->questions) {
        EXPECT_FALSE(question.laterChoicesNotCounted) << question.text;
    }
    EXPECT_TRUE(attempt->questions[0].answers.at(0).chosen);

    const std::optional<ExamSnapshot> running = ExamJournal(database).load(&error);
    ASSERT_TRUE(running.has_value()) << error.toStdString();
    EXPECT_FALSE(running->marked);
    EXPECT_EQ(running->endedMs, 0);
    EXPECT_EQ(running->elapsedMs, 95000);
    EXPECT_EQ(running->timeLimit, 20);
    EXPECT_EQ(running->questionNumbers, (std::vector<std::int32_t>{4, 2}));
    EXPECT_EQ(running->results, (std::vector<std::int16_t>{1, 0}));
    EXPECT_TRUE(running->selections[0][0]);
    EXPECT_TRUE(running->selections[1][1]);
    // Empty, and not a list of two empty rows, which would claim that nothing had been marked.
    EXPECT_TRUE(running->markedSelections.empty());

    // It goes on as this version's: an attempt stored now keeps what counted.
    AttemptRecord later = *attempt;
    // Set to true where the old attempt had false, so that a value merely left at its default
    // would not pass.
    later.questions[1].laterChoicesNotCounted = true;
    const std::optional<qint64> id = HistoryStore(database).storeAttempt(later, &error);
    ASSERT_TRUE(id) << error.toStdString();
    EXPECT_TRUE(
        HistoryStore(database).loadAttempt(*id, nullptr)->questions[1].laterChoicesNotCounted);
}

// Every text of the third version was windows-1252: it comes back as the module's bytes, without
// topics, explanation texts, exhibit descriptions or a pass mark.
TEST_F(HistoryDatabaseTest, AVersion3FileIsBroughtUpToDateAsWindows1252)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    WriteOldFile(path, "history-v3.sql");

    HistoryDatabase database(path);
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());

    const std::optional<AttemptRecord> attempt = HistoryStore(database).loadAttempt(1, &error);
    ASSERT_TRUE(attempt.has_value()) << error.toStdString();
    EXPECT_EQ(attempt->encoding, TextEncoding::Windows1252);
    // The byte e9 is é in windows-1252 and, followed by a space, no valid UTF-8. Getting it back
    // alone shows that the upgrade has not changed the module's bytes.
    EXPECT_EQ(attempt->examName, "Caf\xe9 Exam");
    EXPECT_EQ(attempt->passMark, 0);
    ASSERT_EQ(attempt->questions.size(), 2u);
    EXPECT_EQ(attempt->questions[0].author, "Zo\xeb");
    EXPECT_EQ(attempt->questions[0].explanation, "http://www.proctora.example/q4.htm");
    EXPECT_TRUE(attempt->questions[1].laterChoicesNotCounted);
    // Version 3 had no place for these texts, so they come back empty and not as an error.
    for (const AttemptQuestion& question : attempt->questions) {
        EXPECT_TRUE(question.topic.empty()) << question.text;
        EXPECT_TRUE(question.explanationText.empty()) << question.text;
        EXPECT_TRUE(question.exhibitDescription.empty()) << question.text;
    }

    const std::optional<ExamSnapshot> running = ExamJournal(database).load(&error);
    ASSERT_TRUE(running.has_value()) << error.toStdString();
    EXPECT_EQ(running->encoding, TextEncoding::Windows1252);
    EXPECT_EQ(running->examName, "Caf\xe9 Exam");
    EXPECT_EQ(running->currentQuestion, 0);
    EXPECT_TRUE(running->markedSelections[0][0]);

    // It goes on as this version's: an attempt of a UTF-8 module keeps its letters.
    AttemptRecord later = *attempt;
    // Windows-1252 has no Cyrillic letters, so the name and the explanation survive only if the
    // encoding is stored with the attempt and used when reading.
    later.encoding = TextEncoding::Utf8;
    later.examName = "Сети";
    later.passMark = 70;
    later.questions[0].explanationText = "Потому что.";
    const std::optional<qint64> id = HistoryStore(database).storeAttempt(later, &error);
    ASSERT_TRUE(id) << error.toStdString();
    const std::optional<AttemptRecord> stored = HistoryStore(database).loadAttempt(*id, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->encoding, TextEncoding::Utf8);
    EXPECT_EQ(stored->examName, "Сети");
    EXPECT_EQ(stored->passMark, 70);
    EXPECT_EQ(stored->questions[0].explanationText, "Потому что.");
}

// The fourth version kept every attempt's questions with it. Each attempt comes back with its
// questions, choices, verdicts and dates; each question is kept once, counted by its content
// through the edited module, and a question no answer was given to counts as never shown.
TEST_F(HistoryDatabaseTest, AVersion4FileKeepsEachQuestionOnceAndCountsItsMisses)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    WriteOldFile(path, "history-v4.sql");

    HistoryDatabase database(path);
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());
    EXPECT_EQ(Pragma(database, QStringLiteral("auto_vacuum")).toInt(), 2); // INCREMENTAL

    const HistoryStore store(database);
    // One row for each place of each attempt. "Which two switch?" has number 2 in the first two
    // attempts and number 1 in the third, where the module was edited, so its content and not its
    // number has to join the three.
    const struct Shown
    {
        qint64 attempt;
        size_t position;
        std::int32_t fileQuestion;
        const char* text;
        bool right;
        bool laterChoicesNotCounted;
        bool shown;
        std::vector<bool> chosen;
    } shown[] = {
        {1, 0, 4, "What routes?", true, false, true, {true, false}},
        {1, 1, 2, "Which two switch?", false, true, true, {true, false, true}},
        {1, 2, 5, "Never reached", false, false, false, {false}},
        {2, 0, 2, "Which two switch?", false, false, true, {false, true, true}},
        {2, 1, 4, "What routes?", true, false, true, {true, false}},
        {3, 0, 1, "Which two switch?", false, false, true, {true, false, false}},
    };
    const struct Dates
    {
        qint64 attempt;
        std::int64_t startedMs;
        std::int64_t endedMs;
        size_t questions;
    } dates[] = {{1, 1000000, 1900000, 3}, {2, 2000000, 2500000, 2}, {3, 3000000, 3100000, 1}};
    for (const Dates& kept : dates) {
        SCOPED_TRACE(kept.attempt);
        const std::optional<AttemptRecord> attempt = store.loadAttempt(kept.attempt, &error);
        ASSERT_TRUE(attempt.has_value()) << error.toStdString();
        EXPECT_EQ(attempt->startedMs, kept.startedMs);
        EXPECT_EQ(attempt->endedMs, kept.endedMs);
        EXPECT_EQ(attempt->questions.size(), kept.questions);
    }
    for (const Shown& want : shown) {
        SCOPED_TRACE(std::to_string(want.attempt) + "/" + std::to_string(want.position));
        // value and at throw when the attempt or the place is missing, which fails the test
        // instead of reading past the end.
        const AttemptQuestion question =
            store.loadAttempt(want.attempt, nullptr).value().questions.at(want.position);
        EXPECT_EQ(question.fileQuestion, want.fileQuestion);
        EXPECT_EQ(question.text, want.text);
        EXPECT_EQ(question.right, want.right);
        EXPECT_EQ(question.laterChoicesNotCounted, want.laterChoicesNotCounted);
        EXPECT_EQ(question.shown, want.shown);
        // The stored key must be the one worked out from the content now, or the same question
        // asked again would be kept as another.
        EXPECT_EQ(question.key, QuestionKey(question));
        // ASSERT, because the loop below indexes the answers by the expected count.
        ASSERT_EQ(question.answers.size(), want.chosen.size());
        for (size_t slot = 0; slot < want.chosen.size(); ++slot) {
            EXPECT_EQ(question.answers[slot].chosen, want.chosen[slot]) << "slot " << slot;
        }
    }
    const AttemptRecord first = store.loadAttempt(1, nullptr).value();
    EXPECT_EQ(first.examName, "Net Exam");
    EXPECT_EQ(first.passMark, 70);
    EXPECT_EQ(first.questions[0].author, "Zo\xeb");
    EXPECT_EQ(first.questions[0].explanationText, "Routers route.");
    EXPECT_EQ(first.questions[1].answers[2].text, "A cable");
    EXPECT_FALSE(first.questions[1].answers[2].correct);
    // The texts beside a question's key are its newest attempt's.
    EXPECT_EQ(first.questions[1].explanationText, "Коммутаторы.");

    const std::vector<MissedQuestion> missed =
        store.mostMissed(QStringLiteral("Net Exam"), 10, &error);
    // Only one question counts as missed: "What routes?" was right both times, and "Never reached"
    // is wrong but was never shown.
    ASSERT_EQ(missed.size(), 1u) << error.toStdString();
    EXPECT_EQ(missed[0].text, QStringLiteral("Which two switch?"));
    EXPECT_EQ(missed[0].timesMissed, 3);
    EXPECT_EQ(missed[0].timesAsked, 3);
    // The number in the file, the attempt and the place are those of the newest miss: attempt 3,
    // where the question has number 1 and stands first.
    EXPECT_EQ(missed[0].fileQuestion, 1);
    EXPECT_EQ(missed[0].lastMissedAttempt, 3);
    EXPECT_EQ(missed[0].questionIndex, 0);

    QSqlQuery query(QSqlDatabase::database(database.connectionName(), false));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM question),"
                                          " (SELECT COUNT(*) FROM question_answer),"
                                          " (SELECT COUNT(*) FROM sqlite_schema WHERE name IN"
                                          "  ('attempt_answer', 'attempt_question_v4'))")) &&
                query.next());
    // The six places of the three attempts hold only three different questions.
    EXPECT_EQ(query.value(0).toInt(), 3);
    // Two answers for "What routes?", three for "Which two switch?" and one for "Never reached", 6
    // in all. Kept with every attempt, as before, they would be 14.
    EXPECT_EQ(query.value(1).toInt(), 2 + 3 + 1);
    // Neither of the two tables named in the query may be left once their rows have been carried
    // over.
    EXPECT_EQ(query.value(2).toInt(), 0);

    const std::optional<ExamSnapshot> running = ExamJournal(database).load(&error);
    ASSERT_TRUE(running.has_value()) << error.toStdString();
    EXPECT_EQ(running->questionNumbers, (std::vector<std::int32_t>{4, 2}));
}

} // namespace

namespace {

// The key is worked out last because it comes from the question's content: a test that changed the
// question afterwards would have to set the key again.
AttemptQuestion Asked(const char* text, bool right, bool shown = true,
                      std::vector<AttemptAnswer> answers = {})
{
    AttemptQuestion question;
    question.text = text;
    question.mode = "0";
    question.right = right;
    question.shown = shown;
    question.answers = std::move(answers);
    question.key = QuestionKey(question);
    return question;
}

// Every attempt starts a minute before its end, so attempts given in order of their ends are in
// order of their starts too.
AttemptRecord AttemptEnded(std::int64_t endedMs, std::vector<AttemptQuestion> questions)
{
    AttemptRecord attempt;
    attempt.examName = "Net";
    attempt.startedMs = endedMs - 60000;
    attempt.endedMs = endedMs;
    attempt.questions = std::move(questions);
    return attempt;
}

} // namespace

// A file from before spaced practice: its attempts, replayed in the order they ended (not the
// order they were kept), give each question the memory its reviews would have, whatever order
// its answers were shown in.
TEST_F(HistoryDatabaseTest, OpeningAnOlderFileReplaysItsAttemptsAsReviews)
{
    const QString path = pathIn(QStringLiteral("history.sqlite"));
    constexpr std::int64_t Start = 1'750'000'000'000;
    {
        HistoryDatabase database(path);
        ASSERT_TRUE(database.open(nullptr));
        HistoryStore store(database);
        // The same two answers in two orders. Question A is asked with both, and its attempts must
        // still add up to one memory.
        const std::vector<AttemptAnswer> xy = {{"x", true, false}, {"y", false, true}};
        const std::vector<AttemptAnswer> yx = {xy[1], xy[0]};
        // Kept in another order than they ended: the last one first, two on the same day.
        for (const AttemptRecord& attempt :
             {AttemptEnded(Start + 30 * MsPerDay, {Asked("A", true, true, xy)}),
              AttemptEnded(
                  Start, {Asked("A", false, true, yx), Asked("B", true), Asked("C", false, false)}),
              AttemptEnded(Start + 3 * MsPerDay, {Asked("A", true, true, xy), Asked("B", false)}),
              AttemptEnded(Start + 3 * MsPerDay + 3'600'000, {Asked("B", true)})}) {
            ASSERT_TRUE(store.storeAttempt(attempt, nullptr));
        }
        // Back to the version before memories: their step, and the journal's dealt hash after it.
        for (const char* undo : {"DROP TABLE question_memory", "DROP INDEX question_of_memory",
                                 "ALTER TABLE question DROP COLUMN memory_key",
                                 "ALTER TABLE journal DROP COLUMN dealt_hash"}) {
            // SQLite does not drop a column that an index still uses, so the index goes first.
            // With the memory table gone, the memories checked below can only come from the
            // upgrade and not from storing the attempts.
            Exec(database, QString::fromLatin1(undo));
        }
        // Two steps back, one for the memories and one for the dealt hash. A step added to the
        // schema later has to be undone above as well, and this number raised with it.
        Exec(database,
             QStringLiteral("PRAGMA user_version = %1").arg(HistoryDatabase::SchemaVersion() - 2));
    }
    HistoryDatabase database(path);
    QString error;
    ASSERT_TRUE(database.open(&error)) << error.toStdString();
    EXPECT_EQ(Pragma(database, QStringLiteral("user_version")).toInt(),
              HistoryDatabase::SchemaVersion());

    // A was wrong on the first day and right after 3 and 30 days. The attempt of day 30 was stored
    // first, so replaying in the order of storing would begin with Good and give other values.
    QuestionMemory a = Reviewed(std::nullopt, Start, Rating::Again);
    a = Reviewed(a, Start + 3 * MsPerDay, Rating::Good);
    a = Reviewed(a, Start + 30 * MsPerDay, Rating::Good);
    QuestionMemory b = Reviewed(std::nullopt, Start, Rating::Good);
    b = Reviewed(b, Start + 3 * MsPerDay, Rating::Again);
    // B is reviewed again 3'600'000 ms, one hour, after its miss. The second review on the same
    // day must be replayed as one of its own.
    b = Reviewed(b, Start + 3 * MsPerDay + 3'600'000, Rating::Good);
    const std::optional<std::unordered_map<std::string, QuestionMemory>> memories =
        HistoryStore(database).memories(&error);
    ASSERT_TRUE(memories) << error.toStdString();
    ASSERT_EQ(memories->size(), 2U); // C was never shown
    // The answer "y" is given here without the flags it was stored with, and in only one of the
    // two orders: neither may change the key the memory is found under.
    const std::pair<AttemptQuestion, QuestionMemory> expected[] = {
        {Asked("A", true, true, {{"x", true, false}, {"y"}}), a}, {Asked("B", true), b}};
    for (const auto& [question, want] : expected) {
        SCOPED_TRACE(question.text);
        const QuestionMemory& got = memories->at(MemoryKey(question));
        // The expected values come from the same function with the same steps, so they must agree
        // to within the few last digits that EXPECT_DOUBLE_EQ allows.
        EXPECT_DOUBLE_EQ(got.state.stability, want.state.stability);
        EXPECT_DOUBLE_EQ(got.state.difficulty, want.state.difficulty);
        EXPECT_EQ(got.lastReviewMs, want.lastReviewMs);
        EXPECT_EQ(got.reviews, 3);
    }
}
