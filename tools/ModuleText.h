#pragma once

#include "core/CodePage.h"
#include "core/FileBytes.h"

#include <string>
#include <string_view>

// A module's plain text (UTF-8, LF or CR LF line ends) and its scrambled bytes, each made of the
// other as the module tool's encode and decode make them.

// The bytes a conversion gives, or why it failed ("line N: why").
struct ConversionResult
{
    std::string error; // empty when it succeeded
    std::string bytes;
};

// One line of plain UTF-8 text as a module of `encoding` stores it, without its line end.
// `offset` is where the line starts in its file, so that malformed bytes are located without
// being shown.
ConversionResult EncodeTextLine(std::string_view utf8, std::size_t offset, TextEncoding encoding);

// The module of plain text: windows-1252 when every character fits it, else (or with `utf8`)
// UTF-8, whose header then says so. A module the program would refuse unread is never made.
ConversionResult PlainToModule(std::string_view plain, bool utf8);

// The plain text of a module (LF line ends), refused unless encoding it gives the module's bytes
// again. Read a line at a time as the bytes arrive: a byte that cannot be decoded is refused as
// soon as it is read, and nothing but the text is held besides the module's bytes.
ConversionResult ModuleToPlain(FileReader& file);
ConversionResult ModuleToPlain(WholeBytes& bytes);
