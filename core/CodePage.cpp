/*
 * Converts between windows-1252 and UTF-8 one character at a time, with the Unicode code point as
 * the step between. One table serves both ways, indexed by byte in one and searched by code point
 * in the other. Utf8CharAt refuses malformed input and its callers decide what follows:
 * Utf8ToCp1252 gives up on the whole text, while ModuleTextToUtf8 replaces the byte and goes on.
 */
#include "core/CodePage.h"

#include <array>

namespace {

// Code points of bytes 0x80 to 0x9F; the rest of windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

char32_t Cp1252CodePoint(unsigned char byte)
{
    // Byte 0x80 takes entry 0, U+20AC; byte 0xE9 lies outside the table and stands for itself.
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> Cp1252ByteOf(char32_t codePoint)
{
    // Code points 0x80 to 0x9F are left to the search, since most of them are not in the table:
    // U+0081 is found and gives 0x81, U+0080 is not.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    // Replaced before the length is chosen, so the four-byte branch sees nothing above 0x10FFFF.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        codePoint = Replacement;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, the middle 6, then the low 6.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at)
{
    // `at` must be less than text.size(); it is not checked here.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    // Leads C0 and C1 could only begin overlong forms, and F5 upwards only values past U+10FFFF,
    // so they fall through to nullopt along with stray continuation bytes.
    if (lead < 0x80) {
        return Utf8Char{lead, 1};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of a truncated sequence.
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(next)) {
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The least value that needs this many bytes. E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint > 0x10FFFF) {
        return std::nullopt;
    }
    return Utf8Char{codePoint, length};
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        AppendUtf8(out, Cp1252CodePoint(static_cast<unsigned char>(b)));
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    // Enough for the whole result, as each character takes at least one byte in and exactly one
    // out.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(utf8, i);
        if (!one) {
            return std::nullopt;
        }
        const std::optional<unsigned char> byte = Cp1252ByteOf(one->codePoint);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        i += one->length;
    }
    return out;
}

std::string ModuleTextToUtf8(std::string_view text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252) {
        return Cp1252ToUtf8(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(text, i);
        if (one) {
            out.append(text.substr(i, one->length));
            i += one->length;
        } else {
            AppendUtf8(out, Replacement);
            // Moves on by one byte only, so a good character after a broken lead survives: E2 41
            // gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}
