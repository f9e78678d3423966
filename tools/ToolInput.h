#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// What the tool read: the bytes, or why it could not ("what: why").
struct ToolInput
{
    std::string error;
    std::string bytes;
};

// A regular file of at most `maxBytes` bytes, or standard input for "-" refused once it passes
// `maxBytes`: nothing that never ends or is not a file is ever waited for or read.
ToolInput ReadToolInput(const std::string& path, std::istream& in, std::size_t maxBytes);
