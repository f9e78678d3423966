/*
 * Wires the program together and runs its commands. Main fills in the shared exam state, creates
 * the windows and connects their requests to the exam road, the history flows or the methods here.
 * Changes in those parts come back as signals to updateMenus, which works out the menu states
 * afresh. Closing passes through mayCloseEditor while the user may still refuse, and ends in
 * endProgram, whichever path led there.
 */
#include "shell/Application.h"

#include "core/ExamState.h"
#include "editor/ModuleDocument.h"
#include "editor/frmModuleEditor.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/ExamHistory.h"
#include "history/HistoryDatabase.h"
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

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>

// Members are built in the order the class declares them, not the order written here. The road and
// the flows take *history_, and the flows take the road, so moving those declarations would hand
// out something not yet built.
Application::Application(ExamState& state, FileDialog& dialog, QObject* parent)
    : QObject(parent), state_(state), dialog_(dialog),
      history_(std::make_unique<ExamHistory>(state, HistoryDatabase::DefaultPath())),
      road_(state, dialog, windows_, *history_, menuLock_),
      flows_(state, windows_, *history_, road_)
{
    connect(&menuLock_, &MenuControlsLock::lockedChanged, this, &Application::updateMenus);
    connect(&road_, &ExamRoad::changed, this, &Application::updateMenus);
    connect(&road_, &ExamRoad::attemptKept, &flows_, &HistoryFlows::refreshHistoryWindow);
    connect(&flows_, &HistoryFlows::changed, this, &Application::updateMenus);
    connect(&flows_, &HistoryFlows::editQuestionRequested, this, &Application::EditQuestion);
}

// Runs while all members still exist; they are destroyed afterwards in reverse order, the windows
// and the lock last, which is why the connections have to be cut here.
Application::~Application()
{
    // Windows still open unload as they are destroyed; what they ask of the program then would
    // reach a main window that is half gone.
    for (QObject* receiver : std::initializer_list<QObject*>{this, &road_, &flows_, &windows_}) {
        windows_.disconnectAll(receiver);
    }
    // The score card lets the lock go as the main window is destroyed, menus and all.
    menuLock_.disconnect(this);
}

// The order matters: the state is filled before the windows that are given it, and AppFolder is
// set before FindBrowser reads it.
void Application::Main()
{
    state_.SiteUrl = ToCodePage(SiteUrlSetting());
    state_.AidValue = std::string("0");
    SetWebAddresses(state_);
    state_.AppFolder = ToFileSystem(ProgramDataFolder(QCoreApplication::applicationDirPath()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Screen height relative to 480 rows: a screen 1080 high gives 2.25. Without a primary
        // screen the value stays as it was.
        state_.ScaleY = static_cast<float>(screen->geometry().height()) / 480.0f;
    }

    // The main window's Load.
    auto* chooser = new frmChooser();
    windows_.setMainWindow(chooser);
    connect(chooser, &frmChooser::openExamRequested, &road_, &ExamRoad::OpenExam);
    connect(chooser, &frmChooser::endExamRequested, &road_, &ExamRoad::EndExam);
    connect(chooser, &frmChooser::overviewRequested, &road_, &ExamRoad::ShowOverview);
    connect(chooser, &frmChooser::reviewLastRequested, &flows_, &HistoryFlows::ReviewLastExam);
    connect(chooser, &frmChooser::historyRequested, &flows_, &HistoryFlows::ShowHistory);
    connect(chooser, &frmChooser::newModuleRequested, this, &Application::NewModule);
    connect(chooser, &frmChooser::editModuleRequested, this, &Application::EditModule);
    connect(chooser, &frmChooser::practiseDueRequested, &flows_, &HistoryFlows::PractiseDue);
    connect(chooser, &frmChooser::includeNewQuestionsToggled, this, [this](bool include) {
        // Stored first, because updateMenus reads the setting back to set the menu's mark.
        RememberIncludeNewQuestions(include);
        updateMenus();
    });
    connect(chooser, &frmChooser::analysisRequested, this, &Application::Analysis);
    // The editor's unsaved changes are the user's to keep: asked first, they may stay.
    connect(chooser, &frmChooser::exitRequested, this, [this] {
        if (mayCloseEditor()) {
            Exit();
        }
    });
    chooser->setCloseCheck([this] { return mayCloseEditor(); });
    connect(chooser, &frmChooser::aboutRequested, this, &Application::About);
    connect(chooser, &frmChooser::webPageRequested, this,
            [this](WebPage page) { OpenWebPage(state_, page); });
    connect(chooser, &frmChooser::unloading, this, &Application::UnloadMainWindow);
    // Pulled whenever the menu opens, as well as pushed after every command.
    connect(chooser->mnuExams, &QMenu::aboutToShow, this, &Application::updateMenus);
    chooser->showMaximized();
    auto* splash = new frmSplash();
    windows_.setSplashWindow(splash);
    connect(splash, &frmSplash::Timer2Fired, this, &Application::splashTimer);
    // Loaded only after Timer2Fired is connected, so the signal cannot come before there is a
    // receiver.
    splash->Load();

    auto* menu = new frmMenu(state_);
    connect(menu, &frmMenu::openExamRequested, &road_, &ExamRoad::OpenExam);
    connect(menu, &frmMenu::analysisRequested, this, &Application::Analysis);
    windows_.addActiveMenu(menu);

    // Created now but not shown; the road finds this same window when a module has been read, and
    // only then shows it.
    road_.loadOptionsWindow();
    state_.BrowserPath = FindBrowser(state_.AppFolder);
    updateMenus();
}

// Ends the splash phase. Each window is looked up again and may be gone by now. The offer to
// resume comes last, once the splash is closed and the menu is in place.
void Application::splashTimer()
{
    SetDefaultPointer();
    if (frmChooser* chooser = mainWindow()) {
        chooser->show();
    }
    if (frmSplash* splash = splashWindow()) {
        splash->close();
    }
    if (frmChooser* chooser = mainWindow()) {
        chooser->picHost->update();
    }
    if (QMdiSubWindow* menu = windows_.activeMenuFrame()) {
        windows_.showChild(menu);
    }
    updateMenus();
    flows_.OfferToResume();
}

// Keeps no state of its own, so it can be called at any time and any number of times; a window
// that is not loaded is skipped.
void Application::updateMenus()
{
    if (frmChooser* chooser = mainWindow()) {
        // End exam from StartExam until ResetExam.
        chooser->setExamOpen(road_.session() != nullptr);
        // An attempt that could not be stored still counts: the road holds it in memory, so it can
        // be reviewed even with an empty history.
        chooser->setReviewAvailable(road_.unkeptAttempt() || history_->hasAttempts());
        // Not while a module is being read: its status window holds the lock.
        chooser->setModuleEditingAvailable(!menuLock_.isLocked());
        chooser->setIncludeNewQuestions(IncludeNewQuestionsSetting());
    }
    if (frmMenu* menu = activeMenu()) {
        menu->setControlsEnabled(!menuLock_.isLocked());
    }
}

void Application::Analysis()
{
    const FileDialogResult chosen = AskToOpen(
        dialog_, mainWindow(), QStringLiteral("Proctora Gold Results (*.htm)|*.htm"),
        QStringLiteral("Analyze Proctora Gold results (*.htm)"), ResultsFolderSetting(state_));
    if (!chosen.accepted) {
        return;
    }
    RememberFolder(ResultsFolderKey, ChosenFolder(chosen));
    OpenLocalPage(state_, ToFileSystem(chosen.fullPath));
}

namespace {

QString ModuleFilter()
{
    return QStringLiteral("Proctora Gold Modules (*.prx)|*.prx");
}

} // namespace

void Application::NewModule()
{
    const FileDialogResult chosen =
        dialog_.run(mainWindow(), {ModuleFilter(), QStringLiteral("Save the new module as"),
                                   ModuleFolderSetting(state_), QString(), true});
    if (!chosen.accepted) {
        return;
    }
    QString path = chosen.fullPath;
    // "exam" becomes "exam.prx" and "exam.v2" becomes "exam.v2.prx", while "EXAM.PRX" stays as
    // typed.
    if (!path.endsWith(QStringLiteral(".prx"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".prx");
    }
    // Indexes count from 0 and an empty document has no question, hence -1.
    openModuleEditor(path, ModuleDocument(), -1);
}

void Application::EditModule()
{
    const FileDialogResult chosen =
        AskToOpen(dialog_, mainWindow(), ModuleFilter(),
                  QStringLiteral("Choose the exam module to edit"), ModuleFolderSetting(state_));
    if (chosen.accepted) {
        EditQuestion(chosen.fullPath, 1);
    }
}

void Application::EditQuestion(const QString& path, int fileQuestion)
{
    // Compared as files rather than as strings, so a relative and an absolute spelling of one
    // existing file match. The open editor is then reused with its unsaved changes, and the file
    // is not read again.
    if (frmModuleEditor* open = windows_.moduleEditor();
        open && QFileInfo(open->path()) == QFileInfo(path)) {
        open->showQuestion(fileQuestion - 1);
        open->raise();
        open->activateWindow();
        return;
    }
    // Read before any other open editor is closed, so a module that cannot be read leaves that
    // editor as it was.
    DocumentRead read = ReadModuleFile(path);
    if (!read.error.empty()) {
        ShowMessage(state_, QStringLiteral("The module cannot be edited: ") +
                                QString::fromStdString(read.error));
        return;
    }
    openModuleEditor(path, std::move(read.document), fileQuestion - 1);
}

// True also when no editor is open. Otherwise close() gives the answer: it returns false when the
// editor refuses to close.
bool Application::mayCloseEditor()
{
    frmModuleEditor* open = windows_.moduleEditor();
    return !open || open->close();
}

void Application::openModuleEditor(const QString& path, ModuleDocument document, int index)
{
    // The user may keep the old editor; the new document is then dropped and nothing changes.
    if (frmModuleEditor* open = windows_.moduleEditor(); open && !open->close()) {
        return;
    }
    auto* editor = new frmModuleEditor(state_, dialog_, path, std::move(document), mainWindow());
    connect(editor, &frmModuleEditor::tryRequested, this, &Application::OpenHandedOverModule);
    windows_.setModuleEditor(editor);
    editor->showQuestion(index);
    editor->show();
    editor->activateWindow();
}

void Application::About()
{
    // The question page on screen: neither the options screen nor the score card covers it.
    const bool pageInUse = state_.ExamLoaded != 0 && questionPage() &&
                           !ProgramWindows::isShowing(optionsWindow()) &&
                           !ProgramWindows::isShowing(scoreCard());
    // A QPointer, because exec() below runs its own event loop, in which the page can be
    // destroyed; it then reads as null and the restores are skipped.
    const QPointer<frmQuestions> page = pageInUse ? questionPage() : nullptr;
    if (page) {
        page->SaveSelections();
    }
    frmAbout about(state_, mainWindow());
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

void Application::Exit()
{
    // Has to come before ResetExam, which drops the session the elapsed time is read from. The
    // later call in UnloadMainWindow then finds no session and writes nothing.
    road_.journalTime();
    road_.ResetExam();
    if (frmChooser* chooser = mainWindow()) {
        chooser->close();
    } else {
        UnloadMainWindow();
    }
    endProgram();
}

void Application::UnloadMainWindow()
{
    // Closing the windows can lead back here; the flag makes the second call return at once.
    if (unloading_) {
        return;
    }
    unloading_ = true;
    road_.journalTime();
    windows_.closeAll();
    endProgram();
}

void Application::endProgram()
{
    // Exit and UnloadMainWindow both end here, one often inside the other; programEnded is still
    // emitted only once.
    if (!ended_) {
        ended_ = true;
        emit programEnded();
    }
}

void Application::BringToFront()
{
    if (frmChooser* chooser = mainWindow()) {
        // Clears only the minimised bit, so a maximised window comes back maximised.
        chooser->setWindowState(chooser->windowState() & ~Qt::WindowMinimized);
        chooser->raise();
        chooser->activateWindow();
    }
}

// Serves the module editor's tryRequested signal as well as a later start of the program.
void Application::OpenHandedOverModule(const QString& path)
{
    BringToFront();
    road_.OpenHandedOverModule(path);
}
