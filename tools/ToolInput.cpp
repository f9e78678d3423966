/*
 * Reads the whole input from a file or standard input and puts the source's name before the reason
 * when that fails, leaving the bytes empty.
 */
#include "tools/ToolInput.h"

#include "core/FileBytes.h"

ToolInput ReadToolInput(const std::string& path, std::istream& in, std::size_t maxBytes)
{
    const bool standardInput = path == "-";
    FileBytes input = standardInput ? ReadStreamBytes(in, maxBytes) : ReadFileBytes(path, maxBytes);
    if (!input.result.ok()) {
        return {(standardInput ? std::string("standard input") : path) + ": " + input.result.reason,
                {}};
    }
    return {{}, std::move(input.bytes)};
}
