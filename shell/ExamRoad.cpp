#include "shell/ExamRoad.h"

#include "core/LoadMessages.h"
#include "core/ModuleHash.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"
#include "exam/AttemptRecord.h"
#include "exam/ExamSnapshot.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "results/frmGraph.h"
#include "shell/ProgramWindows.h"
#include "shell/frmChooser.h"
#include "widgets/CodePageText.h"
#include "widgets/FileDialog.h"
#include "widgets/MousePointer.h"
#include "widgets/SettingsStore.h"
#include "widgets/ShowMessage.h"
#include "widgets/frmStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

namespace {

// A draw of questions and answers that repeats, for a run heard or seen again (the screen-reader
// check): the seed in PROCTORA_DRAW_SEED, else one drawn from the clock.
std::optional<std::uint64_t> FixedDrawSeed()
{
    bool ok = false;
    const qulonglong seed = qEnvironmentVariable("PROCTORA_DRAW_SEED").toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(seed) : std::nullopt;
}

ExamSession::Clock SteadyClock()
{
    QElapsedTimer timer;
    timer.start();
    return [timer] { return timer.elapsed(); };
}

// Runs `action` once `window` has been painted, after that paint has reached the screen; or after
// a second, should the window never be painted (a hidden or unmapped window, or one gone). The
// watch belongs to `owner`, so the action runs even when the window goes first.
void AfterFirstPaint(QObject* owner, QWidget* window, std::function<void()> action)
{
    class Watch : public QObject
    {
    public:
        Watch(QObject* owner, QWidget* window, std::function<void()> action)
            : QObject(owner), action_(std::move(action))
        {
            window->installEventFilter(this);
            QTimer::singleShot(1000, this, &Watch::run);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                // Queued: the paint is flushed to the screen before the action runs.
                QTimer::singleShot(0, this, &Watch::run);
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        void run()
        {
            if (action_) {
                std::exchange(action_, nullptr)();
            }
            deleteLater();
        }

        std::function<void()> action_;
    };
    if (window) {
        new Watch(owner, window, std::move(action));
    } else {
        action();
    }
}

} // namespace

ExamRoad::ExamRoad(ExamState& state, FileDialog& dialog, ProgramWindows& windows,
                   ExamHistory& history, MenuControlsLock& menuLock)
    : state_(state), dialog_(dialog), windows_(windows), history_(history),
      menuLock_(menuLock), clocks_{SteadyClock(),
                                   [] { return QDateTime::currentMSecsSinceEpoch(); }}
{
}

ExamRoad::~ExamRoad() = default;

bool ExamRoad::mayCloseLoadedExam()
{
    if (state_.ExamLoaded == 0) {
        return true;
    }
    const int answer =
        ShowMessage(state_,
                    QStringLiteral("This action will close the current exam module.\r\nAre you "
                                   "sure you want to continue?"),
                    MessageButtons::ffYesNo, MessageIcon::ffQuestion);
    // A message closed without a button is No; so is one the time ran out under: that exam
    // ends with "Time is up." instead.
    return answer == MessageYes && (!session_ || session_->running());
}

bool ExamRoad::giveUpLoadedExam()
{
    if (!mayCloseLoadedExam()) {
        return false;
    }
    closeExam();
    // An exam given up for another is not offered again.
    history_.discardJournal();
    ReleaseModule(state_);
    pendingHash_.reset();
    return true;
}

void ExamRoad::OpenExam()
{
    if (!giveUpLoadedExam()) {
        return;
    }
    if (const std::optional<QString> chosen = chooseModule()) {
        OpenChosenModule(*chosen);
    }
}

std::optional<QString> ExamRoad::chooseModule()
{
    const FileDialogResult chosen = AskToOpen(
        dialog_, windows_.mainWindow(), QStringLiteral("Proctora Gold Modules (*.prx)|*.prx"),
        QStringLiteral("Choose an Proctora Gold exam module (*.prx)"), ModuleFolderSetting(state_));
    if (!chosen.accepted) {
        return std::nullopt;
    }
    return chosen.fullPath;
}

void ExamRoad::OpenHandedOverModule(const QString& path)
{
    if (giveUpLoadedExam()) {
        OpenChosenModule(path);
    }
}

void ExamRoad::OpenChosenModule(const QString& path)
{
    const QFileInfo file(path);
    const QString fullPath = file.absoluteFilePath();
    const QString folder = fullPath.left(fullPath.size() - file.fileName().size());
    state_.ModulePath = ToFileSystem(fullPath);
    state_.ModuleFolder = ToFileSystem(folder);
    LoadExamModule(state_.ModulePath);
    // After the load, loaded or not: the settings file is synced to disk, which the user should
    // not wait for before the exam appears.
    RememberFolder(ModuleFolderKey, folder);
}

void ExamRoad::LoadExamModule(const std::string& path)
{
    const std::optional<QPointer<frmStatus>> status = readModule(path, FixedDrawSeed());
    if (!status) {
        return;
    }
    frmStartTest& options = loadOptionsWindow();
    options.FillOptions(FromModuleText(state_.ExamName, state_.ModuleEncoding),
                        state_.QuestionCount);
    windows_.showChild(windows_.optionsFrame());
    finishLoading(*status);
    // After the options screen is painted, which the hash would only slow down.
    pendingHash_ = PendingHash{state_.ModuleTexts, QtConcurrent::run(ModuleHash, path)};
}

frmStartTest& ExamRoad::loadOptionsWindow()
{
    if (frmStartTest* options = windows_.optionsWindow()) {
        return *options;
    }
    auto* options = new frmStartTest(state_);
    connect(options, &frmStartTest::startRequested, this, &ExamRoad::StartExam);
    connect(options, &frmStartTest::endRequested, this, &ExamRoad::closeExam);
    connect(options, &frmStartTest::unloaded, this, [this] {
        windows_.forgetOptionsWindow();
        ResetExam();
    });
    windows_.addOptionsWindow(options);
    return *options;
}

std::optional<QPointer<frmStatus>> ExamRoad::readModule(const std::string& path,
                                                        std::optional<std::uint64_t> seed)
{
    pendingHash_.reset();
    SetBusyPointer();
    // Faults found without reading past the header are told before the status window shows:
    // for a file that is no module the Active Menu is never switched off and on again.
    ModuleFile module = OpenModuleFile(path);
    const std::span<const char> header = module.file.Arrived();
    const LoadResult start = module.result.outcome == LoadOutcome::Loaded
                                 ? CheckModuleStart({header.data(), header.size()})
                                 : module.result;
    if (start.outcome == LoadOutcome::Corrupt) {
        ShowMessage(state_, FromCodePage(FileCorruptMessage(state_.SiteUrl)));
        SetDefaultPointer();
        return std::nullopt;
    }
    if (start.outcome == LoadOutcome::Failed) {
        reportLoadFailure(start, nullptr);
        return std::nullopt;
    }

    QPointer<frmStatus> status = new frmStatus(menuLock_, windows_.mainWindow());
    status->Label1->setText(QStringLiteral("Opening Exam..."));
    status->showPainted();

    const LoadResult result = LoadModuleFile(module, state_, seed);
    if (result.outcome != LoadOutcome::Loaded) {
        reportLoadFailure(result, status);
        return std::nullopt;
    }
    return status;
}

void ExamRoad::finishLoading(frmStatus* status)
{
    if (status) {
        status->close();
    }
    // Twice: the closed status window's area is repainted and the options screen is drawn
    // before the exam counts as loaded.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    SetDefaultPointer();
    state_.ExamLoaded = 1;
    windows_.giveBackKeyboard();
}

void ExamRoad::reportLoadFailure(const LoadResult& failure, frmStatus* status)
{
    SetDefaultPointer();
    if (status) {
        status->close();
    }
    ShowMessage(state_, FromCodePage(UnexpectedFailureMessage(state_.SiteUrl)),
                MessageButtons::ffOKOnly, MessageIcon::ffCritical);
    // Descriptions are the loader's own words plus, at most, the file's path: file-system text.
    ShowMessage(state_, FromFileSystem(FailureDetailsMessage(failure)));
    ResetExam();
}

void ExamRoad::StartExam()
{
    SetBusyPointer();
    if (QMdiSubWindow* options = windows_.optionsFrame()) {
        options->hide();
    }
    SetDefaultPointer();
    beginExam(loadedModuleHash());
    // Showing the page gives its first option button the focus, and the toolkit checks a
    // focused option button: the user would find an answer chosen that they never chose.
    if (frmQuestions* page = windows_.questionPage()) {
        page->ClearFirstAnswerBoxes();
    }
}

std::string ExamRoad::loadedModuleHash()
{
    if (pendingHash_ && state_.ModuleTexts && pendingHash_->module.lock() == state_.ModuleTexts) {
        return pendingHash_->hash.result();
    }
    return ModuleHash(state_.ModulePath);
}

void ExamRoad::beginExam(const std::string& moduleHash)
{
    session_ = std::make_shared<ExamSession>(ExamSession::Start(state_, clocks_, moduleHash));
    history_.beginJournal(SnapshotExam(state_, moduleHash, session_->startedMs(), 0));
    openQuestionPage();
}

bool ExamRoad::beginExamOf(const std::vector<std::int32_t>& numbers, const std::string& moduleHash,
                           bool practice)
{
    if (!ChooseQuestions(state_, numbers)) {
        return false;
    }
    // A few questions again, at the user's pace: the last exam's limit and pass mark were for
    // another exam.
    state_.TimeLimit = 0;
    state_.ExamPassMark = 0;
    state_.PracticeMode = practice;
    state_.NoGoingBack = false;
    beginExam(moduleHash);
    return true;
}

bool ExamRoad::resumeExam(const ExamSnapshot& snapshot)
{
    if (!RestoreExam(snapshot, state_)) {
        return false;
    }
    session_ = std::make_shared<ExamSession>(ExamSession::Resume(
        state_, clocks_, snapshot.moduleHash, snapshot.startedMs, snapshot.elapsedMs));
    history_.beginJournal(
        SnapshotExam(state_, snapshot.moduleHash, snapshot.startedMs, snapshot.elapsedMs));
    openQuestionPage();
    return true;
}

void ExamRoad::openQuestionPage()
{
    auto* page = new frmQuestions(state_, session_);
    const std::weak_ptr<ExamSession> running = session_;
    connect(page, &frmQuestions::progressed, this, [this, running](int question) {
        if (const std::shared_ptr<ExamSession> session = running.lock()) {
            history_.journalQuestion(question, session->elapsedMs());
        }
    });
    connect(page, &frmQuestions::timeToJournal, this, [this, running] {
        if (const std::shared_ptr<ExamSession> session = running.lock()) {
            history_.journalElapsed(session->elapsedMs());
            session->journaled();
        }
    });
    connect(page, &frmQuestions::examEnded, this, &ExamRoad::examMarked);
    connect(page, &frmQuestions::unloaded, &windows_, &ProgramWindows::keepActiveMenuMaximised);
    QMdiSubWindow* frame = windows_.addQuestionPage(page);
    page->Load();
    // Active in the window area, so that the main window's title carries its caption at once.
    windows_.showChild(frame);
    emit changed();
}

void ExamRoad::examMarked()
{
    const std::shared_ptr<ExamSession> session = session_;
    if (!session || !session->finished()) {
        return;
    }
    // Kept first as marked: whatever fails after this, the next start keeps the attempt.
    history_.journalMarked(session->finished()->elapsedMs, session->finished()->endedMs);
    showScoreCard(*session->finished());
    const auto keep = [this, session] {
        if (keepAttempt(*session->finished(), session->moduleHash(), session->answers())) {
            session->kept();
        }
    };
    // A large exam takes a while to keep: its card is painted first.
    if (session->questionCount() > KeptAfterTheCardAbove) {
        AfterFirstPaint(this, windows_.scoreCard(), keep);
    } else {
        keep();
    }
}

bool ExamRoad::keepAttempt(const FinishedExam& finished, const std::string& moduleHash,
                           const AnswerIndex& answers)
{
    AttemptRecord attempt = RecordAttempt(state_, answers, finished.score, moduleHash,
                                          finished.startedMs, finished.endedMs, finished.elapsedMs);
    const bool kept = history_.keepAttempt(attempt).has_value();
    if (kept) {
        unkeptAttempt_.reset();
        emit attemptKept();
    } else {
        unkeptAttempt_ = std::make_unique<AttemptRecord>(std::move(attempt));
    }
    emit changed();
    return kept;
}

void ExamRoad::showScoreCard(const FinishedExam& finished)
{
    const ExamScore& score = finished.score;
    auto* card = new frmGraph(state_, dialog_, menuLock_, windows_.mainWindow());
    connect(card, &frmGraph::unloaded, this, [this] {
        ResetExam();
        windows_.keepActiveMenuMaximised();
    });
    card->setScore(QString::fromStdString(score.text), QString::fromStdString(score.percentText));
    card->setPassLine(QString::fromStdString(finished.passText));
    card->setTopicScores(finished.topics);
    windows_.setScoreCard(card);
    windows_.keepActiveMenuMaximised();
    card->show();
}

void ExamRoad::EndExam()
{
    if (state_.ExamLoaded != 1) {
        return;
    }
    if (frmQuestions* page = windows_.questionPage()) {
        page->ClickerClick(frmQuestions::End);
    }
}

void ExamRoad::ShowOverview()
{
    if (state_.ExamLoaded != 1) {
        return;
    }
    if (frmQuestions* page = windows_.questionPage()) {
        page->ShowOverview();
    }
}

void ExamRoad::ResetExam()
{
    state_.ExamLoaded = 0;
    state_.SavedSelections = {false};
    session_.reset();
    emit changed();
}

void ExamRoad::journalTime()
{
    if (session_ && session_->running()) {
        history_.journalElapsed(session_->elapsedMs());
        session_->journaled();
    }
}

void ExamRoad::closeExam()
{
    journalTime();
    windows_.closeExamWindows();
    ResetExam();
    windows_.keepActiveMenuMaximised();
}

ExamRoad::KeptModule ExamRoad::CheckKeptModule(const std::string& path, const std::string& hash)
{
    // Refused as Open refuses it, before a byte is read: a module grown past any module's size is
    // another file.
    const FileReader module(path, MaxModuleBytes);
    if (module.result().fault == FileFault::TooLarge) {
        return KeptModule::Changed;
    }
    const std::string found = module.result().ok() ? ModuleHash(path) : std::string();
    if (found.empty()) {
        return KeptModule::Missing;
    }
    return found == hash ? KeptModule::Same : KeptModule::Changed;
}

bool ExamRoad::reloadModule(const std::string& path, std::optional<std::uint64_t> seed)
{
    state_.ModulePath = path;
    state_.ModuleFolder =
        ToFileSystem(QFileInfo(FromFileSystem(path)).absolutePath() + QLatin1Char('/'));
    const std::optional<QPointer<frmStatus>> status = readModule(path, seed);
    if (!status) {
        return false;
    }
    finishLoading(*status);
    return true;
}
