#include "core/ModuleHash.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(),
                                                                         &EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        return {};
    }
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
        if (EVP_DigestUpdate(digest.get(), chunk.data(), static_cast<std::size_t>(got)) != 1) {
            return {};
        }
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(digest.get(), value.data(), &size) != 1) {
        return {};
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(std::size_t{size} * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex += Digits[value[i] >> 4];
        hex += Digits[value[i] & 0x0f];
    }
    return hex;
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
    return hash;
}
