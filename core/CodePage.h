#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text in the exam state is windows-1252 bytes, or UTF-8 where the module says so; authors and
// question banks write UTF-8. This is the one place that reads and writes UTF-8.

// How a module's texts are stored: windows-1252 unless its header says "~UUTF-8".
enum class TextEncoding
{
    Windows1252,
    Utf8
};

// Module text in either encoding as well-formed UTF-8: a byte that is not UTF-8 in a UTF-8 text
// becomes U+FFFD.
std::string ModuleTextToUtf8(std::string_view text, TextEncoding encoding);

// windows-1252 bytes to UTF-8. The five codes the code page leaves undefined map to the C1
// control with the same number, as Qt's decoder does.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to windows-1252 bytes; nullopt when the text holds a character the code page lacks or is
// not well-formed UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// The code point of a windows-1252 byte; every one is in the Basic Multilingual Plane.
char32_t Cp1252CodePoint(unsigned char byte);

// The windows-1252 byte of a code point; nullopt when the code page lacks it.
std::optional<unsigned char> Cp1252ByteOf(char32_t codePoint);

// Appends the UTF-8 form of `codePoint`; surrogates and values past U+10FFFF give U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code point that starts at `at`, and how many bytes it takes.
struct Utf8Char
{
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// nullopt when the bytes at `at` are not well-formed UTF-8: a stray or truncated sequence, an
// overlong form, a surrogate or a value past U+10FFFF.
std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at);
