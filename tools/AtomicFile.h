#pragma once

#include "core/FileBytes.h"

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

// The temporary file beside a destination is named after it with ".XXXXXX" added, and both names
// must fit the file system's limit: a longer destination name cannot be written.
constexpr std::size_t MaxWritableNameBytes = NAME_MAX - 7;

// Bytes written to a temporary file beside `path` that replaces `path` only when committed, so a
// failure never leaves a partial file. What the user had is kept: over a symbolic link the
// link's target is written, an existing file keeps its permission bits, and a file the user may
// not write is refused rather than replaced through the folder's permission. The temporary file
// is removed unless committed, also when SIGINT, SIGTERM or SIGHUP end the program (see
// RemoveTemporaryFilesOnSignals). Reasons name the file: "path: reason".
class PendingFile
{
public:
    PendingFile(const std::string& path, std::string_view bytes);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Whether the bytes were written to the temporary file.
    const FileResult& result() const { return result_; }
    // Renames the temporary file over the destination.
    FileResult Commit();

private:
    void Discard();

    std::string path_; // as the caller named it
    std::string target_;
    std::string temp_; // empty once committed or discarded
    FileResult result_;
};

// A PendingFile committed at once.
FileResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary file not yet committed and then
// end the program as the signal would have (a signal ignored when the program started stays
// ignored). SIGXFSZ is ignored, so that a write past the file-size limit fails with "File too
// large" and is reported instead of ending the program.
void RemoveTemporaryFilesOnSignals();
