#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

enum class FileFault
{
    None,
    CannotOpen,
    CannotRead,
    NotRegular, // a folder, FIFO, device or socket: refused before it is opened
    TooLarge    // more bytes than the caller's bound: refused before it is read, or as soon as
                // a stream passes the bound
};

// A whole file, read with one call of its size rather than a character at a time.
struct FileBytes
{
    FileFault fault = FileFault::None;
    std::string reason; // why, in a few words, unless fault is None
    std::string bytes;
};

// Reads a regular file of at most `maxBytes` bytes.
FileBytes ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Reads a stream to its end, refusing it once it passes `maxBytes` bytes.
FileBytes ReadStreamBytes(std::istream& in, std::size_t maxBytes);
