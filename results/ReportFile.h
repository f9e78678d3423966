#pragma once

#include <QString>
#include <string>

// Writes a results page to `path`: its bytes as they stand, then one CR LF. Any file of that
// name is replaced only once the new one is complete, so a failed write leaves the old one
// intact. On failure returns false and sets `reason` to a sentence naming the file and the
// cause, for the caller to show.
bool WriteReportFile(const QString& path, const std::string& page, QString& reason);

// The file Analyze writes: `preferred` (the report in the program's folder) when that folder
// takes a new file and the file there may be replaced; otherwise a file of the same name in the
// per-user data folder, created here if needed. An installed program's folder is read-only.
QString AnalysisReportPath(const QString& preferred);
