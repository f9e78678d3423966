#include "results/ReportFile.h"

#include "results/ResultsReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <fcntl.h>
#include <functional>

namespace {

// A short write is not yet a failure: writing the rest again either goes on or gives the cause.
bool WriteAll(QSaveFile& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const qint64 step = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (step <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(step));
    }
    return true;
}

// The file's bytes from `offset` on are sent to the disk now, without waiting for them: the
// sync of the commit then waits only for what is still on its way. Only a hint, like madvise.
void StartWriteback(const QSaveFile& file, qint64 offset, qint64 length)
{
    ::sync_file_range(file.handle(), offset, length, SYNC_FILE_RANGE_WRITE);
}

// Creating a file is the only sure test: permission bits say nothing to root, nor about a
// read-only mount.
bool FolderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    return probe.open();
}

// Writes what `page` hands to its sink, then CR LF, as the two public writers describe.
bool WritePieces(const QString& path, const std::function<bool(const ReportSink&)>& page,
                 QString& reason)
{
    QSaveFile file(path);
    // Unbuffered: each piece is in the file when its writeback is started, and is not copied
    // once more on its way there.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qint64 written = 0;
        const ReportSink toFile = [&](std::string_view piece) {
            if (!WriteAll(file, piece)) {
                return false;
            }
            StartWriteback(file, written, static_cast<qint64>(piece.size()));
            written += static_cast<qint64>(piece.size());
            return true;
        };
        if (page(toFile) && toFile("\r\n") && file.commit()) {
            return true;
        }
    }
    reason = QStringLiteral("The results file \"%1\" could not be written: %2.")
                 .arg(path, file.errorString());
    return false;
}

} // namespace

bool SaveResultsReport(const QString& path, const ExamState& state, QString& reason)
{
    return WritePieces(
        path, [&state](const ReportSink& sink) { return WriteResultsReport(state, sink); }, reason);
}

bool WriteReportFile(const QString& path, std::string_view page, QString& reason)
{
    return WritePieces(
        path, [page](const ReportSink& sink) { return sink(page); }, reason);
}

QString AnalysisReportPath(const QString& preferred)
{
    const QFileInfo report(preferred);
    if (FolderTakesFiles(report.absolutePath()) && (!report.exists() || report.isWritable())) {
        return preferred;
    }
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(perUser);
    return QDir(perUser).filePath(report.fileName());
}
