/*
 * Checks the module tool through what a caller can observe: exit code, output, message text and
 * files on disk. Most tests go through Run inside the test program, with "-" standing for standard
 * input or output. The two tests with a resource limit start the built program through RunLimited,
 * since the limit would otherwise bind the test program too. Encode and decode are tested as
 * inverses in both directions, and input that cannot make the round trip must be refused with a
 * message naming its line.
 */
#include "core/CodePage.h"
#include "core/ModuleReader.h"
#include "tests/core/ModuleFixture.h"
#include "tests/tools/PrxToolFixture.h"
#include "tools/LargestModule.h"

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The worked example of the module format as an author writes it.
const std::string WorkedExample =
    "**~NNetworking Essentials\n"
    "!!~QWhich device joins two networks?~M0~Erouter.gif~W~AModule team~CReviewed\n"
    "Hub\n"
    "+Router\n"
    "Repeater\n"
    "!!~QWhich of these are transport protocols?~BRChoose two.~M1~E~W~A~C\n"
    "+TCP\n"
    "+UDP\n"
    "IP\n"
    "/**\n";

// Lines of a dump that hold one record.
std::multiset<std::string> RecordLines(const std::string& json)
{
    // A multiset ignores the order of the records but still counts equal ones, so a record lost or
    // written twice shows as a difference.
    std::multiset<std::string> lines;
    std::istringstream in(json);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("    {")) {
            // The last record of a table has no comma, and a shuffle can make another record the
            // last, so the comma is cut off before lines are compared.
            lines.insert(line.ends_with(',') ? line.substr(0, line.size() - 1) : line);
        }
    }
    return lines;
}

using PrxToolTest = PrxToolFixture;

TEST_F(PrxToolTest, EncodeWritesTheModuleTheReaderExpects)
{
    WriteFile("example.txt", WorkedExample);
    const ToolRun run = Run({"encode", PathOf("example.txt"), PathOf("example.prx")});
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(PathOf("example.prx")), NetworkingEssentials());

    // The temporary file it was written through must not leave the module private.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(PathOf("example.prx").c_str(), &info), 0);
    // With a mask of 022 this demands mode 0644. The mask takes two calls to read, because umask
    // gives the old value only while setting a new one.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PrxToolTest, DumpOfTheWorkedExampleGivesItsTables)
{
    const ToolRun run = Run({"dump", "-"}, NetworkingEssentials());
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    EXPECT_EQ(run.out, "{\n"
                       "  \"examName\": \"Networking Essentials\",\n"
                       "  \"questions\": [\n"
                       "    {\"number\": \"1\", \"text\": \"Which device joins two networks?\", "
                       "\"mode\": \"0\", \"exhibit\": \"router.gif\", \"explanation\": \"\", "
                       "\"author\": \"Module team\", \"comment\": \"Reviewed\"},\n"
                       "    {\"number\": \"2\", \"text\": \"Which of these are transport "
                       "protocols?\\r\\nChoose two.\", \"mode\": \"1\", \"exhibit\": \"\", "
                       "\"explanation\": \"\", \"author\": \"\", \"comment\": \"\"}\n"
                       "  ],\n"
                       "  \"answers\": [\n"
                       "    {\"question\": \"1\", \"text\": \"Hub\", \"correct\": false},\n"
                       "    {\"question\": \"1\", \"text\": \"Router\", \"correct\": true},\n"
                       "    {\"question\": \"1\", \"text\": \"Repeater\", \"correct\": false},\n"
                       "    {\"question\": \"2\", \"text\": \"TCP\", \"correct\": true},\n"
                       "    {\"question\": \"2\", \"text\": \"UDP\", \"correct\": true},\n"
                       "    {\"question\": \"2\", \"text\": \"IP\", \"correct\": false}\n"
                       "  ]\n"
                       "}\n");
}

TEST_F(PrxToolTest, DumpWithASeedShowsTheShuffledTablesOfThatLoad)
{
    const std::string module = Scramble({
        "**~NShuffled",
        "!!~Q1~M0~E~W~A~C",
        "+a",
        "b",
        "!!~Q2~M0~E~W~A~C",
        "+c",
        "d",
        "!!~Q3~M0~E~W~A~C",
        "+e",
        "f",
        "!!~Q4~M0~E~W~A~C",
        "+g",
        "h",
    });
    const ToolRun fileOrder = Run({"dump", "-"}, module);
    const ToolRun first = Run({"dump", "--seed", "7", "-"}, module);
    const ToolRun again = Run({"dump", "-", "--seed", "7"}, module);
    ASSERT_EQ(first.code, PrxToolDone) << first.err;
    EXPECT_EQ(first.out, again.out);
    // The seed has to change the order and nothing else: the outputs differ, yet their records are
    // the same, so numbers and correct flags stay with their texts.
    EXPECT_NE(first.out, fileOrder.out);
    EXPECT_EQ(RecordLines(first.out), RecordLines(fileOrder.out));

    bool orderDiffers = false;
    // Two seeds may give the same order by chance, so one differing seed among 1 to 19 is enough.
    // Seed 7 repeats the first run and cannot end the loop.
    for (int seed = 1; seed < 20 && !orderDiffers; ++seed) {
        orderDiffers = Run({"dump", "--seed", std::to_string(seed), "-"}, module).out != first.out;
    }
    EXPECT_TRUE(orderDiffers);
}

TEST_F(PrxToolTest, EncodeThenDecodeGivesThePlainTextBack)
{
    struct Case
    {
        const char* name;
        std::string plain;
        std::string decoded;
    };
    // Plain text and expected text differ only for CR LF: encode takes both line ends, and decode
    // writes LF. A last line without a line end must not gain one.
    const Case cases[] = {
        {"worked example", WorkedExample, WorkedExample},
        {"CR LF line ends come back as LF", "**~NA\r\n!!~Qq~M0~E~W~A~C\r\n+a\r\n",
         "**~NA\n!!~Qq~M0~E~W~A~C\n+a\n"},
        {"no line end after the last line", "**~NA\n+a", "**~NA\n+a"},
        {"empty lines, also at the end", "**~NA\n\n+a\n\n", "**~NA\n\n+a\n\n"},
        {"windows-1252 letters", "**~NCafé – 5 €\n+Ünïcödé “quotes”\n",
         "**~NCafé – 5 €\n+Ünïcödé “quotes”\n"},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        WriteFile("plain.txt", c.plain);
        const ToolRun encode = Run({"encode", PathOf("plain.txt"), PathOf("out.prx")});
        ASSERT_EQ(encode.code, PrxToolDone) << c.name << ": " << encode.err;
        const ToolRun decode = Run({"decode", PathOf("out.prx")});
        ASSERT_EQ(decode.code, PrxToolDone) << c.name << ": " << decode.err;
        EXPECT_EQ(decode.out, c.decoded) << c.name;
    }
}

TEST_F(PrxToolTest, EncodeStoresWindows1252CodesRaisedByTheOffset)
{
    const ToolRun run = Run({"encode", "-", "-"}, "é€\n");
    ASSERT_EQ(run.code, PrxToolDone) << run.err;
    // Characters are stored as their windows-1252 code plus the offset, but the line end as plain
    // CR LF. The offset is 3, as the decode test below shows by reading a raw 0x0A as U+0007, so é
    // goes from 0xE9 to 0xEC and € from 0x80 to 0x83.
    const std::string expected = {char(0xE9 + ModuleScrambleOffset),
                                  char(0x80 + ModuleScrambleOffset), '\r', '\n'};
    EXPECT_EQ(run.out, expected);
}

// A message the terminal shows as it is: well-formed UTF-8, no control character but its line end.
bool IsPrintableLine(const std::string& message)
{
    // Steps by whole characters, since the later bytes of a sequence do not decode on their own. A
    // code below 0x20, or 0x7F, passes only as the last byte; the final ends_with then demands
    // that it is a line feed, and makes an empty message fail.
    for (std::size_t at = 0; at < message.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(message, at);
        if (!one ||
            ((one->codePoint < 0x20 || one->codePoint == 0x7F) && at + 1 < message.size())) {
            return false;
        }
        at += one->length;
    }
    return message.ends_with('\n');
}

TEST_F(PrxToolTest, EncodeRefusesTextAModuleCannotHoldAndNamesTheLine)
{
    struct Case
    {
        std::string plain;
        std::string message;
    };
    // Offsets count bytes from the start of the file, line ends included: "**~NA\r\n" is 7 bytes
    // and "+ok\r\n" is 5, so the bad byte after the next "+" is at 13, or 0x0D. The malformed
    // sequences are a lead byte without its second byte, overlong forms, a surrogate, a value past
    // U+10FFFF and a five-byte form.
    const Case cases[] = {
        {"**~NA\n!!~Q\xC3(~M0\n", "line 2: not UTF-8 at byte offset 0x0A of the file"},
        {"**~NA\n+\xC0\xAF\n", "line 2: not UTF-8 at byte offset 0x07 of the file"},
        {"**~NA\n+\xC0\x80\n", "line 2: not UTF-8 at byte offset 0x07 of the file"},
        {"**~NA\r\n+ok\r\n+\xED\xA0\x80\r\n", "line 3: not UTF-8 at byte offset 0x0D of the file"},
        {"**~NA\n+\xF4\x90\x80\x80\n", "line 2: not UTF-8 at byte offset 0x07 of the file"},
        {"**~NA\n+\xF8\x88\x80\x80\x80\n", "line 2: not UTF-8 at byte offset 0x07 of the file"},
        {"**~NA\n+bell \x07\n", "line 2: the control character U+0007 cannot be stored"},
        {"**~NA\n+tab\there\n", "line 2: the control character U+0009 cannot be stored"},
        {std::string("**~NA\n+nul") + '\0' + "\n", "line 2: the control character U+0000"},
        {"**~NA\n+esc \x1B[31m\n", "line 2: the control character U+001B"},
        {"**~NA\n+del \x7F\n", "line 2: the control character U+007F"},
        {"**~NA\n+undefined \xC2\x81\n", "line 2: the control character U+0081"},
        {"**~NA\n+one\rtwo\n", "line 2: a carriage return inside the line"},
        {"**~NСеть\n+tab\there\n", "line 2: the control character U+0009 cannot be stored"},
        {"**~P200~NA\n+a\n", "line 1: the header's pass mark ~P must be a whole number from 1 "
                             "to 100, not \"200\""},
        {"**Сеть\n+a\n", "line 1: a UTF-8 module's header needs \"~N\" before the exam name"},
    };
    for (const Case& c : cases) {
        // An older module stands at the output path, so each case can show that a refused encode
        // leaves it as it was.
        WriteFile("out.prx", "previous module");
        const ToolRun run = Run({"encode", "-", PathOf("out.prx")}, c.plain);
        EXPECT_EQ(run.code, PrxToolFailed) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(IsPrintableLine(run.err)) << run.err;
        EXPECT_EQ(ReadFile(PathOf("out.prx")), "previous module") << c.message;
    }
    // The text came through standard input, so out.prx is the one entry the folder may hold.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1)
        << "no temporary file is left behind";
}

// Decode then encode gives the module's bytes again, or decode refuses.
TEST_F(PrxToolTest, DecodeRefusesWhatWouldNotEncodeBack)
{
    const std::string header = *EncodeLine("**~NA");
    struct Case
    {
        const char* name;
        std::string module;
        std::string message;
    };
    // Three things stop the round trip. The byte 0x01 is too low to take the offset of 3 off. A
    // decoded character may be one that encode refuses: a raw LF does not end a line here, so 0x0A
    // becomes U+0007. A CR alone does end a line, but encode would write two bytes for it.
    const Case cases[] = {
        {"undecodable", header + "\r\n+ok\x01\r\n",
         "line 2: the character code 0x01 cannot be decoded"},
        {"raw LF inside a line", header + "\r\n" + *EncodeLine("+a") + "\n" + *EncodeLine("b"),
         "line 2: decodes to text that encode refuses: the control character U+0007 cannot be "
         "stored in a module"},
        {"stored CR", Scramble({"**~NA", "+a\rb"}),
         "line 2: decodes to text that encode refuses: the control character U+000D"},
        {"stored TAB", Scramble({"**~NA", "!!~Qa\tb~M0~E~W~A~C"}),
         "line 2: decodes to text that encode refuses: the control character U+0009"},
        {"undefined code", Scramble({"**~NA", "+\x81"}),
         "line 2: decodes to text that encode refuses: the control character U+0081"},
        {"CR alone ends a line", header + "\r" + *EncodeLine("+a") + "\r\n",
         "line 1: ends with a CR alone, which encode would write as CR LF"},
        {"CR alone ends the file", header + "\r\n" + *EncodeLine("+a") + "\r",
         "line 2: ends with a CR alone"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run({"decode", "-"}, c.module);
        EXPECT_EQ(run.code, PrxToolFailed) << c.name;
        EXPECT_TRUE(run.err.starts_with("prxtool: " + c.message)) << c.name << ": " << run.err;
        EXPECT_TRUE(IsPrintableLine(run.err)) << run.err;
        // The lines before the bad one, such as the header, must not have been written either.
        EXPECT_EQ(run.out, "") << c.name;
    }
}

TEST_F(PrxToolTest, DecodeThenEncodeGivesTheSameBytes)
{
    // Every character a module can store, windows-1252 letters and signs included.
    std::string everyCharacter;
    // 0xFC is the highest code that can be stored, since 0xFC + 3 = 0xFF still fits into a byte.
    // 0x7F is left out because encode refuses it, and windows-1252 gives no character to the five
    // codes named below.
    for (int code = 0x20; code <= 0xFC; ++code) {
        const bool undefined =
            code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
        if (code != 0x7F && !undefined) {
            everyCharacter += static_cast<char>(code);
        }
    }
    const std::string header = *EncodeLine("**~NA");
    // The last three modules have no end on the last line, nothing but empty lines after the
    // header, and no bytes at all; each must survive unchanged.
    for (const std::string& module :
         {NetworkingEssentials(), Scramble({"**~NA", everyCharacter}),
          header + "\r\n" + *EncodeLine("+no line end"), header + "\r\n\r\n\r\n", std::string()}) {
        const ToolRun decode = Run({"decode", "-"}, module);
        ASSERT_EQ(decode.code, PrxToolDone) << decode.err;
        const ToolRun encode = Run({"encode", "-", "-"}, decode.out);
        ASSERT_EQ(encode.code, PrxToolDone) << encode.err;
        EXPECT_TRUE(encode.out == module);
    }
}

TEST_F(PrxToolTest, CheckReportsTheCountsOfAGoodModule)
{
    const ToolRun run = Run({"check", "-"}, NetworkingEssentials());
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    EXPECT_EQ(run.out, "exam \"Networking Essentials\", questions 2, answer lines 6, "
                       "multiple-answer questions 1\n");
}

TEST_F(PrxToolTest, CheckGivesTheEngineMessageForARefusedModule)
{
    struct Case
    {
        std::string module;
        std::string message;
    };
    const Case cases[] = {
        {Scramble({"*~NA", "!!~Qq~M0~E~W~A~C", "+a"}),
         "prxtool: standard input: File Corrupt - Please download this exam from "
         "http://www.proctora.example/downloads\n"},
        {"", "prxtool: standard input: Error Number: 2, Description: Line 1:"},
        {Scramble({"**~NA", "+a", "!!~Qq~M0~E~W~A~C", "", "!!~Qq~E~M0~W~A~C", "+b"}),
         "prxtool: standard input: Error Number: 4, Description: Line 5:"},
        {Scramble({"**~NA", "!!~Qq~M0~E~W~A~C"}),
         "prxtool: standard input: Error Number: 10, Description:"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run({"check", "-"}, c.module);
        EXPECT_EQ(run.code, PrxToolFailed) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Never opened, never read: a FIFO without a writer, a device that never ends, a file over the
// bound. A hang shows as the test's time-out.
TEST_F(PrxToolTest, HostileInputIsRefusedBeforeItIsRead)
{
    // Opening a FIFO for reading normally waits until a writer opens it too, so the file type has
    // to be known first.
    ASSERT_EQ(::mkfifo(PathOf("fifo.prx").c_str(), 0600), 0);
    std::ofstream(PathOf("huge.prx"));
    // Setting the size puts the file one byte over the bound without writing its content.
    std::filesystem::resize_file(PathOf("huge.prx"), MaxModuleBytes + 1);
    const struct
    {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"check", PathOf("fifo.prx")},
         PathOf("fifo.prx") + ": it is a named pipe (FIFO), not a regular file"},
        {{"decode", "/dev/zero"}, "/dev/zero: it is a device, not a regular file"},
        {{"dump", PathOf("huge.prx")},
         PathOf("huge.prx") + ": it is larger than " + std::to_string(MaxModuleBytes) + " bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.code, PrxToolFailed);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "prxtool: " + c.error + "\n");
    }

    // A flood of empty lines on standard input stops at the first line over the limit.
    const ToolRun flood =
        Run({"check", "-"}, *EncodeLine("**") + std::string(3 * MaxAnswerLines, '\r'));
    EXPECT_EQ(flood.code, PrxToolFailed);
    EXPECT_NE(flood.err.find("Line 100002: a module holds at most 100000 answer lines"),
              std::string::npos)
        << flood.err;
}

// The tool as a program of its own under a resource limit: its wait status and its messages.
struct LimitedRun
{
    // A raw wait status: WIFEXITED has to hold before WEXITSTATUS means anything, as a program
    // killed by a signal has no exit code.
    int status = -1;
    std::string err;
};

LimitedRun RunLimited(const std::vector<std::string>& args, int resource, rlim_t limit,
                      const std::string& errPath)
{
    // The limit is set in the child between fork and execv, which keeps it. The tool thus runs
    // under it from the start while the test program stays unlimited.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit bound{limit, limit};
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // execv wants an array that ends in a null pointer. The characters still belong to args,
        // which stays alive up to the call.
        std::vector<char*> argv = {const_cast<char*>(PRXTOOL_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // Leaving through _exit skips the exit handlers and the buffers copied from the test
        // program. Status 127 differs from the codes 0, 1 and 2 that the tests expect of the tool.
        if (err < 0 || ::dup2(err, 2) < 0 || ::setrlimit(resource, &bound) != 0) {
            ::_exit(127);
        }
        ::execv(PRXTOOL_PATH, argv.data());
        ::_exit(127);
    }
    LimitedRun run;
    ::waitpid(child, &run.status, 0);
    // Read after waitpid, when the tool has written everything. The file is then removed so that a
    // test counting the folder's entries does not find it.
    std::ifstream file(errPath);
    run.err.assign(std::istreambuf_iterator<char>(file), {});
    std::filesystem::remove(errPath);
    return run;
}

// Memory bounded to a few times the file: the whole flood is never split into lines at once.
TEST_F(PrxToolTest, DecodeOfACarriageReturnFloodIsRefusedWithinABound)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the bound";
#endif
    constexpr std::size_t FloodBytes = 64 << 20;
    WriteFile("flood.prx", *EncodeLine("**~NA") + "\r\n" + std::string(FloodBytes, '\r'));
    const LimitedRun run =
        RunLimited({"decode", PathOf("flood.prx")}, RLIMIT_AS, 5 * FloodBytes, PathOf("err.txt"));
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), PrxToolFailed);
    EXPECT_EQ(run.err,
              "prxtool: line 2: ends with a CR alone, which encode would write as CR LF\n");
}

// Past the file-size limit the write fails with a message instead of killing the tool.
TEST_F(PrxToolTest, AWritePastTheFileSizeLimitIsReported)
{
    WriteFile("plain.txt", "**~NA\n+" + std::string(100000, 'a') + "\n");
    const LimitedRun run = RunLimited({"encode", PathOf("plain.txt"), PathOf("out.prx")},
                                      RLIMIT_FSIZE, 1000, PathOf("err.txt"));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; a normal exit
    // shows that the tool got the write error instead.
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), PrxToolFailed);
    EXPECT_EQ(run.err, "prxtool: " + PathOf("out.prx") + ": File too large\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.prx")));
    // RunLimited has removed err.txt, so plain.txt is the one entry left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(PrxToolTest, FileErrorsAreOneLineAndLeaveNoOutput)
{
    const ToolRun missing = Run({"check", PathOf("missing.prx")});
    EXPECT_EQ(missing.code, PrxToolFailed);
    EXPECT_EQ(missing.err, "prxtool: " + PathOf("missing.prx") + ": No such file or directory\n");

    const ToolRun folder = Run({"decode", folder_.string()});
    EXPECT_EQ(folder.code, PrxToolFailed);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos);

    // A file cannot take the place of a folder, so encode has to fail; this folder is itself the
    // single entry counted below.
    std::filesystem::create_directory(PathOf("taken"));
    const ToolRun overFolder = Run({"encode", "-", PathOf("taken")}, WorkedExample);
    EXPECT_EQ(overFolder.code, PrxToolFailed);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1)
        << "no temporary file is left behind";

    const ToolRun unwritable =
        Run({"encode", "-", PathOf("no/such/folder/out.prx")}, WorkedExample);
    EXPECT_EQ(unwritable.code, PrxToolFailed);
    EXPECT_NE(unwritable.err.find("No such file or directory"), std::string::npos);
}

TEST_F(PrxToolTest, BadUsageExitsWithTwoAndOneLine)
{
    // The test makes no files of these names, yet expects the usage code, so the arguments have to
    // be judged first. A seed needs a value, without a minus sign and within range:
    // 99999999999999999999 is above 18446744073709551615, the largest 64-bit number.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "a.prx"},
        {"encode", "plain.txt"},
        {"decode"},
        {"check", "a.prx", "b.prx"},
        {"check", "--seed", "1", "a.prx"},
        {"dump", "--seed", "a.prx"},
        {"dump", "--seed", "-3", "a.prx"},
        {"dump", "--seed", "99999999999999999999", "a.prx"},
        {"decode", "--verbose", "a.prx"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.code, PrxToolBadUsage) << testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("prxtool: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("(see prxtool --help)\n")) << run.err;
    }
}

TEST_F(PrxToolTest, LargestWritesTheGeneratedModule)
{
    const ToolRun run = Run({"largest", PathOf("largest.prx")});
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    // The generator runs again here, so it has to give the same bytes each time. A plain
    // comparison keeps a mismatch from printing both modules.
    EXPECT_TRUE(ReadFile(PathOf("largest.prx")) == LargestModule());
}

TEST_F(PrxToolTest, HelpListsEveryCommand)
{
    const ToolRun run = Run({"--help"});
    EXPECT_EQ(run.code, PrxToolDone);
    for (const char* command : {"encode", "decode", "check", "dump", "--seed", "largest"}) {
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
    }
}

} // namespace
