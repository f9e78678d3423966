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
    for (const char* utf8 : {"\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3", "\xFF", "\x80x"}) {
        EXPECT_FALSE(Utf8ToCp1252(utf8)) << utf8;
    }
}
