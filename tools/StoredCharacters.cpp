/*
 * Decides whether a character can go into a module's text and words the reason when it cannot.
 * StoreCharacter puts a code point through three tests in a row, control character, code page and
 * encoder, and the first that fails names the fault. The other two public functions turn the
 * character and the fault into the two halves of a message.
 */
#include "tools/StoredCharacters.h"

#include "core/CodePage.h"
#include "core/ModuleLines.h"

#include <array>
#include <cstdio>

namespace {

bool IsControlCharacter(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// Whether a code page byte can be stored, by the encoder's own rule, worked out once for all 256:
// a module's every character is asked.
bool IsStorable(unsigned char byte)
{
    // Built on the first call and kept; each byte is encoded as a line of its own, so the table
    // follows EncodeLine if its rule changes.
    static const std::array<bool, 256> storable = [] {
        std::array<bool, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            const char code = static_cast<char>(b);
            table[b] = EncodeLine(std::string_view(&code, 1)).has_value();
        }
        return table;
    }();
    return storable[byte];
}

std::string CodePointName(char32_t codePoint)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace

StoredCharacter StoreCharacter(char32_t codePoint)
{
    // Asked before the code page, so that TAB is reported as a control character whatever byte the
    // page has for it.
    if (IsControlCharacter(codePoint)) {
        return {StorageFault::ControlCharacter, 0};
    }
    const std::optional<unsigned char> byte = Cp1252ByteOf(codePoint);
    if (!byte) {
        return {StorageFault::NotInCodePage, 0};
    }
    if (!IsStorable(*byte)) {
        return {StorageFault::NotStorable, 0};
    }
    return {StorageFault::None, *byte};
}

std::string DescribeCharacter(std::string_view utf8, char32_t codePoint)
{
    if (IsControlCharacter(codePoint)) {
        return "the control character " + CodePointName(codePoint);
    }
    return "\"" + std::string(utf8) + "\" (" + CodePointName(codePoint) + ")";
}

std::string_view StorageFaultText(StorageFault fault)
{
    switch (fault) {
    case StorageFault::None:
        break;
    case StorageFault::NotInCodePage:
        return " is not a windows-1252 character";
    case StorageFault::ControlCharacter:
    case StorageFault::NotStorable:
        return " cannot be stored in a module";
    }
    return {};
}
