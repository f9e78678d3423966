/*
 * Looks for history files that crash the program or make its check of a journaled exam disagree
 * with its restoring of one. LLVMFuzzerInitialize runs once, builds a good history through the
 * program's own classes and keeps its bytes in the shared fixture, which the other functions rely
 * on. Each input then empties the folder, writes a file at the same path and passes it to
 * Exercise. A file or exam that the program refuses is a normal end; an abort reports a broken
 * rule or a failed setup.
 */
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "exam/AnswerIndex.h"
#include "exam/AttemptRecord.h"
#include "exam/ExamScore.h"
#include "exam/ExamSnapshot.h"
#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

// A history file made of the input, opened, checked and migrated by the program's own code; its
// attempts listed and read, its journaled exam loaded, checked and, when it passes, put back into
// its module. The first byte picks how the file is made: the input's bytes as they are, a good
// file with bytes of it changed (two bytes of place, one of value, repeated), or a good file whose
// journal's values are the input's.

namespace {

// The second question has two right answers and the third has one answer fewer than the others, so
// the rows of the answer matrices are not all alike.
std::string ModuleBytes()
{
    std::string bytes;
    for (const char* line : {
             "**~NFuzzed history",
             "!!~QFirst?~M0~E~W~A~C",
             "+Yes",
             "No",
             "Maybe",
             "!!~QSecond?~M1~E~W~A~C",
             "+One",
             "+Two",
             "Three",
             "!!~QThird?~M0~E~W~A~C",
             "A",
             "+B",
             "/**",
         }) {
        bytes += EncodeLine(line).value() + "\r\n";
    }
    return bytes;
}

// The seed of the good file's exam, fixed so that an input replays alike. A changed journal may
// hold another, and Exercise then loads the module with that one.
constexpr std::uint64_t Seed = 7;

struct Fixture
{
    // A pointer because the application needs argc and argv, which arrive only in
    // LLVMFuzzerInitialize.
    std::unique_ptr<QCoreApplication> application;
    QTemporaryDir folder;
    std::string module = ModuleBytes();
    QByteArray goodFile; // a history of one attempt and a journaled exam, closed cleanly
    QString path;
};

// Null until LLVMFuzzerInitialize has run, and never deleted after it.
Fixture* fixture = nullptr;

// The module's text is fixed and good, so a load that fails is a fault whatever the seed.
ExamState LoadedModule(std::uint64_t seed)
{
    ExamState state;
    if (LoadModuleBytes(fixture->module, state, seed).outcome != LoadOutcome::Loaded) {
        std::abort();
    }
    return state;
}

void RemoveFiles()
{
    QDir folder(fixture->folder.path());
    // Takes SQLite's side files along with the database. One left from the input before could be
    // applied to the new file, and a crash would then not replay from its input alone.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        folder.remove(name);
    }
}

void MakeGoodFile()
{
    // Closed at the end of this function, before the caller reads the file's bytes.
    HistoryDatabase database(fixture->path);
    QString error;
    if (!database.open(&error)) {
        std::abort();
    }
    ExamState state = LoadedModule(Seed);
    CreateAnswerMatrices(state, state.QuestionCount);
    state.ResultByQuestion = {1, 0, 1};
    // Copied before the selection below changes, so the marked and the present selections can
    // differ in the saved exam.
    state.MarkedSelections = state.SelectionMatrix;
    state.SelectionMatrix[0][1] = true;
    const AnswerIndex answers(state.AnswerTable, state.AnswerLineCount);
    HistoryStore store(database);
    if (!store.storeAttempt(RecordAttempt(state, answers, ScoreExam(state.ResultByQuestion, 3),
                                          std::string(64, 'a'), 1000, 2000, 1000),
                            &error)) {
        std::abort();
    }
    // The state just stored as a finished attempt now serves as an exam still running, on its
    // second question.
    state.CurrentQuestion = 1;
    state.TimeLimit = 10;
    ExamJournal journal(database);
    if (!journal.begin(SnapshotExam(state, std::string(64, 'a'), 1000, 500), &error)) {
        std::abort();
    }
}

// The journal's values, each from eight bytes of the input, as integers or, by the value's lowest
// bits, as text, real or NULL; the order, as a few of those bytes.
void SetJournalValues(const QString& path, const std::uint8_t* data, std::size_t size)
{
    // Qt wants all database and query objects of a connection gone before removeDatabase, hence
    // the inner block. The name can then be used again for the next input.
    const QString connection = QStringLiteral("fuzz-journal");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (!database.open()) {
            std::abort();
        }
        QSqlQuery query(database);
        // None has a WHERE, so a value goes into all rows of its table, which also tries equal
        // positions for different questions.
        const char* const statements[] = {
            "UPDATE journal SET seed = ?",
            "UPDATE journal SET questions = ?",
            "UPDATE journal SET current_question = ?",
            "UPDATE journal SET time_limit = ?",
            "UPDATE journal SET elapsed_ms = ?",
            "UPDATE journal SET marked = ?",
            "UPDATE journal_question SET position = ?",
            "UPDATE journal_question SET result = ?",
            "UPDATE journal_question SET selection = ?",
            "UPDATE journal_question SET marked_selection = ?",
            "UPDATE journal_order SET question_numbers = ?",
        };
        // Nine bytes a step: one picks the statement, eight are the value. Of 20 bytes two steps
        // are made and the last two bytes are left unused.
        for (std::size_t at = 0; at + 9 <= size; at += 9) {
            std::int64_t value = 0;
            std::memcpy(&value, data + at + 1, sizeof value);
            query.prepare(QString::fromLatin1(statements[data[at] % std::size(statements)]));
            QVariant bound;
            switch (value & 7) {
            case 5:
                bound = QString::number(value);
                break;
            case 6:
                bound = static_cast<double>(value) / 3.0;
                break;
            case 7:
                bound = QVariant();
                break;
            default:
                // The three bits that chose the type are shifted out: a value of 80 has them all 0
                // and is bound as the integer 10.
                bound = static_cast<qint64>(value >> 3);
                break;
            }
            // The last statement, the order, takes bytes instead: the first 0 to 7 of the value's
            // own, as many as its lowest three bits say.
            if (data[at] % std::size(statements) == std::size(statements) - 1) {
                bound = QByteArray(reinterpret_cast<const char*>(data + at + 1), value & 7);
            }
            query.addBindValue(bound);
            query.exec();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void Exercise(const QString& path)
{
    HistoryDatabase database(path);
    QString error;
    // Refusing a damaged file is a valid outcome, so it ends the run quietly.
    if (!database.open(&error)) {
        return;
    }
    HistoryStore store(database);
    for (const AttemptSummary& attempt : store.attempts(&error)) {
        // The results are dropped; reading whatever the file holds must only come to an end
        // without a crash.
        store.loadAttempt(attempt.id, &error);
        store.mostMissed(attempt.examName, 10, &error);
    }
    ExamJournal journal(database);
    QString damage;
    const std::optional<ExamSnapshot> snapshot = journal.load(&error, &damage);
    // The ranges are checked on the snapshot alone, before its seed and values are used with a
    // module.
    if (!snapshot || !SnapshotRangeFault(*snapshot).empty()) {
        return;
    }
    ExamState state = LoadedModule(snapshot->seed);
    // Asked before RestoreExam changes the state. The two must agree both ways: restoring what the
    // check refused is as wrong as failing on what it passed.
    const bool fits = SnapshotFault(*snapshot, state).empty();
    if (RestoreExam(*snapshot, state) != fits) {
        std::abort();
    }
    // What passed the check is an exam the page can show.
    if (fits && (state.CurrentQuestion < 0 || state.CurrentQuestion >= state.QuestionCount ||
                 state.SelectionMatrix.size() != static_cast<std::size_t>(state.QuestionCount))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Damaged files would otherwise fill the output with Qt's warnings.
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    fixture = new Fixture;
    // Made before the first database is opened, as Qt's SQL drivers are plugins that need the
    // application object.
    fixture->application = std::make_unique<QCoreApplication>(*argc, *argv);
    fixture->path = fixture->folder.filePath(QStringLiteral("history.sqlite"));
    MakeGoodFile();
    QFile good(fixture->path);
    if (!good.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    fixture->goodFile = good.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    RemoveFiles();
    QByteArray bytes;
    const int how = data[0] % 3;
    if (how == 0) {
        bytes =
            QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    } else {
        bytes = fixture->goodFile;
        // Runs only for the second way; the third keeps the good file here and changes it through
        // SQL below. Place bytes 0x10 and 0x02 give 0x0210 = 528, taken modulo the file's size so
        // that it falls inside.
        for (std::size_t at = 1; how == 1 && at + 3 <= size; at += 3) {
            const std::size_t place =
                (static_cast<std::size_t>(data[at]) | static_cast<std::size_t>(data[at + 1]) << 8) %
                static_cast<std::size_t>(bytes.size());
            bytes[static_cast<qsizetype>(place)] = static_cast<char>(data[at + 2]);
        }
    }
    QFile file(fixture->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
    // Closed first, so that the bytes are out of QFile's buffer before SQLite opens the same path.
    file.close();
    if (how == 2) {
        SetJournalValues(fixture->path, data + 1, size - 1);
    }
    Exercise(fixture->path);
    return 0;
}
