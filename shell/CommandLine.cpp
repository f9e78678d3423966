/*
 * Turns the command line into at most one module path, using Qt's parser for the options and the
 * raw argv for the exact bytes of the name.
 */
#include "shell/CommandLine.h"

#include "widgets/CodePageText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

QString ModuleFileArgument(const QCoreApplication& app, int argc, const char* const* argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Practice exams for IT certification training."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE.prx"),
                                 QStringLiteral("An exam module to open once the program has "
                                                "started."),
                                 QStringLiteral("[FILE.prx]"));
    // Handles help, version and unknown options itself and ends the process for them, so the code
    // below sees only positional arguments.
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: one module file at most, not %lld\n",
                     qPrintable(QCoreApplication::applicationName()),
                     static_cast<long long>(files.size()));
        std::exit(EXIT_FAILURE);
    }
    if (files.isEmpty()) {
        return {};
    }
    // Qt's arguments decode what is no UTF-8 lossily: the last argument that reads as the file's
    // name is its bytes.
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == files.first()) {
            return FromFileSystem(argv[i]);
        }
    }
    // No raw argument matched, so Qt's decoded text is used.
    return files.first();
}
