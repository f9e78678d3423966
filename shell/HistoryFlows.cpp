/*
 * Leads from a stored attempt or a journaled exam back to a screen: a review, the history window,
 * a new exam of chosen questions, or the interrupted exam itself. The flows that begin a new exam
 * share one order: look at the module aside, ask whether the loaded exam may close, discard the
 * journal, close the exam, release the module, load the new one and begin. A failure before the
 * discard closes nothing here; one after it ends with the module released and the road reset.
 * ExamHistory supplies the store and the journal, ExamRoad loads modules and runs exams, and the
 * loaded module lives in the shared ExamState.
 */
#include "shell/HistoryFlows.h"

#include "core/ExamState.h"
#include "core/FileBytes.h"
#include "core/ModuleHash.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"
#include "exam/AttemptRecord.h"
#include "exam/ExamSnapshot.h"
#include "exam/FileQuestion.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "history/HistoryStore.h"
#include "history/SpacedPractice.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "shell/ExamRoad.h"
#include "shell/ProgramWindows.h"
#include "shell/frmChooser.h"
#include "widgets/CodePageText.h"
#include "widgets/SettingsStore.h"
#include "widgets/ShowMessage.h"

#include <QFileInfo>
#include <QPointer>
#include <unordered_set>

namespace {

QString Changed(const std::string& path, const QString& what)
{
    // Both values go in through one arg() call, so that a path which itself contains %2 is not
    // taken for the second place marker. `what` ends the sentence, as in "the exam cannot be
    // resumed".
    return QStringLiteral("The exam module %1 has changed since that exam, so %2.")
        .arg(FromFileSystem(path), what);
}

void Tell(ExamState& state, const QString& text)
{
    ShowMessage(state, text, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
}

} // namespace

HistoryFlows::HistoryFlows(ExamState& state, ProgramWindows& windows, ExamHistory& history,
                           ExamRoad& road)
    : state_(state), windows_(windows), history_(history), road_(road)
{
}

void HistoryFlows::ReviewLastExam()
{
    // Asked before the store: the history could not keep this attempt, so the store's last one
    // would be an older exam.
    if (const AttemptRecord* unkept = road_.unkeptAttempt()) {
        openReview(LazyAttempt{*unkept, nullptr}, 0);
        return;
    }
    HistoryStore* store = history_.openStore();
    if (!store) {
        return;
    }
    QString error;
    // No id and no error text means that there is no attempt yet; nothing is shown then.
    if (const std::optional<qint64> id = store->lastAttemptId(&error)) {
        Review(*id, 0);
    } else if (!error.isEmpty()) {
        Tell(state_, error);
    }
}

void HistoryFlows::Review(qint64 attemptId, int question)
{
    HistoryStore* store = history_.openStore();
    if (!store) {
        return;
    }
    QString error;
    std::optional<LazyAttempt> attempt = store->loadLazyAttempt(attemptId, &error);
    if (!attempt) {
        Tell(state_, error);
        return;
    }
    openReview(std::move(*attempt), question);
}

void HistoryFlows::openReview(LazyAttempt attempt, int question)
{
    auto* review = new frmReview(state_, std::move(attempt), windows_.mainWindow());
    // Worked out when the review asks for it, so the clock and the retention setting are those of
    // that moment. Without a store or a memory of the question the text stays empty.
    review->setNextReviewText([this](const AttemptQuestion& question) {
        HistoryStore* store = history_.store();
        const std::optional<QuestionMemory> memory =
            store ? store->memoryOf(MemoryKey(question), nullptr) : std::nullopt;
        return memory ? FromCodePage(NextReviewText(
                            DaysUntilDue(*memory, road_.wallNow(), DesiredRetentionSetting())))
                      : QString();
    });
    connect(review, &frmReview::retakeRequested, this, [this, review](const AttemptRecord& asked) {
        // The review's record, which goes with the review once the retake has started.
        const AttemptRecord retake = asked;
        // A retake that does not start, for instance because the user keeps the loaded exam,
        // leaves the review open.
        if (RetakeMissed(retake)) {
            review->close();
        }
    });
    connect(review, &frmReview::editQuestionRequested, this, &HistoryFlows::editQuestionRequested);
    review->showQuestion(question);
    review->show();
    review->activateWindow();
}

void HistoryFlows::ShowHistory()
{
    // One history window at a time: an open one is brought up to date and to the front.
    if (frmHistory* open = windows_.historyWindow()) {
        open->refresh();
        open->raise();
        open->activateWindow();
        return;
    }
    HistoryStore* store = history_.openStore();
    if (!store) {
        return;
    }
    auto* window = new frmHistory(state_, *store, windows_.mainWindow());
    window->setClock([this] { return road_.wallNow(); });
    connect(window, &frmHistory::reviewRequested, this, &HistoryFlows::Review);
    connect(window, &frmHistory::attemptsChanged, this, &HistoryFlows::changed);
    // The window goes once the exam has started, as the review does for a retake.
    connect(window, &frmHistory::practiseTopicRequested, this,
            [this, shown = QPointer<frmHistory>(window)](
                const QString& modulePath, const QString& moduleHash, const QString& topic) {
                // The guarded pointer is tested after the call, because questions and messages
                // shown on the way run events in which the window may go.
                if (PractiseTopic(ToFileSystem(modulePath), moduleHash.toStdString(), topic) &&
                    shown) {
                    shown->close();
                }
            });
    windows_.setHistoryWindow(window);
    window->show();
    window->activateWindow();
}

void HistoryFlows::refreshHistoryWindow()
{
    if (frmHistory* open = windows_.historyWindow()) {
        open->refresh();
    }
}

bool HistoryFlows::RetakeMissed(const AttemptRecord& attempt)
{
    const std::vector<std::int32_t> missed = MissedQuestions(attempt);
    // With nothing missed there is nothing to retake, and the false keeps the review open.
    if (missed.empty()) {
        return false;
    }
    // Not practice mode: a retake runs as an exam, where a topic or the due questions run as
    // practice.
    return startExamOf(attempt.modulePath, attempt.moduleHash, missed, false,
                       QStringLiteral("its missed questions cannot be retaken"));
}

bool HistoryFlows::PractiseTopic(const std::string& modulePath, const std::string& moduleHash,
                                 const QString& topic)
{
    // Every question of the topic, also those no attempt has asked yet. A module that cannot be
    // read gives none, and the check of the module says why.
    std::vector<std::int32_t> questions;
    // Read aside, without touching the loaded exam, which the user may still decide to keep.
    const FileBytes file = ReadFileBytes(modulePath, MaxModuleBytes);
    const ModuleRead module = ReadModule(file.bytes);
    for (const QuestionRow& question : module.contents.questions) {
        // Compared as decoded text: the module holds the topic in its own encoding, while the
        // history window hands over a QString.
        if (FromModuleText(question.topic, module.contents.header.encoding) == topic) {
            questions.push_back(FileQuestionNumber(question.number));
        }
    }
    return startExamOf(modulePath, moduleHash, questions, true,
                       QStringLiteral("that topic cannot be practised"));
}

bool HistoryFlows::startExamOf(const std::string& modulePath, const std::string& moduleHash,
                               const std::vector<std::int32_t>& questions, bool practice,
                               const QString& what)
{
    // Checked before anything closes: an exam that cannot start leaves everything as it was.
    switch (ExamRoad::CheckKeptModule(modulePath, moduleHash)) {
    case ExamRoad::KeptModule::Missing:
        Tell(state_, QStringLiteral("The exam module %1 cannot be found or read, so %2.")
                         .arg(FromFileSystem(modulePath), what));
        return false;
    case ExamRoad::KeptModule::Changed:
        Tell(state_, Changed(modulePath, what));
        return false;
    case ExamRoad::KeptModule::Same:
        break;
    }
    // Tested only after the module check, so that an unreadable module gets its message although
    // it gave no questions. The empty list comes first, so that nobody is asked to close an exam
    // for nothing.
    if (questions.empty() || !road_.mayCloseLoadedExam()) {
        return false;
    }
    // The user has let the loaded exam go, so it must not be offered for resuming at the next
    // start.
    history_.discardJournal();
    road_.closeExam();
    ReleaseModule(state_);
    // No seed is given, unlike for a journaled exam, which needs its old order back.
    if (!road_.reloadModule(modulePath, std::nullopt)) {
        ReleaseModule(state_);
        road_.ResetExam();
        return false;
    }
    // The questions in the new load's order: shuffled again, as their answers are.
    const std::unordered_set<std::int32_t> wanted(questions.begin(), questions.end());
    std::vector<std::int32_t> numbers;
    // The table decides the order and `wanted` only filters it: with 3, 8 and 12 wanted and a
    // table that runs 12, 5, 3, 8, the exam asks 12, 3, 8. File question numbers are compared
    // because they do not depend on the shuffle.
    for (const QuestionRow& question : state_.QuestionTable) {
        const std::int32_t number = FileQuestionNumber(question.number);
        if (wanted.contains(number)) {
            numbers.push_back(number);
        }
    }
    if (!road_.beginExamOf(numbers, moduleHash, practice)) {
        ReleaseModule(state_);
        road_.ResetExam();
        return false;
    }
    return true;
}

// Offers the module of the last attempt first and falls back to the file dialog. Nothing is
// returned when the user backs out of either.
std::optional<std::string> HistoryFlows::duePracticeModule()
{
    HistoryStore* store = history_.openStore();
    QString error;
    const std::optional<qint64> last = store ? store->lastAttemptId(&error) : std::nullopt;
    // An error here is not shown: without a last attempt the user simply chooses a module in the
    // dialog.
    const std::optional<LazyAttempt> attempt =
        last ? store->loadLazyAttempt(*last, &error) : std::nullopt;
    // A module file that is no longer there is not offered.
    if (attempt && QFileInfo(FromFileSystem(attempt->record.modulePath)).isFile()) {
        const QString question =
            QStringLiteral("Practise the due questions of %1?\r\nNo chooses another module.")
                .arg(FromModuleText(attempt->record.examName, attempt->record.encoding));
        const int answer =
            ShowMessage(state_, question, MessageButtons::ffYesNo, MessageIcon::ffQuestion);
        if (answer == MessageYes) {
            return attempt->record.modulePath;
        }
        // Only No leads on to the dialog; a question closed without a button gives up the whole
        // practice.
        if (answer != MessageNo) {
            return std::nullopt;
        }
    }
    if (const std::optional<QString> chosen = road_.chooseModule()) {
        // Made absolute, so that the path names the same file whatever the current folder becomes.
        return ToFileSystem(QFileInfo(*chosen).absoluteFilePath());
    }
    return std::nullopt;
}

void HistoryFlows::PractiseDue()
{
    const std::optional<std::string> path = duePracticeModule();
    // The store is not opened when the user chose no module.
    HistoryStore* store = path ? history_.openStore() : nullptr;
    if (!store) {
        return;
    }
    // Read once aside, so that nothing due leaves the exam on screen as it was.
    ExamState module;
    std::vector<std::int32_t> numbers;
    if (LoadModuleFile(*path, module).outcome == LoadOutcome::Loaded) {
        // The number set in the options window, or 0 while that window is not loaded.
        const frmStartTest* options = windows_.optionsWindow();
        QString error;
        const std::optional<DuePractice> due = FindDuePractice(
            *store, module, road_.wallNow(), DesiredRetentionSetting(),
            IncludeNewQuestionsSetting(), options ? options->spinValue() : 0, &error);
        // No result at all means the search failed and `error` says why; a result with an empty
        // list means it worked and nothing is due.
        if (!due) {
            Tell(state_, error);
            return;
        }
        if (due->questions.empty()) {
            // A next due date exists only once some question of the module has been answered,
            // hence the two messages.
            Tell(state_, due->nextDueMs
                             ? QStringLiteral("Nothing is due. The next question is due on %1.")
                                   .arg(DueDateText(*due->nextDueMs))
                             : QStringLiteral("Nothing is due: no question of this module has "
                                              "been answered yet."));
            return;
        }
        // Kept in the order the search gave, where startExamOf takes the order of the new load.
        numbers = due->questions;
    }
    if (!road_.mayCloseLoadedExam()) {
        return;
    }
    history_.discardJournal();
    road_.closeExam();
    ReleaseModule(state_);
    // A module that failed to read aside fails here too, and the user is told why.
    if (!road_.reloadModule(*path, std::nullopt)) {
        ReleaseModule(state_);
        road_.ResetExam();
        return;
    }
    // No earlier attempt supplies a hash to check against here, so it is taken from the file
    // itself. The exam runs in practice mode.
    if (!road_.beginExamOf(numbers, ModuleHash(*path), true)) {
        ReleaseModule(state_);
        road_.ResetExam();
    }
}

void HistoryFlows::OfferToResume()
{
    const std::optional<ExamSnapshot> snapshot = history_.journaledExam();
    if (!snapshot) {
        return;
    }
    // This exam had already ended, so there is nothing to resume: its attempt goes to the history
    // without a question.
    if (snapshot->marked) {
        keepMarkedExam(*snapshot);
        return;
    }
    // The stored position counts from 0: a currentQuestion of 4 among 40 numbers reads "question 5
    // of 40".
    const QString exam = QStringLiteral("your exam of %1 (question %2 of %3)")
                             .arg(FromModuleText(snapshot->examName, snapshot->encoding))
                             .arg(snapshot->currentQuestion + 1)
                             .arg(snapshot->questionNumbers.size());
    switch (ExamRoad::CheckKeptModule(snapshot->modulePath, snapshot->moduleHash)) {
    case ExamRoad::KeptModule::Missing: {
        // Perhaps only for now (a drive not mounted): the exam waits unless the user gives it up.
        const QString question =
            QStringLiteral("The exam module %1 cannot be found or read, so %2 cannot be resumed "
                           "now.\r\nKeep it to resume once the module is back?")
                .arg(FromFileSystem(snapshot->modulePath), exam);
        // Any answer but No leaves the journal alone, and the offer comes again at a later start.
        if (AskDeliberately(state_, question) == MessageNo) {
            history_.discardJournal();
        }
        return;
    }
    case ExamRoad::KeptModule::Changed:
        Tell(state_, Changed(snapshot->modulePath, QStringLiteral("the exam cannot be resumed")));
        // Discarded once the user has been told, or the same message would return at each start.
        history_.discardJournal();
        return;
    case ExamRoad::KeptModule::Same:
        break;
    }
    const int answer = AskDeliberately(state_, QStringLiteral("Resume %1?").arg(exam));
    // Only No gives the exam up; a question closed without a button keeps it for the next start.
    if (answer == MessageYes) {
        resume(*snapshot);
    } else if (answer == MessageNo) {
        history_.discardJournal();
    }
}

bool HistoryFlows::reloadJournaledExam(const ExamSnapshot& snapshot)
{
    // The snapshot's seed brings back the order the exam was shuffled into, which its recorded
    // position relies on. When the load fails the journal stays, so the exam can be offered again.
    if (!road_.reloadModule(snapshot.modulePath, snapshot.seed)) {
        ReleaseModule(state_);
        road_.ResetExam();
        return false;
    }
    return true;
}

bool HistoryFlows::fitsItsModule(const ExamSnapshot& snapshot)
{
    // Compares the snapshot with the module now in the state, so it must run after
    // reloadJournaledExam. An empty text means that the two fit.
    const std::string fault = SnapshotFault(snapshot, state_);
    if (fault.empty()) {
        return true;
    }
    // The journal is refused with the reason found, not just discarded as when the user gives the
    // exam up.
    history_.refuseJournal(QString::fromStdString(fault));
    ReleaseModule(state_);
    road_.ResetExam();
    return false;
}

void HistoryFlows::resume(const ExamSnapshot& snapshot)
{
    // The order matters: the second check reads what the first has loaded. Each cleans up after
    // its own failure, so nothing is left to undo here.
    if (!reloadJournaledExam(snapshot) || !fitsItsModule(snapshot)) {
        return;
    }
    if (!road_.resumeExam(snapshot)) {
        Tell(state_, Changed(snapshot.modulePath, QStringLiteral("the exam cannot be resumed")));
        history_.discardJournal();
        ReleaseModule(state_);
        road_.ResetExam();
    }
}

// Finishes an exam that was marked but still stands in the journal. The module is loaded only to
// rebuild the results and score them again; no question page opens, and the module is released at
// the end.
void HistoryFlows::keepMarkedExam(const ExamSnapshot& snapshot)
{
    const QString what = QStringLiteral("the attempt of that exam cannot be kept");
    switch (ExamRoad::CheckKeptModule(snapshot.modulePath, snapshot.moduleHash)) {
    case ExamRoad::KeptModule::Missing:
        // Kept in the journal until the module is back.
        return;
    case ExamRoad::KeptModule::Changed:
        Tell(state_, Changed(snapshot.modulePath, what));
        history_.discardJournal();
        return;
    case ExamRoad::KeptModule::Same:
        break;
    }
    if (!reloadJournaledExam(snapshot) || !fitsItsModule(snapshot)) {
        return;
    }
    // Puts the snapshot's answers back into the state, from which the score and the attempt are
    // then taken.
    if (RestoreExam(snapshot, state_)) {
        FinishedExam finished;
        finished.score = ScoreExam(state_.ResultByQuestion, state_.QuestionCount);
        // The times are the snapshot's, not the clock's: the exam ended in an earlier run, and the
        // attempt must carry that date and duration.
        finished.startedMs = snapshot.startedMs;
        finished.endedMs = snapshot.endedMs;
        finished.elapsedMs = snapshot.elapsedMs;
        // The result needs no check, because keepAttempt itself tells the user when the history
        // could not keep the attempt.
        road_.keepAttempt(finished, snapshot.moduleHash,
                          AnswerIndex(state_.AnswerTable, state_.AnswerLineCount));
    } else {
        Tell(state_, Changed(snapshot.modulePath, what));
        history_.discardJournal();
    }
    // Released only now, since the scoring and keepAttempt above work on the loaded tables.
    ReleaseModule(state_);
    road_.ResetExam();
}
