#include "core/ExamState.h"
#include "shell/Application.h"
#include "shell/FileDialog.h"
#include "shell/Theme.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    QApplication::setStyle("Fusion");
    InstallFonts();
    // The program ends by Exit or by closing the main window, never because the splash closed.
    QApplication::setQuitOnLastWindowClosed(false);

    ExamState state;
    Application program(state, FileDialog::current());
    QObject::connect(&program, &Application::programEnded, &qt, &QApplication::quit,
                     Qt::QueuedConnection);
    program.Main();
    return QApplication::exec();
}
