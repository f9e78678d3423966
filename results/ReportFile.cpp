#include "results/ReportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <string_view>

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

// Creating a file is the only sure test: permission bits say nothing to root, nor about a
// read-only mount.
bool FolderTakesFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    return probe.open();
}

} // namespace

bool WriteReportFile(const QString& path, const std::string& page, QString& reason)
{
    // Written from the page itself: a large exam's page is tens of megabytes, too much to copy
    // only to append the line break.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && WriteAll(file, page) && WriteAll(file, "\r\n") &&
        file.commit()) {
        return true;
    }
    reason = QStringLiteral("The results file \"%1\" could not be written: %2.")
                 .arg(path, file.errorString());
    return false;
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
