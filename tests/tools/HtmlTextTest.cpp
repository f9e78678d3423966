/*
 * Checks HtmlToText and NamedCharacter against the exact text expected, down to the bytes. One
 * table covers character references, another tags and line breaks, and the last test looks names
 * up directly. The checks are EXPECT ones, so a failing row is printed with its HTML and the rows
 * after it still run.
 */
#include "tools/import/HtmlText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(HtmlTextTest, DecodesEveryKindOfCharacterReference)
{
    struct Case
    {
        std::string html;
        std::string text;
    };
    // The number 150 is 0x96, an en dash in windows-1252. The four replacement characters stand
    // for zero, a surrogate, 0x110000 (one above the last code point, 0x10FFFF) and a number too
    // big for 32 bits. In "&notit;" the name matched is "not", which leaves "it;" as text.
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&eacute;&Eacute;&hellip;&euro;&trade;&nbsp;", "éÉ…€™\xC2\xA0"},
        {"&AElig;&zwnj;&CounterClockwiseContourIntegral;", "Æ\xE2\x80\x8C∳"},
        {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"}, // two code points
        {"&amp &lt5 &copy2023", "& <5 ©2023"},       // legacy forms without ";"
        {"&#65;&#x42;&#X43;&#0067", "ABCC"},
        {"&#x1F600;&#128512;", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"&#150;&#x80;&#153;", "–€™"}, // windows-1252 codes, as HTML reads them
        {"&#0;&#xD800;&#x110000;&#99999999999;",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&unknown; & &; &#; &#x;", "&unknown; & &; &#; &#x;"},
        {"&ampx &notit; AT&T", "&x ¬it; AT&T"}, // the longest legacy name that fits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
    }
}

TEST(HtmlTextTest, RemovesTagsAndKeepsTheLinesAReaderSees)
{
    struct Case
    {
        std::string html;
        std::string text;
    };
    // A break that ends a paragraph adds no second line end, while two breaks in a row leave one
    // empty line. A "<" before a blank or a digit stays text. Table cells are joined by a space
    // and rows by a line end.
    const Case cases[] = {
        {"<b>bold</b> and <i class=\"x\">italic</i>", "bold and italic"},
        {"  many \n\t spaces  ", "many spaces"},
        {"one<br>two<BR/>three<br />four", "one\ntwo\nthree\nfour"},
        {"one<br><br>two", "one\n\ntwo"},
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"<p>one<br></p><p>two</p>", "one\ntwo"},
        {"<div><p>nested</p></div><div>blocks</div>", "nested\nblocks"},
        {"<p><br></p><p>leading and trailing</p><p><br></p>", "leading and trailing"},
        {"Pick:<ul><li>one</li><li>two</li></ul>done", "Pick:\none\ntwo\ndone"},
        {"<ol>\n  <li>a</li>\n  <li>b</li>\n</ol>", "a\nb"},
        {"<h1>Title</h1>text", "Title\ntext"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
        {"<pre>if (a)\n    b();</pre>after", "if (a)\n    b();\nafter"},
        {"<pre>\r\nx\r\n\r\ny</pre>", "x\n\ny"},
        {"a<!-- <p>hidden</p> -->b", "ab"},
        {"<script>if (a < b) x();</script>seen<style>p {}</style>", "seen"},
        {"<img src=\"@@PLUGINFILE@@/a.png\" alt=\"a > b\">text", "text"},
        {"a < b and c<5", "a < b and c<5"},
        {"unclosed <b tag", "unclosed <b tag"},
        // A '>' inside an unclosed quote closes no tag, yet a later tag still does.
        {"<a \"x> <b>y", "<a \"x> y"},
        {"<a \"<b>\" c", "<a \"\" c"},
        {"<SCRIPT>x</Script>seen<script>never closed", "seen"},
        {"&lt;p&gt; stays text", "<p> stays text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
    }
}

TEST(HtmlTextTest, KnowsEveryNamedReferenceOfHtml)
{
    // The first and the last name of the list, and names with and without ";".
    for (const char* name :
         {"AElig", "AElig;", "zwnj;", "zwj;", "amp", "amp;", "Tab;", "NewLine;"}) {
        EXPECT_TRUE(NamedCharacter(name)) << name;
    }
    // Only some names are valid without ";": "amp" is, "zwnj" is not.
    EXPECT_FALSE(NamedCharacter("zwnj"));
    EXPECT_FALSE(NamedCharacter("nosuch;"));
    // The result is text rather than one code point: this reference gives two letters.
    EXPECT_EQ(NamedCharacter("fjlig;"), "fj");
}

} // namespace
