#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failure never
// leaves a partial file. Returns why it failed ("path: reason"), empty when written.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);
