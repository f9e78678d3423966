/*
 * Checks conversions that need no window: twips to whole pixels, and QString to and from the bytes
 * of code-page text, module text and file paths. The code page loses characters it lacks, while
 * the path functions must give back any bytes unchanged.
 */
#include "widgets/CodePageText.h"
#include "widgets/Twips.h"

#include <gtest/gtest.h>

TEST(TwipsTest, RoundsToTheNearestPixel)
{
    const struct
    {
        int twips;
        // 15 twips make a pixel: 7/15 is 0.47 and gives 0, 8/15 is 0.53 and gives 1, and -572/15
        // is -38.1 and gives -38.
        int pixels;
    } cases[] = {{0, 0}, {15, 1}, {3945, 263}, {1050, 70}, {285, 19}, {7, 0}, {8, 1}, {-572, -38}};
    for (const auto& c : cases) {
        EXPECT_EQ(Twips(c.twips), c.pixels) << c.twips;
    }
    EXPECT_EQ(TwipsRect(100, 135, 480, 480), QRect(7, 9, 32, 32));
}

TEST(CodePageTextTest, RoundTripsTheCodePage)
{
    std::string all;
    // Includes the five bytes to which Windows-1252 assigns no character, such as 0x81; they must
    // survive the round trip too.
    for (int byte = 1; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(ToCodePage(FromCodePage(all)), all);
    EXPECT_EQ(FromCodePage("\x80 caf\xe9 \x93q\x94"), QString::fromUtf8("€ café “q”"));
}

TEST(CodePageTextTest, ModuleTextFollowsTheModulesEncoding)
{
    EXPECT_EQ(FromModuleText("caf\xe9\r\nline", TextEncoding::Windows1252),
              QString::fromUtf8("café\nline"));
    EXPECT_EQ(FromModuleText("Сеть\r\n网络 \xff", TextEncoding::Utf8),
              QString::fromUtf8("Сеть\n网络 \uFFFD"));
}

TEST(CodePageTextTest, LackingCharactersBecomeQuestionMarks)
{
    // One question mark per character, not per UTF-16 unit: the emoji takes two units and gives
    // one. The control character 0x1A passes through as itself. The literals are split so that the
    // b is not read as another hex digit.
    EXPECT_EQ(ToCodePage(QString::fromUtf8("a中😀\x1a"
                                           "b")),
              std::string("a??\x1a"
                          "b"));
}

// Any bytes come back exactly, however broken as UTF-8; valid UTF-8 reads as its text.
TEST(CodePageTextTest, PathsOfAnyBytesComeBackAsTheyWere)
{
    const struct
    {
        std::string bytes;
        QString text; // empty: no UTF-8, only the round trip counts
    } cases[] = {
        {"/home/me/exam.prx", QStringLiteral("/home/me/exam.prx")},
        {"/home/me/r\xc3\xa9sultats/\xf0\x9f\x93\x9a.prx",
         QString::fromUtf8("/home/me/r\xc3\xa9sultats/\xf0\x9f\x93\x9a.prx")},
        {"/tmp/caf\xe9.prx", {}},               // windows-1252
        {"/tmp/\xc3", {}},                      // cut short
        {"/tmp/\xc0\xaf.prx", {}},              // overlong "/"
        {"/tmp/\xed\xa0\x80.prx", {}},          // a surrogate's UTF-8
        {"/tmp/\xf4\x90\x80\x80", {}},          // past U+10FFFF
        {"/tmp/\xed\xb2\x80 and \xff\xfe", {}}, // the escape's own code point in UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString path = FromFileSystem(c.bytes);
        EXPECT_EQ(ToFileSystem(path), c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(path, c.text);
        }
    }
}
