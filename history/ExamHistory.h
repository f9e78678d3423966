#pragma once

#include "exam/AttemptRecord.h"
#include "exam/ExamSnapshot.h"

#include <QString>
#include <memory>
#include <optional>

class ExamJournal;
class HistoryDatabase;
class HistoryStore;
struct ExamState;

// What the program keeps of exams, for the application: attempts kept when marked, the running
// exam journaled as it goes. The database is opened on first use. No failure of it ever stops an
// exam: the user is told once per exam, naming the file and the reason, and the exam goes on.
class ExamHistory
{
public:
    ExamHistory(ExamState& state, QString path);
    ~ExamHistory();
    ExamHistory(const ExamHistory&) = delete;
    ExamHistory& operator=(const ExamHistory&) = delete;

    // The stored attempts, or nullptr when the database cannot be opened (the user was told).
    HistoryStore* store();
    bool hasAttempts();

    // Keeps the attempt; its id, or nothing when it could not be kept (the user was told).
    std::optional<qint64> keepAttempt(const AttemptRecord& attempt);

    // Journals the exam just started, replacing any other.
    void beginJournal(const ExamSnapshot& snapshot);
    // Question `question` of the running exam changed, or the page left it; the exam has run
    // `elapsedMs` on its own clock.
    void journalQuestion(int question, std::int64_t elapsedMs);
    // The exam ended or was given up: nothing is left to resume.
    void discardJournal();
    // The exam left running when the program last ended, if any.
    std::optional<ExamSnapshot> journaledExam();

private:
    bool open();
    // One message: what failed, in the database's words, and what it means for the user.
    void tell(const QString& failure, const QString& consequence);

    ExamState& state_;
    std::unique_ptr<HistoryDatabase> database_;
    std::unique_ptr<HistoryStore> store_;
    std::unique_ptr<ExamJournal> journal_;
    bool openTried_ = false;
    // A journal that failed once is left alone until the next exam, so that every Next of a
    // full disk does not bring up a message.
    bool journaling_ = false;
    // One failure is told per exam: a full disk fails the journal, the attempt and the discard.
    bool told_ = false;
};

// SHA-256 of the file's bytes, lowercase hexadecimal; empty when it cannot be read.
std::string ModuleHash(const std::string& path);
