#include "tests/tools/PrxToolFixture.h"

#include <algorithm>

namespace {

const std::string Fixtures = PROCTORA_IMPORT_FIXTURES;

using ImportCommandTest = PrxToolFixture;

TEST_F(ImportCommandTest, EachFormatImportsItsBankIntoAModuleThatChecksAndDumps)
{
    struct Case
    {
        std::string bank;
        std::string report;
        std::string check;
        std::string dump;
        std::vector<std::string> pictures;
    };
    const Case cases[] = {
        {"networking.aiken.txt",
         "questions imported: 2, skipped: 2\n"
         "line 13: skipped: ANSWER: D on line 16 names no option of the question\n"
         "line 18: skipped: no ANSWER line after the options\n",
         "exam \"networking.aiken\", questions 2, answer lines 6, multiple-answer questions 0\n",
         "networking.aiken.json",
         {}},
        {"networking.gift.txt",
         "questions imported: 5, skipped: 4\n"
         "line 23: skipped: essay questions cannot be stored in a module\n"
         "line 25: skipped: numerical questions cannot be stored in a module\n"
         "line 27: skipped: matching questions cannot be stored in a module\n"
         "line 29: skipped: no correct answer\n",
         "exam \"networking.gift\", questions 5, answer lines 14, multiple-answer questions 1\n",
         "networking.gift.json",
         {}},
        {"networking.moodle.xml",
         "questions imported: 3, skipped: 2\n"
         "question 4 \"Port\": skipped: \"shortanswer\" questions cannot be stored in a module\n"
         "question 5 \"Partial\": skipped: 2 answers are correct in a single-answer question\n",
         "exam \"networking.moodle\", questions 3, answer lines 8, multiple-answer questions 1\n",
         "networking.moodle.json",
         {"network.gif"}},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directory(PathOf(c.bank));
        const std::string module = PathOf(c.bank + "/out.prx");
        const ToolRun import = Run({"import", Fixtures + "/" + c.bank, module});
        EXPECT_EQ(import.code, PrxToolDone) << c.bank << ": " << import.err;
        EXPECT_EQ(import.out, c.report);
        EXPECT_EQ(import.err, "");

        const ToolRun check = Run({"check", module});
        EXPECT_EQ(check.code, PrxToolDone) << check.err;
        EXPECT_EQ(check.out, c.check);
        const ToolRun dump = Run({"dump", module});
        EXPECT_EQ(dump.code, PrxToolDone) << dump.err;
        EXPECT_EQ(dump.out, ReadFile(Fixtures + "/" + c.dump)) << c.bank;

        std::vector<std::string> written;
        for (const auto& file : std::filesystem::directory_iterator(PathOf(c.bank))) {
            written.push_back(file.path().filename().string());
        }
        std::vector<std::string> expected = c.pictures;
        expected.push_back("out.prx");
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected) << "the pictures lie beside the module, nothing else";
    }
    const std::string gif = ReadFile(PathOf("networking.moodle.xml/network.gif"));
    EXPECT_TRUE(gif.starts_with("GIF89a"));
    EXPECT_EQ(gif.size(), 43u);
}

TEST_F(ImportCommandTest, FromNamesTheFormatAndNameTheExam)
{
    const std::string gift = "Which? {=a ~b}\n";
    const std::string aiken = "Which?\nA. a\nB. b\nANSWER: A\n";

    // Standard input: the exam is named after the module unless --name says otherwise.
    ToolRun run = Run({"import", "-", PathOf("From stdin.prx")}, gift);
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    EXPECT_EQ(Run({"check", PathOf("From stdin.prx")}).out,
              "exam \"From stdin\", questions 1, answer lines 2, multiple-answer questions 0\n");
    run = Run({"import", "--name", "Réseaux", "--from", "aiken", "-", PathOf("named.prx")}, aiken);
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    EXPECT_EQ(Run({"check", PathOf("named.prx")}).out,
              "exam \"Réseaux\", questions 1, answer lines 2, multiple-answer questions 0\n");

    // A bank read in another format than it is written in gives no question.
    WriteFile("old.prx", "previous module");
    run = Run({"import", "--from", "aiken", "-", PathOf("old.prx")}, gift);
    EXPECT_EQ(run.code, PrxToolFailed);
    EXPECT_EQ(run.out, "questions imported: 0, skipped: 1\n"
                       "line 1: skipped: no options and no ANSWER line\n");
    EXPECT_EQ(run.err, "prxtool: no question could be imported; " + PathOf("old.prx") +
                           " was not written\n");
    EXPECT_EQ(ReadFile(PathOf("old.prx")), "previous module");
}

TEST_F(ImportCommandTest, FailuresOfTheWholeBankAreOneLine)
{
    struct Case
    {
        std::string bank;
        std::vector<std::string> options;
        std::string error;
    };
    WriteFile("broken.xml", "<quiz>\n<question type=\"essay\">\n</quiz>\n");
    WriteFile("notes.txt", "nothing to see\n");
    WriteFile("Bad →.gift", "Which? {=a ~b}\n");
    const Case cases[] = {
        {PathOf("broken.xml"),
         {},
         PathOf("broken.xml") + ": line 3, column 3: Start-end tags mismatch"},
        {PathOf("notes.txt"),
         {},
         PathOf("notes.txt") +
             ": not an Aiken, GIFT or Moodle XML bank; name its format with --from"},
        {PathOf("missing.gift"), {}, PathOf("missing.gift") + ": No such file or directory"},
        {folder_.string(), {}, folder_.string() + ": it is a folder, not a regular file"},
        {PathOf("Bad →.gift"),
         {},
         PathOf("Bad →.gift") + ": \"→\" (U+2192) in the exam name is not a windows-1252 "
                                "character; give another with --name"},
        {PathOf("broken.xml"),
         {"--from", "moodle-xml"},
         PathOf("broken.xml") + ": line 3, column 3: Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.bank);
        args.push_back(PathOf("out.prx"));
        const ToolRun run = Run(args);
        EXPECT_EQ(run.code, PrxToolFailed) << c.error;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "prxtool: " + c.error + "\n");
        EXPECT_FALSE(std::filesystem::exists(PathOf("out.prx")));
    }
    // With another name the same bank imports.
    EXPECT_EQ(Run({"import", "--name", "Bad", PathOf("Bad →.gift"), PathOf("out.prx")}).code,
              PrxToolDone);
}

TEST_F(ImportCommandTest, BadUsageChangesNothing)
{
    const std::vector<std::string> cases[] = {
        {"import"},
        {"import", "bank.gift"},
        {"import", "a", "b", "c"},
        {"import", "--from", "csv", "bank", "out.prx"},
        {"import", "bank", "out.prx", "--from"},
        {"import", "bank", "out.prx", "--name"},
        {"import", "--seed", "1", "bank", "out.prx"},
        {"import", "bank.gift", "-"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.code, PrxToolBadUsage) << args.size();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("prxtool: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with(" (see prxtool --help)\n")) << run.err;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 0);
    EXPECT_NE(Run({"--help"}).out.find("  import [--from aiken|gift|moodle-xml] [--name NAME]"),
              std::string::npos);
}

} // namespace
