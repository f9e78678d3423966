#include "bench/PageMoveReporter.h"
#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

// The window benchmarks run on the offscreen platform unless told otherwise, with the program's
// style and fonts.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    InstallWidgetDefaults();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Colours only on a terminal, so that a saved report stays plain text.
    PageMoveReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
