#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

// What the history tests share: files read and written whole, a limit on file sizes that makes
// the disk look full, and a process that read-only permissions hold for.

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

// The size of the history file or of its write-ahead log, whichever is larger.
inline rlim_t LargestHistoryFile(const QString& path)
{
    return static_cast<rlim_t>(
        std::max(QFileInfo(path).size(), QFileInfo(path + QStringLiteral("-wal")).size()));
}

// Until destroyed, no file of the process grows past `bytes`: a write beyond fails as on a full
// disk (with SIGXFSZ ignored, so that it fails rather than ending the process). Holds for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// Permission bits do not stop root: a death test's child that checks them gives up root's rights
// first, becoming nobody. The folders it reaches must let others in. false when it could not.
inline bool GiveUpRoot()
{
    constexpr uid_t Nobody = 65534;
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0);
}
