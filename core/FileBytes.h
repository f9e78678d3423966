#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

enum class FileFault
{
    None,
    CannotOpen,
    CannotRead,
    NotRegular, // a folder, FIFO, device or socket: refused before it is opened
    TooLarge,   // more bytes than the caller's bound: refused before it is read, or as soon as
                // a stream passes the bound
    CannotWrite
};

// How a file operation went: the logic layer's result value for files.
struct FileResult
{
    FileFault fault = FileFault::None;
    std::string reason; // why, in a few words, unless fault is None

    bool ok() const { return fault == FileFault::None; }
};

// A whole file, read with one call of its size rather than a character at a time; bytes are
// empty unless the result is ok.
struct FileBytes
{
    FileResult result;
    std::string bytes;
};

// Reads a regular file of at most `maxBytes` bytes.
FileBytes ReadFileBytes(const std::string& path, std::size_t maxBytes);

// A regular file read into one buffer of its size in steps, as its reader asks: a reader that
// stops early leaves the rest of the file unread and its part of the buffer untouched. The file
// is read up to the size it had when opened.
class FileReader
{
public:
    // Opens `path`, refusing what ReadFileBytes refuses; reads nothing yet. Each step reads
    // twice as much as the one before, the first `firstStep` bytes.
    FileReader(const std::string& path, std::size_t maxBytes, std::size_t firstStep = 64 * 1024);
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    ~FileReader();

    const FileResult& result() const { return result_; }
    // The file's size when it was opened.
    std::size_t size() const { return size_; }

    // Every byte read so far. They never move as more arrive, so views into them stay valid.
    std::span<char> Arrived() { return {bytes_.data(), bytes_.size()}; }
    // Reads the next step, larger each time; false once the file has ended or a read failed.
    bool ReadMore();
    // Reads the rest with one call.
    void ReadRest();
    std::string TakeBytes() { return std::move(bytes_); }

private:
    bool Read(std::size_t count);
    void Close();

    FileResult result_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t step_;
    std::string bytes_;
};

// A regular file read as a stream, through one buffer that is reused: only the window the reader
// still needs is kept, so that reading a large file touches no more fresh memory than the window
// (a fresh page costs more than copying it from the page cache). Refuses what FileReader refuses,
// and reads up to the size the file had when opened.
class FileWindow
{
public:
    FileWindow(const std::string& path, std::size_t maxBytes, std::size_t step = 64 * 1024);
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;
    ~FileWindow();

    const FileResult& result() const { return result_; }
    std::size_t size() const { return size_; }

    // The bytes in the window; they move only when Advance is called.
    std::span<char> Bytes() { return {bytes_.get(), held_}; }
    // Drops the window's first `done` bytes, moves the rest to its start and reads more after
    // them, the window growing where the rest fills it; false once the file has ended or a read
    // failed.
    bool Advance(std::size_t done);

private:
    FileResult result_;
    int fd_ = -1;
    std::size_t size_ = 0;
    std::size_t read_ = 0; // bytes of the file read so far
    std::size_t capacity_;
    std::size_t held_ = 0;
    std::unique_ptr<char[]> bytes_;
};

// Bytes all at hand, read as a FileReader's are: whatever reads a module as it arrives reads
// these too.
struct WholeBytes
{
    std::span<char> bytes;

    std::span<char> Arrived() const { return bytes; }
    static bool ReadMore() { return false; }
    std::size_t size() const { return bytes.size(); }
};

// Reads a stream to its end, refusing it once it passes `maxBytes` bytes.
FileBytes ReadStreamBytes(std::istream& in, std::size_t maxBytes);
