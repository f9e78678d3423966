#pragma once

#include <QString>

class QCoreApplication;

// Reads `proctora [FILE.prx]`. --help and --version print and end the process, as does a wrong
// command line with its reason; returns the module file named, or an empty text.
QString ModuleFileArgument(const QCoreApplication& app);
