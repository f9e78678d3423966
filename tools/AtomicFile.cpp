#include "tools/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Reason(const std::string& path)
{
    return path + ": " + std::strerror(errno);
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

} // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return Reason(path);
    }
    const std::string temp(name.data());
    // mkstemp makes the file private; give it the usual permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    std::string error;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = Reason(path);
    }
    // A failed close can be the first sign of a full disk.
    if (::close(fd) != 0 && error.empty()) {
        error = Reason(path);
    }
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason(path);
    }
    if (!error.empty()) {
        ::unlink(temp.c_str());
    }
    return error;
}
