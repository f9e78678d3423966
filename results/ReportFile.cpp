#include "results/ReportFile.h"

#include <QSaveFile>

namespace {

// A short write is not yet a failure: writing the rest again either goes on or gives the cause.
bool WriteAll(QSaveFile& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            return false;
        }
        written += step;
    }
    return true;
}

} // namespace

bool WriteReportFile(const QString& path, const std::string& page, QString& reason)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        WriteAll(file, QByteArray::fromStdString(page) + "\r\n") && file.commit()) {
        return true;
    }
    reason = QStringLiteral("The results file \"%1\" could not be written: %2.")
                 .arg(path, file.errorString());
    return false;
}
