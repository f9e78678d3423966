#include "core/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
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

} // namespace

FileBytes ReadFileBytes(const std::string& path)
{
    FileBytes file;
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        file.error = errno;
        return file;
    }
    file.opened = true;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0) {
        file.error = errno;
        return file;
    }
    // The size is only a hint: a file that grows meanwhile is read on in steps, and one that
    // reports no size (a pipe, a /proc file) is read in steps from the start.
    size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    constexpr size_t Step = 64 * 1024;
    file.bytes.resize(size + 1);
    size_t done = 0;
    for (;;) {
        const ssize_t got = ReadFully(fd.get(), file.bytes.data() + done, file.bytes.size() - done);
        if (got < 0) {
            file.error = errno;
            file.bytes.clear();
            return file;
        }
        done += static_cast<size_t>(got);
        if (done < file.bytes.size()) {
            break;
        }
        file.bytes.resize(file.bytes.size() + Step);
    }
    file.bytes.resize(done);
    return file;
}
