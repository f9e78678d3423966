#include "core/ModuleHash.h"

#include "core/ModuleReader.h"
#include "core/Sha256.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Large enough that the digest, not the system calls, sets the pace.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

// The SHA-256 of what is left to read of a regular file; empty on any failure.
std::string DigestOf(int fd)
{
    struct stat info
    {
    };
    // No module is larger: a huge or sparse file in its place is never read through.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > MaxModuleBytes) {
        return {};
    }
    Sha256 digest;
    std::vector<char> chunk(ChunkBytes);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {};
        }
        if (got == 0) {
            break;
        }
        if (!digest.add(chunk.data(), static_cast<std::size_t>(got))) {
            return {};
        }
    }
    return digest.hex();
}

} // namespace

std::string ModuleHash(const std::string& path)
{
    // Non-blocking, so that a FIFO put in the module's place cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string hash = DigestOf(fd);
    ::close(fd);
    // Hashed on a pool's thread, which may live until the process ends: the thread's share of
    // OpenSSL's state goes now rather than never.
    OPENSSL_thread_stop();
    return hash;
}
