#include "results/ReportFile.h"

#include "results/ResultsReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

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

// Syncs a file being written to the disk on a thread of its own, each time it has grown by
// FlushStep since the last sync: a sync takes time in proportion to what it has to write, so the
// disk works while the rest of the file is built and the final sync of the commit finds little
// left to do. A failed sync is kept for the writer: the kernel reports a write-back error to
// one sync of a file only, which may be this one rather than the commit's.
class BackgroundSync
{
public:
    static constexpr qint64 FlushStep = qint64{2} << 20;

    explicit BackgroundSync(int fd) : fd_(fd), thread_([this] { run(); }) {}

    ~BackgroundSync()
    {
        {
            const std::scoped_lock lock(mutex_);
            done_ = true;
        }
        grown_.notify_one();
        thread_.join();
    }

    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void wrote(qint64 bytes)
    {
        {
            const std::scoped_lock lock(mutex_);
            written_ += bytes;
        }
        grown_.notify_one();
    }

    // The errno of a sync that failed, or 0; waits for a sync under way.
    int error()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !syncing_; });
        return error_;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            grown_.wait(lock, [this] { return done_ || written_ - synced_ >= FlushStep; });
            if (done_) {
                return;
            }
            const qint64 upTo = written_;
            syncing_ = true;
            lock.unlock();
            const int result = ::fdatasync(fd_);
            const int cause = result == 0 ? 0 : errno;
            lock.lock();
            syncing_ = false;
            synced_ = upTo;
            if (cause != 0 && error_ == 0) {
                error_ = cause;
            }
            idle_.notify_all();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable grown_;
    std::condition_variable idle_;
    qint64 written_ = 0;
    qint64 synced_ = 0;
    bool syncing_ = false;
    bool done_ = false;
    int error_ = 0;
    std::thread thread_; // last: it starts once the rest is ready
};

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
    QString cause;
    // Unbuffered: each piece is in the file when the background sync may look for it, and is not
    // copied once more on its way there.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        bool written = false;
        int syncError = 0;
        {
            BackgroundSync sync(file.handle());
            const ReportSink toFile = [&](std::string_view piece) {
                if (!WriteAll(file, piece)) {
                    return false;
                }
                sync.wrote(static_cast<qint64>(piece.size()));
                return true;
            };
            written = page(toFile) && toFile("\r\n");
            syncError = sync.error();
        }
        if (written && syncError != 0) {
            file.cancelWriting();
            cause = qt_error_string(syncError);
        } else if (written && file.commit()) {
            return true;
        }
    }
    reason = QStringLiteral("The results file \"%1\" could not be written: %2.")
                 .arg(path, cause.isEmpty() ? file.errorString() : cause);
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
