#pragma once

#include <string>

// SHA-256 of the file's bytes, lowercase hexadecimal; empty when it cannot be read, is no
// regular file or is larger than a module may be (MaxModuleBytes). Safe to call from any thread.
std::string ModuleHash(const std::string& path);
