/*
 * Runs prxtool's encode, decode, dump and check commands on modules that use the added header and
 * question fields. Each test encodes plain text from standard input and feeds the resulting bytes
 * to the other commands, so what one command writes must be understood by the next. The expected
 * values fix the text encoding chosen, the order of the header fields, and which keys appear in
 * the output.
 */
#include "core/ModuleLines.h"
#include "core/ModuleReader.h"
#include "tests/tools/PrxToolFixture.h"

#include <gtest/gtest.h>

namespace {

using PrxToolAdditionsTest = PrxToolFixture;

// A module with every addition, as an author writes it.
const std::string ExtendedExample =
    "**~P70~L30~NNetworking Essentials\n"
    "!!~KNetworking/Routing~XA router joins networks.~BRA hub repeats.~DTwo LANs and a router"
    "~QWhich device joins two networks?~M0~Erouter.gif~W~AModule team~CReviewed\n"
    "Hub\n"
    "+Router\n"
    "!!~KNetworking/Transport~QWhich are transport protocols?~M1~E~W~A~C\n"
    "+TCP\n"
    "+UDP\n"
    "IP\n"
    "!!~KNetworking/Routing~QWhich layer routes?~M0~E~W~A~C\n"
    "+Network\n"
    "Session\n"
    "/**\n";

// The header of a module file as UTF-8.
std::string HeaderOf(const std::string& module)
{
    // The header line ends at the first CR. It is decoded before its fields are read, because the
    // encoding needed to turn its bytes into UTF-8 is named in the header itself. A line that does
    // not decode gives an empty header, which fails the caller's comparison.
    const std::string header = DecodeLine(module.substr(0, module.find('\r'))).value_or("");
    return ModuleTextToUtf8(header, ReadHeaderFields(header).fields.encoding);
}

// The tool adds ~UUTF-8 just before ~N when the text needs it or --utf8 asks for it, and otherwise
// leaves the header as written. A header that already says UTF-8 keeps it even if windows-1252
// would do.
TEST_F(PrxToolAdditionsTest, EncodeWritesUtf8OnlyWhenWindows1252CannotHoldTheText)
{
    // `args` holds only the options of a case; the loop puts them between the command and the two
    // "-" that stand for standard input and output.
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string plain;
        std::string header; // of the module written, decoded
    };
    const Case cases[] = {
        {"windows-1252 letters", {}, "**~NCafé – 5 €\n+Ünïcödé\n", "**~NCafé – 5 €"},
        {"Russian", {}, "**~NСети\n+Маршрутизатор\n", "**~UUTF-8~NСети"},
        {"a letter windows-1252 has but cannot store", {}, "**~P70~NA\n+ÿ\n", "**~P70~UUTF-8~NA"},
        {"already UTF-8", {}, "**~UUTF-8~NΔίκτυα\n+a\n", "**~UUTF-8~NΔίκτυα"},
        {"said UTF-8 but every character fits", {}, "**~V2~UUTF-8~NA\n+a\n", "**~V2~UUTF-8~NA"},
        {"asked for", {"--utf8"}, "**~V2~NA\n+a\n", "**~V2~UUTF-8~NA"},
        // The field the tool adds must count, even after an empty one.
        {"after an empty field", {}, "**~U~NСети\n+a\n", "**~U~UUTF-8~NСети"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"encode"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-", "-"});
        const ToolRun encode = Run(args, c.plain);
        // Stops the test on failure, since the header check and the decoding below need a module.
        ASSERT_EQ(encode.code, PrxToolDone) << c.name << ": " << encode.err;
        EXPECT_EQ(HeaderOf(encode.out), c.header) << c.name;
        // The text comes back with the header that says how it is stored; encoding that gives
        // the same module again.
        const ToolRun decode = Run({"decode", "-"}, encode.out);
        ASSERT_EQ(decode.code, PrxToolDone) << c.name << ": " << decode.err;
        // The decoded text differs from the input in its first line at most, so the expected value
        // is the new header joined to the input from its first line break on.
        EXPECT_EQ(decode.out, c.header + c.plain.substr(c.plain.find('\n'))) << c.name;
        // Comparing inside EXPECT_TRUE means that a mismatch prints the case name and not the
        // encoded bytes.
        EXPECT_TRUE(Run({"encode", "-", "-"}, decode.out).out == encode.out) << c.name;
    }
}

// Mixes Cyrillic, Greek and Chinese in the name, topic, explanation, exhibit description and
// answers, so that no single-byte code page could hold the module.
TEST_F(PrxToolAdditionsTest, AModuleInThreeScriptsRoundTripsAndLoads)
{
    const std::string plain = "**~P60~NСети и 网络\n"
                              "!!~KСети/Маршрутизация~XΟ δρομολογητής συνδέει δίκτυα.~D路由器"
                              "~QКакое устройство соединяет две сети?~M0~E~W~A~C\n"
                              "Концентратор\n"
                              "+Маршрутизатор (δρομολογητής, 路由器)\n"
                              "/**\n";
    const ToolRun encode = Run({"encode", "-", "-"}, plain);
    ASSERT_EQ(encode.code, PrxToolDone) << encode.err;
    const ToolRun decode = Run({"decode", "-"}, encode.out);
    // The first six characters of the input are "**~P60", so the added field must stand between
    // the pass mark and the name, with everything after it unchanged.
    EXPECT_EQ(decode.out, "**~P60~UUTF-8" + plain.substr(6));

    const ToolRun check = Run({"check", "-"}, encode.out);
    EXPECT_EQ(check.out, "exam \"Сети и 网络\", questions 1, answer lines 2, multiple-answer "
                         "questions 0, topics 1, pass mark 60%\n");
    const ToolRun dump = Run({"dump", "-"}, encode.out);
    // The "encoding" key appears because the module is UTF-8. There is no "timeLimit" key, as the
    // header has no ~L, while the older question fields are written even when empty.
    EXPECT_EQ(dump.out,
              "{\n"
              "  \"examName\": \"Сети и 网络\",\n"
              "  \"passMark\": 60,\n"
              "  \"encoding\": \"UTF-8\",\n"
              "  \"questions\": [\n"
              "    {\"number\": \"1\", \"text\": \"Какое устройство соединяет две сети?\", "
              "\"mode\": \"0\", \"exhibit\": \"\", \"explanation\": \"\", \"author\": \"\", "
              "\"comment\": \"\", \"topic\": \"Сети/Маршрутизация\", \"explanationText\": "
              "\"Ο δρομολογητής συνδέει δίκτυα.\", \"exhibitDescription\": \"路由器\"}\n"
              "  ],\n"
              "  \"answers\": [\n"
              "    {\"question\": \"1\", \"text\": \"Концентратор\", \"correct\": false},\n"
              "    {\"question\": \"1\", \"text\": \"Маршрутизатор (δρομολογητής, 路由器)\", "
              "\"correct\": true}\n"
              "  ]\n"
              "}\n");
}

TEST_F(PrxToolAdditionsTest, DumpAndCheckGiveTheAdditionsOnlyWhereTheModuleHasThem)
{
    const ToolRun encode = Run({"encode", "-", "-"}, ExtendedExample);
    ASSERT_EQ(encode.code, PrxToolDone) << encode.err;
    const ToolRun dump = Run({"dump", "-"}, encode.out);
    ASSERT_EQ(dump.code, PrxToolDone) << dump.err;
    // Comparing the start without gaps up to "questions" also proves that a windows-1252 module
    // gets no "encoding" key.
    EXPECT_TRUE(dump.out.starts_with("{\n"
                                     "  \"examName\": \"Networking Essentials\",\n"
                                     "  \"passMark\": 70,\n"
                                     "  \"timeLimit\": 30,\n"
                                     "  \"questions\": [\n"))
        << dump.out;
    // The ~BR of the explanation is a CR LF in the text, which JSON writes as \r\n.
    EXPECT_NE(dump.out.find("\"comment\": \"Reviewed\", \"topic\": \"Networking/Routing\", "
                            "\"explanationText\": \"A router joins networks.\\r\\nA hub "
                            "repeats.\", \"exhibitDescription\": \"Two LANs and a router\"}"),
              std::string::npos)
        << dump.out;
    // A question with a topic only has no key for the fields it lacks.
    EXPECT_NE(dump.out.find("\"comment\": \"\", \"topic\": \"Networking/Transport\"}"),
              std::string::npos)
        << dump.out;
    // The same keys after a shuffling load.
    EXPECT_NE(Run({"dump", "--seed", "3", "-"}, encode.out).out.find("\"timeLimit\": 30"),
              std::string::npos);

    const ToolRun check = Run({"check", "-"}, encode.out);
    // The counts follow from the example: 2 + 3 + 2 answer lines make 7, only the second question
    // has mode 1, and the topic used by the first and third questions counts once, which leaves 2.
    EXPECT_EQ(check.out, "exam \"Networking Essentials\", questions 3, answer lines 7, "
                         "multiple-answer questions 1, topics 2, pass mark 70%\n");

    // A time limit of 0 is just below the allowed range of 1 to 600. The header is encoded
    // directly with EncodeLine, so the refusal tested here comes from check and not from the
    // encode command.
    const ToolRun refused = Run({"check", "-"}, *EncodeLine("**~L0~NA") + "\r\n");
    EXPECT_EQ(refused.err, "prxtool: standard input: Error Number: 12, Description: Line 1: the "
                           "header's time limit ~L must be a whole number from 1 to 600, not "
                           "\"0\"\n");
}

} // namespace
