#include "core/ExamState.h"
#include "shell/Application.h"
#include "shell/QtFileDialog.h"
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
    QtFileDialog fileDialog;
    Application program(state, fileDialog);
    QObject::connect(&program, &Application::programEnded, &qt, &QApplication::quit,
                     Qt::QueuedConnection);
    program.Main();
    return QApplication::exec();
}
