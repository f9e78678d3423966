#pragma once

#include <optional>
#include <string>
#include <string_view>

// Appends the UTF-8 form of `codePoint`; surrogates and values past U+10FFFF give U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code point that starts at `at`, and how many bytes it takes; nullopt when the bytes there
// are not well-formed UTF-8.
struct Utf8Char
{
    char32_t codePoint = 0;
    std::size_t length = 0;
};
std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at);
