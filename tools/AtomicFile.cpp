#include "tools/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int MaxLinks = 40;

std::string Reason(const std::string& path, int error = errno)
{
    return path + ": " + std::strerror(error);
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
    std::string error;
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
            return {Reason(path), {}};
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target is relative to the folder that holds the link.
        const std::size_t slash = path.rfind('/');
        if (!next.starts_with('/') && slash != std::string::npos) {
            next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    return {Reason(path, ELOOP), {}};
}

// The permission bits the new file gets: the existing file's, or those of a new file. Refuses
// what is not a regular file, and a file the user may not write. Root passes every access() check,
// so a file whose mode lets nobody write it counts as read-only for root too.
struct Permissions
{
    std::string error;
    mode_t mode = 0;
};

Permissions PermissionsFor(const std::string& path)
{
    struct stat existing
    {
    };
    if (::stat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            return {Reason(path), 0};
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return {{}, static_cast<mode_t>(0666 & ~mask)};
    }
    // A rename would replace a folder, a device or a pipe by a file.
    if (!S_ISREG(existing.st_mode)) {
        return {path + ": not a regular file", 0};
    }
    const bool writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    if (!writable || (existing.st_mode & 0222) == 0) {
        return {path + ": the file is read-only", 0};
    }
    return {{}, static_cast<mode_t>(existing.st_mode & 0777)};
}

} // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    const Destination destination = FollowLinks(path);
    if (!destination.error.empty()) {
        return destination.error;
    }
    const std::string& target = destination.path;
    const Permissions permissions = PermissionsFor(target);
    if (!permissions.error.empty()) {
        return permissions.error;
    }

    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return Reason(path);
    }
    const std::string temp(name.data());

    std::string error;
    // mkstemp makes the file private; fchmod is not limited by the umask.
    if (::fchmod(fd, permissions.mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = Reason(path);
    }
    // A failed close can be the first sign of a full disk.
    if (::close(fd) != 0 && error.empty()) {
        error = Reason(path);
    }
    if (error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = Reason(path);
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
    }
    return error;
}
