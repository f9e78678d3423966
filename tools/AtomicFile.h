#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failure never
// leaves a partial file. What the user had is kept: over a symbolic link the link's target is
// written, an existing file keeps its permission bits, and a file the user may not write is
// refused rather than replaced through the folder's permission. Returns why it failed ("path:
// reason"), empty when written.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);
