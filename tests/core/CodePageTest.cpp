/*
 * Checks the conversions between windows-1252 and UTF-8 in both directions, and the reader and
 * writer of single UTF-8 characters. Tables give pairs that must survive both ways, texts the code
 * page cannot hold, and byte sequences a strict reader has to refuse.
 */
#include "core/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, ConvertsBothWays)
{
    const struct
    {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain", "plain"},       {"caf\xE9", "caf\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"}, {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},
        {"\x81", "\xC2\x81"}, // undefined in the code page: the C1 control of the same number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
    }
}

TEST(CodePage, RefusesWhatTheCodePageLacks)
{
    // The first two are well-formed, U+4E2D and U+1F600, but have no windows-1252 byte. The other
    // three are no UTF-8: a lead without its continuation, a byte UTF-8 never uses, and a stray
    // continuation.
    for (const char* utf8 : {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3", "\xFF", "\x80x"}) {
        EXPECT_FALSE(Utf8ToCp1252(utf8)) << utf8;
    }
}

TEST(CodePage, ReadsOnlyWellFormedUtf8)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } malformed[] = {
        {"overlong slash", "\xC0\xAF"},
        {"overlong NUL", "\xC0\x80"},
        {"overlong three bytes", "\xE0\x80\xAF"},
        {"overlong four bytes", "\xF0\x80\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"lone continuation", "\x80"},
        {"truncated", "\xE2\x82"},
        {"continuation missing", "\xC3x"},
    };
    for (const auto& c : malformed) {
        EXPECT_FALSE(Utf8CharAt(c.bytes, 0)) << c.name;
    }
    // The edges of the ranges: U+007F is the last of one byte, U+0080 the first of two, U+10FFFF
    // the last code point there is.
    const struct
    {
        std::string bytes;
        char32_t codePoint;
    } wellFormed[] = {
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xEF\xBF\xBD", 0xFFFD},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : wellFormed) {
        const auto one = Utf8CharAt(c.bytes, 0);
        ASSERT_TRUE(one) << c.bytes;
        EXPECT_EQ(one->codePoint, c.codePoint);
        EXPECT_EQ(one->length, c.bytes.size());
        std::string back;
        AppendUtf8(back, c.codePoint);
        EXPECT_EQ(back, c.bytes);
    }
}
