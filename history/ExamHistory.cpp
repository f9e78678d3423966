/*
 * Stands between the exam and its history file: it opens the database on first need, passes
 * finished attempts to the store and the running exam's progress to the journal, and reports
 * failures without stopping the exam. Three pieces of state steer it. openTried_ keeps a failed
 * opening from being repeated at every call, journaling_ says whether progress is still being
 * recorded, and told_ limits a kind of failure to one message until the next beginJournal. A
 * journal write that fails switches journaling_ off, so later progress calls return at once.
 */
#include "history/ExamHistory.h"

#include "history/ExamJournal.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "widgets/ShowMessage.h"

namespace {

QString ResumeLost()
{
    return QStringLiteral("The exam goes on, but it cannot be resumed if the program is "
                          "interrupted.");
}

} // namespace

// Only takes the path; the file is opened by the first call that needs it.
ExamHistory::ExamHistory(ExamState& state, QString path)
    : state_(state), database_(std::make_unique<HistoryDatabase>(std::move(path)))
{
}

ExamHistory::~ExamHistory()
{
    // The database's connection goes last, after everything that queries it.
    journal_.reset();
    store_.reset();
}

// The error may be filled on success as well, when a damaged file was set aside and a new one
// opened, so callers have to look at both the result and the text.
bool ExamHistory::connect(QString* error)
{
    if (!database_->open(error)) {
        return false;
    }
    // Store and journal are made together and once, so a non-null store_ means that journal_ is
    // there too.
    if (!store_) {
        store_ = std::make_unique<HistoryStore>(*database_);
        journal_ = std::make_unique<ExamJournal>(*database_);
    }
    return true;
}

// Tries the file a single time. After a failure it returns false without another attempt or
// message, until openStore gets the file open.
bool ExamHistory::open()
{
    if (database_->isOpen()) {
        return true;
    }
    if (openTried_) {
        return false;
    }
    openTried_ = true;
    QString error;
    const bool opened = connect(&error);
    // A damaged file set aside opens a new one, and still deserves a word.
    if (!opened) {
        tell(OpenFailed, error,
             QStringLiteral("Your exams go on as before, but none is kept for review, history or "
                            "resuming."));
    } else if (!error.isEmpty()) {
        tell(OpenFailed, error, QString());
    }
    return opened;
}

void ExamHistory::show(const QString& failure, const QString& consequence)
{
    ShowMessage(state_,
                consequence.isEmpty() ? failure
                                      : failure + QStringLiteral("\r\n\r\n") + consequence,
                MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
}

void ExamHistory::tell(Failure kind, const QString& failure, const QString& consequence)
{
    if (told_[kind]) {
        return;
    }
    told_[kind] = true;
    show(failure, consequence);
}

// The pointer stays owned by this object and is null when the history cannot be opened.
HistoryStore* ExamHistory::store()
{
    return open() ? store_.get() : nullptr;
}

// Unlike store(), this tries again after an earlier failure and shows the error each time, past
// the once-only rule of tell().
HistoryStore* ExamHistory::openStore()
{
    if (database_->isOpen()) {
        return store_.get();
    }
    openTried_ = true;
    QString error;
    const bool opened = connect(&error);
    if (!error.isEmpty()) {
        show(error, opened ? QString()
                           : QStringLiteral("Your past exams cannot be listed or reviewed until "
                                            "it can be opened."));
    }
    return opened ? store_.get() : nullptr;
}

bool ExamHistory::hasAttempts()
{
    return open() && store_->hasAttempts();
}

std::optional<qint64> ExamHistory::keepAttempt(const AttemptRecord& attempt)
{
    if (!open()) {
        return std::nullopt;
    }
    QString error;
    std::optional<qint64> id = store_->storeAttempt(attempt, &error, HistoryStore::Journal::Ended);
    if (!id) {
        tell(KeepFailed, error,
             QStringLiteral("Your score is shown as always, but this attempt is not kept for "
                            "review or history."));
        return std::nullopt;
    }
    // Cleared only once the attempt is stored; after a failure journaling_ keeps its value.
    journaling_ = false;
    return id;
}

void ExamHistory::beginJournal(const ExamSnapshot& snapshot)
{
    // Off until the journal has begun, so an early return below leaves nothing recording. Clearing
    // told_ lets each exam report its own failures.
    journaling_ = false;
    told_.reset();
    if (!open()) {
        return;
    }
    QString error;
    journaling_ = journal_->begin(snapshot, &error);
    if (!journaling_) {
        tell(JournalFailed, error, ResumeLost());
    }
}

void ExamHistory::journalQuestion(int question, std::int64_t elapsedMs)
{
    const auto index = static_cast<size_t>(question);
    // A question outside either matrix is skipped without a message, and journaling goes on. The
    // test for a negative number is made on the int, before the converted index is used.
    if (!journaling_ || question < 0 || index >= state_.SelectionMatrix.size() ||
        index >= state_.ResultByQuestion.size()) {
        return;
    }
    // No row of marked selections for this question is passed on as an empty optional, which
    // differs from a row with nothing chosen. Missing flags and tries count as false and 0.
    const std::optional<AnswerSlotRow> marked =
        index < state_.MarkedSelections.size()
            ? std::optional<AnswerSlotRow>(state_.MarkedSelections[index])
            : std::nullopt;
    QString error;
    ReviewMarks marks;
    marks.flagged = index < state_.FlaggedQuestions.size() && state_.FlaggedQuestions[index];
    marks.tries = index < state_.PracticeTries.size() ? state_.PracticeTries[index] : 0;
    // The result becomes the new journaling_, so one failed write ends recording for this exam.
    journaling_ = journal_->recordQuestion(question, state_.SelectionMatrix[index], marked,
                                           state_.ResultByQuestion[index], state_.CurrentQuestion,
                                           elapsedMs, &error, marks);
    if (!journaling_) {
        tell(JournalFailed, error, ResumeLost());
    }
}

void ExamHistory::journalElapsed(std::int64_t elapsedMs)
{
    if (!journaling_) {
        return;
    }
    QString error;
    journaling_ = journal_->recordElapsed(elapsedMs, &error);
    if (!journaling_) {
        tell(JournalFailed, error, ResumeLost());
    }
}

void ExamHistory::journalMarked(std::int64_t elapsedMs, std::int64_t endedMs)
{
    if (!journaling_) {
        return;
    }
    ExamSnapshot ended = SnapshotExam(state_, std::string(), 0, elapsedMs);
    ended.marked = true;
    ended.endedMs = endedMs;
    QString error;
    journaling_ = journal_->recordMarked(ended, &error);
    if (!journaling_) {
        tell(JournalFailed, error,
             QStringLiteral("If its attempt cannot be kept either, the next start offers to "
                            "resume the exam."));
    }
}

void ExamHistory::discardJournal()
{
    // Off before anything can fail, so no later call writes progress into a journal that was meant
    // to go.
    journaling_ = false;
    if (!open()) {
        return;
    }
    QString error;
    if (!journal_->discard(&error)) {
        tell(DiscardFailed, error, QStringLiteral("The next start may offer to resume this exam."));
    }
}

std::optional<ExamSnapshot> ExamHistory::journaledExam()
{
    if (!open()) {
        return std::nullopt;
    }
    QString error;
    QString damage;
    std::optional<ExamSnapshot> snapshot = journal_->load(&error, &damage);
    if (snapshot) {
        // A journal that loads may still hold values out of range; such a fault takes the place of
        // the loader's text and is refused like any other damage.
        damage = QString::fromStdString(SnapshotRangeFault(*snapshot));
    }
    if (!damage.isEmpty()) {
        refuseJournal(damage);
        return std::nullopt;
    }
    // Having neither a snapshot nor an error means no exam was running, which needs no message.
    if (!snapshot && !error.isEmpty()) {
        tell(JournalFailed, error, QStringLiteral("The exam that was running cannot be resumed."));
    }
    return snapshot;
}

void ExamHistory::refuseJournal(const QString& fault)
{
    journaling_ = false;
    if (!open()) {
        return;
    }
    const QString refused =
        QStringLiteral("The exam that was running, kept in the history file %1, is damaged (%2), "
                       "so it cannot be resumed.")
            .arg(database_->path(), fault);
    QString keptAs;
    QString error;
    // Both outcomes say that the exam is refused; the second line gives the name the old history
    // was kept under, or why it could not be set aside.
    if (journal_->setAside(&keptAs, &error)) {
        show(refused, QStringLiteral("The history as it was has been kept as %1.").arg(keptAs));
    } else {
        show(refused, error);
    }
}
