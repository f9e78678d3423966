/*
 * Walks a text one UTF-8 character at a time, copying printable ones and replacing control
 * characters and undecodable bytes with escapes. A position where Utf8CharAt finds no character
 * costs one byte, so decoding picks up again right after it.
 */
#include "tools/ShownText.h"

#include "core/CodePage.h"

#include <cstdio>
#include <optional>

namespace {

std::string Escape(const char* format, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

} // namespace

std::string ShownText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(text, at);
        if (!one) {
            shown += Escape("\\x%02x", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        const char32_t c = one->codePoint;
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            shown += Escape("\\x%02x", static_cast<unsigned>(c));
        } else if (c >= 0x80 && c <= 0x9F) {
            shown += Escape("\\u%04x", static_cast<unsigned>(c));
        } else {
            shown += text.substr(at, one->length);
        }
        at += one->length;
    }
    return shown;
}
