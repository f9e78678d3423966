#include "shell/Application.h"

#include "core/ExamState.h"
#include "core/LoadMessages.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"
#include "exam/AttemptRecord.h"
#include "exam/ExamScore.h"
#include "exam/ExamSnapshot.h"
#include "exam/FileQuestion.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/frmHistory.h"
#include "history/frmReview.h"
#include "results/frmGraph.h"
#include "shell/ProgramFolders.h"
#include "shell/frmAbout.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "shell/frmSplash.h"
#include "widgets/CodePageText.h"
#include "widgets/FileDialog.h"
#include "widgets/MousePointer.h"
#include "widgets/SettingsStore.h"
#include "widgets/ShowMessage.h"
#include "widgets/WebLinks.h"
#include "widgets/frmStatus.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <unordered_set>

namespace {

// The window a tag is read from: the child inside a window-area frame.
const QWidget* Content(const QWidget* window)
{
    if (const auto* child = qobject_cast<const QMdiSubWindow*>(window)) {
        return child->widget();
    }
    return window;
}

bool IsKeepOpen(const QWidget* window)
{
    const QWidget* content = Content(window);
    return content && content->property("Tag").toString() == QStringLiteral("KeepOpen");
}

// Shows the file dialog as an open dialog with an empty file name.
FileDialogResult AskToOpen(FileDialog& dialog, QWidget* parent, const QString& filter,
                           const QString& title, const QString& initialFolder)
{
    FileDialogRequest request;
    request.filter = filter;
    request.title = title;
    request.initialFolder = initialFolder;
    return dialog.run(parent, request);
}

// The chosen file's folder, ending with "/": its path without as many characters as its name.
QString ChosenFolder(const FileDialogResult& chosen)
{
    return chosen.fullPath.left(chosen.fullPath.size() - chosen.fileTitle.size());
}

} // namespace

Application::Application(ExamState& state, FileDialog& dialog, QObject* parent)
    : QObject(parent), state_(state), dialog_(dialog),
      history_(std::make_unique<ExamHistory>(state, HistoryDatabase::DefaultPath())),
      wallClock_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(&menuLock_, &MenuControlsLock::lockedChanged, this, [this](bool locked) {
        if (frmMenu* menu = activeMenu()) {
            menu->setControlsEnabled(!locked);
        }
    });
}

Application::~Application()
{
    // Windows still open unload as they are destroyed; what they ask of the program then would
    // reach a main window that is half gone.
    for (const QPointer<QWidget>& window : windows_) {
        if (window) {
            window->disconnect(this);
            if (const auto* child = qobject_cast<const QMdiSubWindow*>(window.data());
                child && child->widget()) {
                child->widget()->disconnect(this);
            }
        }
    }
    delete splash_;
    delete chooser_;
}

frmChooser* Application::mainWindow() const
{
    return chooser_;
}

frmSplash* Application::splashWindow() const
{
    return splash_;
}

frmMenu* Application::activeMenu() const
{
    return menu_ ? qobject_cast<frmMenu*>(menu_->widget()) : nullptr;
}

frmStartTest* Application::optionsWindow() const
{
    return options_ ? qobject_cast<frmStartTest*>(options_->widget()) : nullptr;
}

frmQuestions* Application::questionPage() const
{
    return questions_ ? qobject_cast<frmQuestions*>(questions_->widget()) : nullptr;
}

frmGraph* Application::scoreCard() const
{
    return graph_;
}

frmHistory* Application::historyWindow() const
{
    return historyWindow_;
}

bool Application::isShowing(const QWidget* window)
{
    // A child is visible only while its frame is.
    return window && window->isVisible();
}

void Application::Main()
{
    state_.SiteUrl = ToCodePage(SiteUrlSetting());
    state_.AidValue = std::string("0");
    SetWebAddresses(state_);
    state_.AppFolder = ToFileSystem(ProgramDataFolder(QCoreApplication::applicationDirPath()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        state_.ScaleY = static_cast<float>(screen->geometry().height()) / 480.0f;
    }

    // The main window's Load.
    chooser_ = new frmChooser();
    connect(chooser_, &frmChooser::openExamRequested, this, &Application::OpenExam);
    connect(chooser_, &frmChooser::endExamRequested, this, &Application::EndExam);
    connect(chooser_, &frmChooser::reviewLastRequested, this, &Application::ReviewLastExam);
    connect(chooser_, &frmChooser::historyRequested, this, &Application::ShowHistory);
    connect(chooser_, &frmChooser::analysisRequested, this, &Application::Analysis);
    connect(chooser_, &frmChooser::exitRequested, this, &Application::Exit);
    connect(chooser_, &frmChooser::aboutRequested, this, &Application::About);
    connect(chooser_, &frmChooser::webPageRequested, this,
            [this](WebPage page) { OpenWebPage(state_, page); });
    connect(chooser_, &frmChooser::unloading, this, &Application::UnloadMainWindow);
    chooser_->showMaximized();
    splash_ = new frmSplash();
    connect(splash_, &frmSplash::Timer2Fired, this, &Application::splashTimer);
    splash_->Load();
    loadActiveMenu();

    loadOptionsWindow();
    state_.BrowserPath = FindBrowser(state_.AppFolder);
}

void Application::splashTimer()
{
    SetDefaultPointer();
    if (chooser_) {
        chooser_->show();
    }
    if (splash_) {
        splash_->close();
    }
    if (chooser_) {
        chooser_->picHost->update();
    }
    if (menu_) {
        showChild(menu_);
    }
    updateReviewEntry();
    OfferToResume();
}

void Application::loadActiveMenu()
{
    auto* menu = new frmMenu(state_);
    connect(menu, &frmMenu::openExamRequested, this, &Application::OpenExam);
    connect(menu, &frmMenu::analysisRequested, this, &Application::Analysis);
    menu_ = chooser_->addChild(menu);
    track(menu_);
}

frmStartTest& Application::loadOptionsWindow()
{
    if (frmStartTest* options = optionsWindow()) {
        return *options;
    }
    auto* options = new frmStartTest(state_);
    connect(options, &frmStartTest::startRequested, this, [this] {
        StartExam();
        // Showing the page gives its first option button the focus, and the toolkit checks a
        // focused option button: the user would find an answer chosen that they never chose.
        if (frmQuestions* page = questionPage()) {
            page->ClearFirstAnswerBoxes();
        }
    });
    connect(options, &frmStartTest::endRequested, this, [this] {
        ResetExam();
        CloseExamWindows();
    });
    connect(options, &frmStartTest::unloaded, this, [this] {
        // Unloaded at once; the frame itself goes later.
        options_.clear();
        ResetExam();
    });
    options_ = chooser_->addChild(options);
    track(options_);
    return *options;
}

void Application::track(QWidget* window)
{
    std::erase_if(windows_, [](const QPointer<QWidget>& loaded) { return loaded.isNull(); });
    windows_.push_back(window);
}

void Application::showChild(QMdiSubWindow* child)
{
    child->showMaximized();
    child->raise();
    chooser_->mdiArea->setActiveSubWindow(child);
}

bool Application::mayCloseLoadedExam()
{
    return state_.ExamLoaded == 0 ||
           ShowMessage(state_,
                       QStringLiteral("This action will close the current exam module.\r\nAre you "
                                      "sure you want to continue?"),
                       MessageButtons::ffYesNo, MessageIcon::ffQuestion) != MessageNo;
}

void Application::OpenExam()
{
    if (!mayCloseLoadedExam()) {
        return;
    }
    CloseExamWindows();
    ReleaseModule(state_);
    // An exam given up for another is not offered again.
    history_->discardJournal();

    const FileDialogResult chosen = AskToOpen(
        dialog_, chooser_, QStringLiteral("Proctora Gold Modules (*.prx)|*.prx"),
        QStringLiteral("Choose an Proctora Gold exam module (*.prx)"), ModuleFolderSetting(state_));
    if (!chosen.accepted) {
        return;
    }
    OpenChosenModule(chosen.fullPath);
}

void Application::OpenChosenModule(const QString& path)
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

void Application::LoadExamModule(const std::string& path)
{
    const std::optional<QPointer<frmStatus>> status = readModule(path, std::nullopt);
    if (!status) {
        return;
    }
    frmStartTest& options = loadOptionsWindow();
    options.FillOptions(FromCodePage(state_.ExamName), state_.QuestionCount);
    showChild(options_);
    finishLoading(*status);
}

std::optional<QPointer<frmStatus>> Application::readModule(const std::string& path,
                                                           std::optional<std::uint64_t> seed)
{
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

    QPointer<frmStatus> status = new frmStatus(menuLock_, chooser_);
    status->Label1->setText(QStringLiteral("Opening Exam..."));
    status->showPainted();

    const LoadResult result = LoadModuleFile(module, state_, seed);
    if (result.outcome != LoadOutcome::Loaded) {
        reportLoadFailure(result, status);
        return std::nullopt;
    }
    return status;
}

void Application::finishLoading(frmStatus* status)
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
}

void Application::reportLoadFailure(const LoadResult& failure, frmStatus* status)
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

void Application::StartExam()
{
    SetBusyPointer();
    if (options_) {
        options_->hide();
    }
    SetDefaultPointer();
    beginExam(ModuleHash(state_.ModulePath), std::nullopt);
}

void Application::beginExam(std::string moduleHash, std::optional<std::int64_t> resumedAtMs)
{
    examHash_ = std::move(moduleHash);
    frmQuestions& page = loadQuestionPage();
    if (resumedAtMs) {
        page.Resume(*resumedAtMs);
    } else {
        examStartedMs_ = wallClock_();
        page.Load();
    }
    if (chooser_) {
        chooser_->setExamOpen(true);
    }
    history_->beginJournal(SnapshotExam(state_, examHash_, examStartedMs_, page.elapsedMs()));
}

void Application::ExamMarked(const QString& scoreText, const QString& percentText,
                             std::int64_t elapsedMs)
{
    AttemptRecord attempt =
        RecordAttempt(state_, AnswerIndex(state_.AnswerTable, state_.AnswerLineCount),
                      ScoreExam(state_.ResultByQuestion, state_.QuestionCount), examHash_,
                      examStartedMs_, wallClock_(), elapsedMs);
    const std::optional<qint64> id = history_->keepAttempt(attempt);
    history_->discardJournal();
    if (id) {
        unkeptAttempt_.reset();
    } else {
        unkeptAttempt_ = std::make_unique<AttemptRecord>(std::move(attempt));
    }
    updateReviewEntry();
    ShowScoreCard(scoreText, percentText);
}

void Application::updateReviewEntry()
{
    if (chooser_) {
        chooser_->setReviewAvailable(unkeptAttempt_ || history_->hasAttempts());
    }
}

void Application::ReviewLastExam()
{
    if (unkeptAttempt_) {
        openReview(*unkeptAttempt_, 0);
        return;
    }
    HistoryStore* store = history_->store();
    if (!store) {
        return;
    }
    QString error;
    if (const std::optional<qint64> id = store->lastAttemptId(&error)) {
        Review(*id, 0);
    } else if (!error.isEmpty()) {
        ShowMessage(state_, error, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
    }
}

void Application::Review(qint64 attemptId, int question)
{
    HistoryStore* store = history_->store();
    if (!store) {
        return;
    }
    QString error;
    std::optional<AttemptRecord> attempt = store->loadAttempt(attemptId, &error);
    if (!attempt) {
        ShowMessage(state_, error, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        return;
    }
    openReview(std::move(*attempt), question);
}

void Application::openReview(AttemptRecord attempt, int question)
{
    auto* review = new frmReview(state_, std::move(attempt), chooser_);
    connect(review, &frmReview::retakeRequested, this, [this, review](const AttemptRecord& asked) {
        // The review goes before the retake starts, and its record with it.
        const AttemptRecord retake = asked;
        review->close();
        RetakeMissed(retake);
    });
    review->showQuestion(question);
    review->show();
    review->activateWindow();
}

void Application::ShowHistory()
{
    if (historyWindow_) {
        historyWindow_->refresh();
        historyWindow_->raise();
        historyWindow_->activateWindow();
        return;
    }
    HistoryStore* store = history_->store();
    if (!store) {
        return;
    }
    historyWindow_ = new frmHistory(state_, *store, chooser_);
    connect(historyWindow_, &frmHistory::reviewRequested, this, &Application::Review);
    connect(historyWindow_, &frmHistory::attemptsChanged, this, &Application::updateReviewEntry);
    historyWindow_->show();
    historyWindow_->activateWindow();
}

bool Application::reloadModule(const std::string& path, const std::string& hash,
                               std::optional<std::uint64_t> seed, const QString& what)
{
    const QString shownPath = FromFileSystem(path);
    const std::string found = QFileInfo(shownPath).isFile() ? ModuleHash(path) : std::string();
    if (found.empty()) {
        ShowMessage(state_,
                    QStringLiteral("The exam module %1 cannot be found or read, so %2.")
                        .arg(shownPath, what),
                    MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        return false;
    }
    if (found != hash) {
        ShowMessage(state_,
                    QStringLiteral("The exam module %1 has changed since that exam, so %2.")
                        .arg(shownPath, what),
                    MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        return false;
    }
    const QFileInfo file(shownPath);
    state_.ModulePath = path;
    state_.ModuleFolder = ToFileSystem(file.absolutePath() + QLatin1Char('/'));
    const std::optional<QPointer<frmStatus>> status = readModule(path, seed);
    if (!status) {
        return false;
    }
    finishLoading(*status);
    return true;
}

void Application::RetakeMissed(const AttemptRecord& attempt)
{
    const std::vector<std::int32_t> missed = MissedQuestions(attempt);
    if (missed.empty()) {
        return;
    }
    if (!mayCloseLoadedExam()) {
        return;
    }
    // The attempt may belong to a window that closes now.
    const std::string path = attempt.modulePath;
    const std::string hash = attempt.moduleHash;
    CloseExamWindows();
    ReleaseModule(state_);
    history_->discardJournal();
    if (!reloadModule(path, hash, std::nullopt,
                      QStringLiteral("its missed questions cannot be retaken"))) {
        ReleaseModule(state_);
        ResetExam();
        return;
    }
    // The missed questions in the new load's order: shuffled again, as their answers are.
    const std::unordered_set<std::int32_t> wanted(missed.begin(), missed.end());
    std::vector<std::int32_t> numbers;
    for (const QuestionRow& question : state_.QuestionTable) {
        const std::int32_t number = FileQuestionNumber(question.number);
        if (wanted.contains(number)) {
            numbers.push_back(number);
        }
    }
    if (!ChooseQuestions(state_, numbers)) {
        ReleaseModule(state_);
        ResetExam();
        return;
    }
    // A few questions again, at the user's pace: the last exam's limit was for another exam.
    state_.TimeLimit = 0;
    beginExam(hash, std::nullopt);
}

void Application::OfferToResume()
{
    const std::optional<ExamSnapshot> snapshot = history_->journaledExam();
    if (!snapshot) {
        return;
    }
    const QString question = QStringLiteral("Resume your exam of %1 (question %2 of %3)?")
                                 .arg(FromCodePage(snapshot->examName))
                                 .arg(snapshot->currentQuestion + 1)
                                 .arg(snapshot->questionNumbers.size());
    if (ShowMessage(state_, question, MessageButtons::ffYesNo, MessageIcon::ffQuestion) ==
        MessageYes) {
        resume(*snapshot);
    } else {
        history_->discardJournal();
    }
}

void Application::resume(const ExamSnapshot& snapshot)
{
    const QString what = QStringLiteral("the exam cannot be resumed");
    if (!reloadModule(snapshot.modulePath, snapshot.moduleHash, snapshot.seed, what)) {
        // Only once the user has seen why.
        history_->discardJournal();
        ReleaseModule(state_);
        ResetExam();
        return;
    }
    if (!RestoreExam(snapshot, state_)) {
        ShowMessage(state_,
                    QStringLiteral("The exam module %1 has changed since that exam, so %2.")
                        .arg(FromFileSystem(snapshot.modulePath), what),
                    MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        history_->discardJournal();
        ReleaseModule(state_);
        ResetExam();
        return;
    }
    examStartedMs_ = snapshot.startedMs;
    beginExam(snapshot.moduleHash, snapshot.elapsedMs);
}

frmQuestions& Application::loadQuestionPage()
{
    if (frmQuestions* page = questionPage()) {
        return *page;
    }
    auto* page = new frmQuestions(state_);
    if (monotonicClock_) {
        page->setMonotonicClock(monotonicClock_);
    }
    connect(page, &frmQuestions::examEnded, this,
            [this, page](const QString& scoreText, const QString& percentText) {
                ExamMarked(scoreText, percentText, page->elapsedMs());
            });
    connect(page, &frmQuestions::progressed, this,
            [this, page](int question) { history_->journalQuestion(question, page->elapsedMs()); });
    connect(page, &frmQuestions::unloaded, this, &Application::keepActiveMenuMaximised);
    questions_ = chooser_->addChild(page);
    track(questions_);
    return *page;
}

void Application::ShowScoreCard(const QString& scoreText, const QString& percentText)
{
    auto* card = new frmGraph(state_, dialog_, menuLock_, chooser_);
    connect(card, &frmGraph::unloaded, this, [this] {
        ResetExam();
        keepActiveMenuMaximised();
    });
    card->setScore(scoreText, percentText);
    graph_ = card;
    track(card);
    keepActiveMenuMaximised();
    card->show();
}

void Application::keepActiveMenuMaximised()
{
    // A child that closes or hides while maximised can leave the others minimised; the start
    // page must be what the user sees once the exam windows are gone.
    if (menu_ && !menu_->isMaximized()) {
        menu_->showMaximized();
    }
}

void Application::ResetExam()
{
    state_.ExamLoaded = 0;
    if (chooser_) {
        chooser_->setExamOpen(false);
    }
    state_.SavedSelections = {false};
}

void Application::EndExam()
{
    if (state_.ExamLoaded != 1) {
        return;
    }
    if (frmQuestions* page = questionPage()) {
        page->ClickerClick(frmQuestions::End);
    }
}

void Application::Analysis()
{
    const FileDialogResult chosen = AskToOpen(
        dialog_, chooser_, QStringLiteral("Proctora Gold Results (*.htm)|*.htm"),
        QStringLiteral("Analyze Proctora Gold results (*.htm)"), ResultsFolderSetting(state_));
    if (!chosen.accepted) {
        return;
    }
    RememberFolder(ResultsFolderKey, ChosenFolder(chosen));
    OpenLocalPage(state_, ToFileSystem(chosen.fullPath));
}

bool Application::questionPageInUse() const
{
    return state_.ExamLoaded != 0 && questionPage() && !isShowing(optionsWindow()) &&
           !isShowing(scoreCard());
}

void Application::About()
{
    const QPointer<frmQuestions> page = questionPageInUse() ? questionPage() : nullptr;
    if (page) {
        page->SaveSelections();
    }
    frmAbout about(state_, chooser_);
    // Put back before the window goes and once more after, so neither the About window's
    // closing nor the page's activation changes the user's choice.
    connect(&about, &frmAbout::okClicked, this, [page] {
        if (page) {
            page->RestoreSelections();
        }
    });
    if (about.exec() == QDialog::Accepted && page) {
        page->RestoreSelections();
    }
}

void Application::CloseExamWindows()
{
    const std::vector<QPointer<QWidget>> loaded = windows_;
    for (const QPointer<QWidget>& window : loaded) {
        if (window && !IsKeepOpen(window)) {
            window->close();
        }
    }
}

void Application::Exit()
{
    ResetExam();
    if (chooser_) {
        chooser_->close();
    } else {
        UnloadMainWindow();
    }
    endProgram();
}

void Application::UnloadMainWindow()
{
    if (unloading_) {
        return;
    }
    unloading_ = true;
    if (splash_) {
        splash_->close();
    }
    CloseExamWindows();
    if (frmMenu* menu = activeMenu()) {
        menu->allowClose();
    }
    const std::vector<QPointer<QWidget>> loaded = windows_;
    for (const QPointer<QWidget>& window : loaded) {
        if (window) {
            window->close();
        }
    }
    endProgram();
}

void Application::endProgram()
{
    if (!ended_) {
        ended_ = true;
        emit programEnded();
    }
}

void Application::OpenHandedOverModule(const QString& path)
{
    if (chooser_) {
        chooser_->setWindowState(chooser_->windowState() & ~Qt::WindowMinimized);
        chooser_->raise();
        chooser_->activateWindow();
    }
    if (!mayCloseLoadedExam()) {
        return;
    }
    CloseExamWindows();
    ReleaseModule(state_);
    // An exam given up for another is not offered again.
    history_->discardJournal();
    OpenChosenModule(path);
}
