#include "tools/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int MaxLinks = 40;

constexpr int CleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files not yet committed or removed. Changed only while the signals that read it
// are held, so a handler never sees it half changed.
std::set<std::string> temporaries;

// Holds the cleaned-up signals for its lifetime.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        ::sigemptyset(&held);
        for (const int signal : CleanedUpSignals) {
            ::sigaddset(&held, signal);
        }
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

extern "C" void RemoveTemporariesAndEnd(int signal)
{
    for (const std::string& temp : temporaries) {
        ::unlink(temp.c_str());
    }
    // Raised again with its default action once this handler returns and unblocks it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

FileResult Failure(FileFault fault, const std::string& path, int error = errno)
{
    return {fault, path + ": " + std::strerror(error)};
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a write to `path` should replace: the end of its chain of symbolic links (which may
// not exist yet), or why the chain cannot be followed.
struct Destination
{
    FileResult result;
    std::string path;
};

Destination FollowLinks(std::string path)
{
    for (int link = 0; link <= MaxLinks; ++link) {
        std::vector<char> target(PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            // Not a link (EINVAL), or nothing there yet (ENOENT): this is the file to write.
            if (errno == EINVAL || errno == ENOENT) {
                return {{}, path};
            }
            return {Failure(FileFault::CannotOpen, path), {}};
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target is relative to the folder that holds the link.
        const std::size_t slash = path.rfind('/');
        if (!next.starts_with('/') && slash != std::string::npos) {
            next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    return {Failure(FileFault::CannotOpen, path, ELOOP), {}};
}

// The permission bits the new file gets: the existing file's, or those of a new file. Refuses
// what is not a regular file, and a file the user may not write. Root passes every access() check,
// so a file whose mode lets nobody write it counts as read-only for root too.
struct Permissions
{
    FileResult result;
    mode_t mode = 0;
};

Permissions PermissionsFor(const std::string& path)
{
    struct stat existing
    {
    };
    if (::stat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            return {Failure(FileFault::CannotOpen, path), 0};
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return {{}, static_cast<mode_t>(0666 & ~mask)};
    }
    // A rename would replace a folder, a device or a pipe by a file.
    if (!S_ISREG(existing.st_mode)) {
        return {{FileFault::NotRegular, path + ": not a regular file"}, 0};
    }
    const bool writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    if (!writable || (existing.st_mode & 0222) == 0) {
        return {{FileFault::CannotWrite, path + ": the file is read-only"}, 0};
    }
    return {{}, static_cast<mode_t>(existing.st_mode & 0777)};
}

} // namespace

PendingFile::PendingFile(const std::string& path, std::string_view bytes) : path_(path)
{
    Destination destination = FollowLinks(path);
    if (!destination.result.ok()) {
        result_ = std::move(destination.result);
        return;
    }
    target_ = std::move(destination.path);
    Permissions permissions = PermissionsFor(target_);
    if (!permissions.result.ok()) {
        result_ = std::move(permissions.result);
        return;
    }

    std::string pattern = target_ + ".XXXXXX";
    int fd = -1;
    {
        // A signal between creating the file and noting it would leave it behind.
        const SignalsHeld held;
        fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            result_ = Failure(FileFault::CannotWrite, path_);
            return;
        }
        temp_ = pattern;
        temporaries.insert(temp_);
    }
    // mkstemp makes the file private; fchmod is not limited by the umask.
    if (::fchmod(fd, permissions.mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        result_ = Failure(FileFault::CannotWrite, path_);
    }
    // A failed close can be the first sign of a full disk.
    if (::close(fd) != 0 && result_.ok()) {
        result_ = Failure(FileFault::CannotWrite, path_);
    }
    if (!result_.ok()) {
        Discard();
    }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})), result_(std::move(other.result_))
{
}

PendingFile::~PendingFile()
{
    Discard();
}

void PendingFile::Discard()
{
    if (temp_.empty()) {
        return;
    }
    const SignalsHeld held;
    ::unlink(temp_.c_str());
    temporaries.erase(temp_);
    temp_.clear();
}

FileResult PendingFile::Commit()
{
    if (!result_.ok() || temp_.empty()) {
        return result_;
    }
    int error = 0;
    {
        const SignalsHeld held;
        if (::rename(temp_.c_str(), target_.c_str()) == 0) {
            temporaries.erase(temp_);
            temp_.clear();
            return {};
        }
        error = errno;
    }
    result_ = Failure(FileFault::CannotWrite, path_, error);
    Discard();
    return result_;
}

FileResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    PendingFile file(path, bytes);
    return file.Commit();
}

void RemoveTemporaryFilesOnSignals()
{
    for (const int signal : CleanedUpSignals) {
        struct sigaction previous
        {
        };
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction cleanup
        {
        };
        cleanup.sa_handler = RemoveTemporariesAndEnd;
        ::sigemptyset(&cleanup.sa_mask);
        for (const int other : CleanedUpSignals) {
            ::sigaddset(&cleanup.sa_mask, other);
        }
        ::sigaction(signal, &cleanup, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
}
