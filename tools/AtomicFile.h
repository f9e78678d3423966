#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failure never
// leaves a partial file. On failure returns false with the reason in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);
