#include "core/ExamState.h"
#include "core/LargePages.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/DesktopIdentity.h"
#include "shell/frmSplash.h"
#include "widgets/QtFileDialog.h"
#include "widgets/WidgetDefaults.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    SetUpHeap();
    QApplication qt(argc, argv);
    SetDesktopIdentity();
    const QString moduleFile = ModuleFileArgument(qt);
    InstallWidgetDefaults();
    // The program ends by Exit or by closing the main window, never because the splash closed.
    QApplication::setQuitOnLastWindowClosed(false);

    ExamState state;
    QtFileDialog fileDialog;
    Application program(state, fileDialog);
    QObject::connect(&program, &Application::programEnded, &qt, &QApplication::quit,
                     Qt::QueuedConnection);
    program.Main();
    if (!moduleFile.isEmpty()) {
        // Queued: the module opens once the splash has handed over to the Active Menu.
        QObject::connect(
            program.splashWindow(), &frmSplash::Timer2Fired, &program,
            [&program, moduleFile] { program.OpenChosenModule(moduleFile); }, Qt::QueuedConnection);
    }
    return QApplication::exec();
}
