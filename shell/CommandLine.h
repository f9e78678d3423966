#pragma once

#include <QString>

class QCoreApplication;

// Reads `proctora [FILE.prx]`. --help and --version print and end the process, as does a wrong
// command line with its reason; returns the module file named, or an empty text. The name is
// taken from argv as the file system's bytes (FromFileSystem), so that a name that is no UTF-8
// still opens.
QString ModuleFileArgument(const QCoreApplication& app, int argc, const char* const* argv);
