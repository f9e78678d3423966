#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which characters a module's text can hold, for the tool's encoder and its importers alike.
// A module's texts are shown as typed, so no control character may be stored: not even TAB, and
// never LF or BEL, whose raised codes would end the line.
enum class StorageFault
{
    None,
    ControlCharacter,
    NotInCodePage, // windows-1252 has no such character
    NotStorable    // its raised code would pass 255 or end the line
};

// The code page byte of a character, or why it cannot be stored.
struct StoredCharacter
{
    StorageFault fault = StorageFault::None;
    unsigned char byte = 0;
};

StoredCharacter StoreCharacter(char32_t codePoint);

// A character as a message names it: itself in quotes with its number, or, for a control
// character, only its number ("the control character U+0009").
std::string DescribeCharacter(std::string_view utf8, char32_t codePoint);

// What a message says after the character: " is not a windows-1252 character" or " cannot be
// stored in a module"; empty for None.
std::string_view StorageFaultText(StorageFault fault);
