#include "core/ExamState.h"
#include "core/LargePages.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/DesktopIdentity.h"
#include "shell/ExitSignals.h"
#include "shell/SingleInstance.h"
#include "shell/frmChooser.h"
#include "shell/frmSplash.h"
#include "widgets/QtFileDialog.h"
#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <QSessionManager>
#include <QStandardPaths>

namespace {

// A module opens once the splash has handed over to the Active Menu.
void OpenWhenStarted(Application& program, const QString& path,
                     void (Application::*open)(const QString&))
{
    frmSplash* splash = program.splashWindow();
    if (!splash) {
        (program.*open)(path);
        return;
    }
    QObject::connect(
        splash, &frmSplash::Timer2Fired, &program,
        [&program, path, open] { (program.*open)(path); }, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[])
{
    SetUpHeap();
    IgnoreFileSizeSignal();
    QApplication qt(argc, argv);
    SetDesktopIdentity();
    const QString moduleFile = ModuleFileArgument(qt, argc, argv);
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
                            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (instance.handOver(moduleFile)) {
        return 0;
    }
    ExitSignals exitSignals;
    InstallWidgetDefaults();
    // The program ends by Exit or by closing the main window, never because the splash closed.
    QApplication::setQuitOnLastWindowClosed(false);

    ExamState state;
    QtFileDialog fileDialog;
    Application program(state, fileDialog);
    QObject::connect(&program, &Application::programEnded, &qt, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &program, &Application::Exit);
    // A logout ends the program as Exit does, once the session manager has been answered.
    QObject::connect(&qt, &QGuiApplication::commitDataRequest, &program, [&program] {
        QMetaObject::invokeMethod(&program, &Application::Exit, Qt::QueuedConnection);
    });
    // Queued: never inside the socket's own handler.
    QObject::connect(
        &instance, &SingleInstance::activationRequested, &program,
        [&program] { program.BringToFront(); }, Qt::QueuedConnection);
    QObject::connect(
        &instance, &SingleInstance::moduleHandedOver, &program,
        [&program](const QString& path) {
            OpenWhenStarted(program, path, &Application::OpenHandedOverModule);
        },
        Qt::QueuedConnection);
    program.Main();
    if (!moduleFile.isEmpty()) {
        OpenWhenStarted(program, moduleFile, &Application::OpenChosenModule);
    }
    // Only now: Main runs events of its own, and neither may reach half-made windows.
    exitSignals.start();
    instance.listen();
    return QApplication::exec();
}
