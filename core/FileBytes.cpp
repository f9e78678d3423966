#include "core/FileBytes.h"

#include "core/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the file however the read ends.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads until `bytes` is full or the file ends; the count read, or -1 with errno set.
ssize_t ReadFully(int fd, char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

FileBytes Fault(FileFault fault, std::string reason)
{
    return {fault, std::move(reason), {}};
}

FileBytes TooLarge(size_t maxBytes)
{
    return Fault(FileFault::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes");
}

// Why a file of this kind is not read; empty for a regular file.
std::string NotRegularReason(mode_t mode)
{
    if (S_ISREG(mode)) {
        return {};
    }
    const char* kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe (FIFO)"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a file";
    return std::string("it is ") + kind + ", not a regular file";
}

// The refusal of what is no regular file or is larger than the bound, from its status alone.
std::optional<FileBytes> Refusal(const struct stat& info, size_t maxBytes)
{
    std::string reason = NotRegularReason(info.st_mode);
    if (!reason.empty()) {
        return Fault(FileFault::NotRegular, std::move(reason));
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return TooLarge(maxBytes);
    }
    return std::nullopt;
}

} // namespace

FileBytes ReadFileBytes(const std::string& path, size_t maxBytes)
{
    // The kind and size are known before the file is opened: opening a FIFO waits for a writer,
    // and opening a device may already do something.
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        return Fault(FileFault::CannotOpen, std::strerror(errno));
    }
    if (std::optional<FileBytes> refused = Refusal(info, maxBytes)) {
        return std::move(*refused);
    }
    // Should the path have been swapped meanwhile, opening never waits, and the file opened is
    // checked again.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        return Fault(FileFault::CannotOpen, std::strerror(errno));
    }
    if (::fstat(fd.get(), &info) != 0) {
        return Fault(FileFault::CannotRead, std::strerror(errno));
    }
    if (std::optional<FileBytes> refused = Refusal(info, maxBytes)) {
        return std::move(*refused);
    }
    // The size is only a hint: a file that grows meanwhile is read on in steps, up to one byte
    // past the bound.
    constexpr size_t Step = 64 * 1024;
    FileBytes file;
    // Page faults of a large module's buffer dominate a whole run of the module tool.
    file.bytes.reserve(static_cast<size_t>(info.st_size) + 1);
    PrepareLargeBuffer(file.bytes.data(), file.bytes.capacity());
    file.bytes.resize(static_cast<size_t>(info.st_size) + 1);
    size_t done = 0;
    for (;;) {
        const ssize_t got = ReadFully(fd.get(), file.bytes.data() + done, file.bytes.size() - done);
        if (got < 0) {
            return Fault(FileFault::CannotRead, std::strerror(errno));
        }
        done += static_cast<size_t>(got);
        if (done > maxBytes) {
            return TooLarge(maxBytes);
        }
        if (done < file.bytes.size()) {
            break;
        }
        file.bytes.resize(std::min(file.bytes.size() + Step, maxBytes + 1));
    }
    file.bytes.resize(done);
    return file;
}

FileBytes ReadStreamBytes(std::istream& in, size_t maxBytes)
{
    constexpr size_t Step = 64 * 1024;
    FileBytes stream;
    size_t done = 0;
    while (in) {
        stream.bytes.resize(std::min(done + Step, maxBytes + 1));
        in.read(stream.bytes.data() + done,
                static_cast<std::streamsize>(stream.bytes.size() - done));
        done += static_cast<size_t>(in.gcount());
        if (done > maxBytes) {
            return TooLarge(maxBytes);
        }
    }
    if (in.bad()) {
        return Fault(FileFault::CannotRead, "read error");
    }
    stream.bytes.resize(done);
    return stream;
}
