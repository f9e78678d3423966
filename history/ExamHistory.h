#pragma once

#include "exam/AttemptRecord.h"
#include "exam/ExamSnapshot.h"

#include <QString>
#include <bitset>
#include <memory>
#include <optional>

class ExamJournal;
class HistoryDatabase;
class HistoryStore;
struct ExamState;

// What the program keeps of exams, for the application: attempts kept when marked, the running
// exam journaled as it goes. The database is opened on first use. No failure of it ever stops an
// exam: the user is told once per exam and kind of failure, naming the file and the reason, and
// the exam goes on.
class ExamHistory
{
public:
    ExamHistory(ExamState& state, QString path);
    ~ExamHistory();
    ExamHistory(const ExamHistory&) = delete;
    ExamHistory& operator=(const ExamHistory&) = delete;

    // The stored attempts, or nullptr when the database cannot be opened (the user was told
    // once).
    HistoryStore* store();
    // The same for the user's own History and Review commands: a database that cannot be opened
    // is tried again, and the user told why on every call.
    HistoryStore* openStore();
    bool hasAttempts();

    // Keeps the attempt of the journaled exam and ends the journal, both or neither: the id, or
    // nothing when it could not be kept (the user was told); the journal then still holds the
    // exam as journalMarked left it.
    std::optional<qint64> keepAttempt(const AttemptRecord& attempt);

    // Journals the exam just started, replacing any other.
    void beginJournal(const ExamSnapshot& snapshot);
    // Question `question` of the running exam changed, or the page left it; the exam has run
    // `elapsedMs` on its own clock.
    void journalQuestion(int question, std::int64_t elapsedMs);
    // The time the exam has run, alone: one small write, cheap enough for every few seconds.
    void journalElapsed(std::int64_t elapsedMs);
    // The exam was marked and scored, its attempt about to be kept: every choice, marked choice
    // and verdict, its time and its end (wall clock) go into the journal, which then holds a
    // marked exam.
    void journalMarked(std::int64_t elapsedMs, std::int64_t endedMs);
    // The exam was given up: nothing is left to resume.
    void discardJournal();
    // The exam left running, or marked but not kept, when the program last ended, if any. A
    // journal whose values are out of range is refused (refuseJournal) instead.
    std::optional<ExamSnapshot> journaledExam();
    // The journaled exam is damaged as `fault` says: the file is copied aside for inspection,
    // the journal ended, and the user told once. It is never resumed.
    void refuseJournal(const QString& fault);

private:
    enum Failure
    {
        OpenFailed,
        JournalFailed,
        KeepFailed,
        DiscardFailed,
        FailureKinds
    };
    bool open();
    // Opens the database and makes what queries it. A notice (a damaged file set aside) may come
    // with success.
    bool connect(QString* error);
    // One message: what failed, in the database's words, and what it means for the user.
    void show(const QString& failure, const QString& consequence);
    // The message, unless this kind of failure was told already during this exam.
    void tell(Failure kind, const QString& failure, const QString& consequence);

    ExamState& state_;
    std::unique_ptr<HistoryDatabase> database_;
    std::unique_ptr<HistoryStore> store_;
    std::unique_ptr<ExamJournal> journal_;
    bool openTried_ = false;
    // A journal that failed once is left alone until the next exam, so that every Next of a
    // full disk does not bring up a message.
    bool journaling_ = false;
    // A full disk fails the journal, the attempt and the discard: each is told once per exam.
    std::bitset<FailureKinds> told_;
};
