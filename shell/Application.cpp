#include "shell/Application.h"

#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "exam/frmStartTest.h"
#include "shell/CodePageText.h"
#include "shell/FileDialog.h"
#include "shell/MousePointer.h"
#include "shell/ProgramFolders.h"
#include "shell/SettingsStore.h"
#include "shell/ShowMessage.h"
#include "shell/WebLinks.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "shell/frmSplash.h"
#include "shell/frmStatus.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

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
    return content && content->property("Tag").toString() == "KeepOpen";
}

// The address without its scheme: what the failure message calls the site's host.
QString WithoutScheme(const QString& address)
{
    const qsizetype scheme = address.indexOf("://");
    return scheme < 0 ? address : address.mid(scheme + 3);
}

// True when the file's first two characters are not "**": no module at all. Decided by the
// loader's own rule on those characters, before the status window shows; every other fault is
// the loader's to report.
bool HeaderRefused(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    ModuleContents unused;
    return ReadModule(file.read(2).toStdString(), unused).outcome == LoadOutcome::Corrupt;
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
    : QObject(parent), state_(state), dialog_(dialog)
{
    connect(&menuLock_, &MenuControlsLock::lockedChanged, this, [this](bool locked) {
        if (frmMenu* menu = activeMenu()) {
            menu->setControlsEnabled(!locked);
        }
    });
}

Application::~Application()
{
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
    connect(chooser_, &frmChooser::analysisRequested, this, &Application::Analysis);
    connect(chooser_, &frmChooser::exitRequested, this, &Application::Exit);
    connect(chooser_, &frmChooser::webPageRequested, this,
            [this](WebPage page) { OpenWebPage(state_, page); });
    connect(chooser_, &frmChooser::unloading, this, &Application::UnloadMainWindow);
    chooser_->showMaximized();
    splash_ = new frmSplash();
    connect(splash_, &frmSplash::Timer2Fired, this, &Application::splashTimer);
    splash_->Load();
    loadActiveMenu();

    loadOptionsWindow();
    state_.BrowserPath = FindBrowser(state_);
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
}

void Application::loadActiveMenu()
{
    auto* menu = new frmMenu(state_);
    connect(menu, &frmMenu::openExamRequested, this, &Application::OpenExam);
    connect(menu, &frmMenu::analysisRequested, this, &Application::Analysis);
    // No close box: the user cannot close the start page.
    menu_ = chooser_->addChild(menu, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    track(menu_);
}

frmStartTest& Application::loadOptionsWindow()
{
    if (frmStartTest* options = optionsWindow()) {
        return *options;
    }
    auto* options = new frmStartTest(state_);
    connect(options, &frmStartTest::startRequested, this, &Application::StartExam);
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

void Application::OpenExam()
{
    if (state_.ExamLoaded != 0 &&
        ShowMessage(state_,
                    "This action will close the current exam module.\r\nAre you sure you want "
                    "to continue?",
                    MessageButtons::ffYesNo, MessageIcon::ffQuestion) == MessageNo) {
        return;
    }
    CloseExamWindows();

    const FileDialogResult chosen =
        AskToOpen(dialog_, chooser_, "Proctora Gold Modules (*.prx)|*.prx",
                  "Choose an Proctora Gold exam module (*.prx)", ModuleFolderSetting(state_));
    if (!chosen.accepted) {
        return;
    }
    OpenModuleFile(chosen.fullPath);
}

void Application::OpenModuleFile(const QString& path)
{
    const QFileInfo file(path);
    const QString fullPath = file.absoluteFilePath();
    const QString folder = fullPath.left(fullPath.size() - file.fileName().size());
    state_.ModulePath = ToFileSystem(fullPath);
    state_.ModuleFolder = ToFileSystem(folder);
    WriteSetting(SettingsSection, ModuleFolderKey, folder);
    LoadExamModule();
}

void Application::LoadExamModule()
{
    const QString path = FromFileSystem(state_.ModulePath);
    SetBusyPointer();
    if (HeaderRefused(path)) {
        ShowMessage(state_, "File Corrupt - Please download this exam from " +
                                FromCodePage(state_.SiteUrl) + "/downloads");
        SetDefaultPointer();
        return;
    }
    QPointer<frmStatus> status = new frmStatus(menuLock_, chooser_);
    status->Label1->setText("Opening Exam...");
    status->show();
    QCoreApplication::processEvents();

    const LoadResult result = LoadModuleFile(state_.ModulePath, state_);
    if (result.outcome != LoadOutcome::Loaded) {
        SetDefaultPointer();
        if (status) {
            status->close();
        }
        ShowMessage(state_,
                    "An unexpected exception has occurred.\r\nPlease try again.\r\n\r\nIf this "
                    "problem persists, please contact Corvanta through " +
                        WithoutScheme(FromCodePage(state_.SiteUrl)) +
                        " and report the following number and message...",
                    MessageButtons::ffOKOnly, MessageIcon::ffCritical);
        ShowMessage(state_, "Error Number: " + QString::number(static_cast<int>(result.failure)) +
                                "\r\nDescription: " + FromCodePage(result.description));
        ResetExam();
        return;
    }

    frmStartTest& options = loadOptionsWindow();
    options.FillOptions(FromCodePage(state_.ExamName), state_.QuestionCount);
    showChild(options_);
    if (status) {
        status->close();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    SetDefaultPointer();
    state_.ExamLoaded = 1;
}

void Application::StartExam()
{
    SetBusyPointer();
    if (options_) {
        options_->hide();
    }
    SetDefaultPointer();
    // The question page opens here once it exists.
    if (chooser_) {
        chooser_->setExamOpen(true);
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
    // The question page's End (its Clicker 5) runs here once that page exists.
}

void Application::Analysis()
{
    const FileDialogResult chosen =
        AskToOpen(dialog_, chooser_, "Proctora Gold Results (*.htm)|*.htm",
                  "Analyze Proctora Gold results (*.htm)", ResultsFolderSetting(state_));
    if (!chosen.accepted) {
        return;
    }
    WriteSetting(SettingsSection, ResultsFolderKey, ChosenFolder(chosen));
    OpenLocalPage(state_, ToFileSystem(chosen.fullPath));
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
