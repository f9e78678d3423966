#pragma once

#include "core/ExamState.h"

#include <QString>
#include <string_view>

// Writes the results report of `state` to `path` as it is built, then one CR LF: the page is
// never held whole, and the disk takes each piece while the next is built. Any file of that
// name is replaced only once the new one is complete, so a failed write leaves the old one
// intact. On failure returns false and sets `reason` to a sentence naming the file and the
// cause, for the caller to show.
bool SaveResultsReport(const QString& path, const ExamState& state, QString& reason);

// The same for a page already built: its bytes as they stand, then one CR LF.
bool WriteReportFile(const QString& path, std::string_view page, QString& reason);

// The file Analyze writes: `preferred` (the report in the program's folder) when that folder
// takes a new file and the file there may be replaced; otherwise a file of the same name in the
// per-user data folder, created here if needed. An installed program's folder is read-only.
QString AnalysisReportPath(const QString& preferred);
