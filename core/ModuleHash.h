#pragma once

#include <string>

// SHA-256 of the file's bytes, lowercase hexadecimal; empty when it cannot be read or is no
// regular file. Safe to call from any thread.
std::string ModuleHash(const std::string& path);
