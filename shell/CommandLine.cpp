#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

QString ModuleFileArgument(const QCoreApplication& app)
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
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: one module file at most, not %lld\n",
                     qPrintable(QCoreApplication::applicationName()),
                     static_cast<long long>(files.size()));
        std::exit(EXIT_FAILURE);
    }
    return files.value(0);
}
