#pragma once

#include <string>

// A whole file, read with one call of its size rather than a character at a time.
struct FileBytes
{
    int error = 0;       // errno of the step that failed, 0 when the file was read
    bool opened = false; // false when it failed at opening the file
    std::string bytes;
};

FileBytes ReadFileBytes(const std::string& path);
