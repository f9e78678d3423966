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
#include <utility>

namespace {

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

FileResult TooLarge(size_t maxBytes)
{
    return {FileFault::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes"};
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
std::optional<FileResult> Refusal(const struct stat& info, size_t maxBytes)
{
    std::string reason = NotRegularReason(info.st_mode);
    if (!reason.empty()) {
        return FileResult{FileFault::NotRegular, std::move(reason)};
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return TooLarge(maxBytes);
    }
    return std::nullopt;
}

} // namespace

FileBytes ReadFileBytes(const std::string& path, size_t maxBytes)
{
    FileReader file(path, maxBytes);
    file.ReadRest();
    if (!file.result().ok()) {
        return {file.result(), {}};
    }
    return {{}, file.TakeBytes()};
}

namespace {

// A regular file opened for reading, its size then, or why it is not: the file descriptor is -1
// unless the result is ok.
struct OpenedFile
{
    FileResult result;
    int fd = -1;
    size_t size = 0;
};

OpenedFile OpenRegularFile(const std::string& path, size_t maxBytes)
{
    // The kind and size are known before the file is opened: opening a FIFO waits for a writer,
    // and opening a device may already do something.
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        return {{FileFault::CannotOpen, std::strerror(errno)}};
    }
    if (std::optional<FileResult> refused = Refusal(info, maxBytes)) {
        return {std::move(*refused)};
    }
    // Should the path have been swapped meanwhile, opening never waits, and the file opened is
    // checked again.
    OpenedFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        return {{FileFault::CannotOpen, std::strerror(errno)}};
    }
    if (::fstat(file.fd, &info) != 0) {
        file.result = {FileFault::CannotRead, std::strerror(errno)};
    } else if (std::optional<FileResult> refused = Refusal(info, maxBytes)) {
        file.result = std::move(*refused);
    }
    if (!file.result.ok()) {
        ::close(file.fd);
        file.fd = -1;
        return file;
    }
    file.size = static_cast<size_t>(info.st_size);
    return file;
}

} // namespace

FileReader::FileReader(const std::string& path, size_t maxBytes, size_t firstStep)
    : step_(std::max<size_t>(firstStep, 1))
{
    OpenedFile file = OpenRegularFile(path, maxBytes);
    result_ = std::move(file.result);
    fd_ = file.fd;
    if (!result_.ok()) {
        return;
    }
    size_ = file.size;
    // Room for the whole file at once, so that the bytes never move; only what is read is
    // touched. Never inside the string itself, so that moving the reader moves no byte either.
    bytes_.reserve(std::max<size_t>(size_, sizeof(std::string)));
    AdviseLargePages(bytes_.data(), bytes_.capacity());
}

FileReader::FileReader(FileReader&& other) noexcept
    : result_(std::move(other.result_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_),
      step_(other.step_), bytes_(std::move(other.bytes_))
{
}

FileReader& FileReader::operator=(FileReader&& other) noexcept
{
    if (this != &other) {
        Close();
        result_ = std::move(other.result_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        step_ = other.step_;
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

FileReader::~FileReader()
{
    Close();
}

void FileReader::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool FileReader::ReadMore()
{
    const bool read = Read(step_);
    step_ *= 2;
    return read;
}

void FileReader::ReadRest()
{
    Read(size_ - bytes_.size());
}

bool FileReader::Read(size_t count)
{
    count = std::min(count, size_ - bytes_.size());
    if (fd_ < 0 || count == 0) {
        Close();
        return false;
    }
    const size_t done = bytes_.size();
    // Page faults of a large module's buffer dominate a whole run of the module tool.
    PrepareLargeBuffer(bytes_.data() + done, count);
    bytes_.resize(done + count);
    const ssize_t got = ReadFully(fd_, bytes_.data() + done, count);
    if (got < 0) {
        result_ = {FileFault::CannotRead, std::strerror(errno)};
        bytes_.clear();
        Close();
        return false;
    }
    bytes_.resize(done + static_cast<size_t>(got));
    // A file cut short meanwhile ends where it now ends.
    if (static_cast<size_t>(got) < count) {
        Close();
    }
    return got > 0;
}

FileWindow::FileWindow(const std::string& path, size_t maxBytes, size_t step)
    : capacity_(std::max<size_t>(step, 1))
{
    OpenedFile file = OpenRegularFile(path, maxBytes);
    result_ = std::move(file.result);
    fd_ = file.fd;
    size_ = file.size;
    if (result_.ok()) {
        // Not value-initialised: every byte is read before it is looked at.
        bytes_.reset(new char[capacity_]);
    }
}

FileWindow::~FileWindow()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FileWindow::Advance(size_t done)
{
    if (!bytes_) {
        return false;
    }
    done = std::min(done, held_);
    std::memmove(bytes_.get(), bytes_.get() + done, held_ - done);
    held_ -= done;
    if (fd_ < 0 || read_ == size_) {
        return false;
    }
    if (held_ == capacity_) {
        capacity_ *= 2;
        std::unique_ptr<char[]> larger(new char[capacity_]);
        std::memcpy(larger.get(), bytes_.get(), held_);
        bytes_ = std::move(larger);
    }
    const size_t count = std::min(capacity_ - held_, size_ - read_);
    const ssize_t got = ReadFully(fd_, bytes_.get() + held_, count);
    // A failed read ends the bytes where they are; the reader asks for the fault.
    if (got < 0) {
        result_ = {FileFault::CannotRead, std::strerror(errno)};
    }
    // A file cut short meanwhile ends where it now ends.
    if (got <= 0 || static_cast<size_t>(got) < count) {
        ::close(fd_);
        fd_ = -1;
    }
    if (got <= 0) {
        return false;
    }
    held_ += static_cast<size_t>(got);
    read_ += static_cast<size_t>(got);
    return true;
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
            return {TooLarge(maxBytes), {}};
        }
    }
    if (in.bad()) {
        return {{FileFault::CannotRead, "read error"}, {}};
    }
    stream.bytes.resize(done);
    return stream;
}
