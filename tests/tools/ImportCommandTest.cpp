/*
 * Runs the tool's import command and checks its exit code, both output streams and the files it
 * leaves. Banks come from sample files, from standard input or from text built here. Modules are
 * read back with check and dump, so those commands have to work for these tests to pass. The count
 * of imported and skipped questions is expected on standard output, the failure of a whole run on
 * standard error. Several tests compare a complete folder listing, which also shows files that
 * should not be there.
 */
#include "tests/tools/PrxToolFixture.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Holds the sample banks and the JSON their modules should dump to; the tests only read from it.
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
    // No --from is given, so the format has to be recognised. The exam takes the bank's file name
    // less its last extension: networking.aiken.txt gives "networking.aiken". Skipped questions
    // are absent from the counts that check reports.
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
         "exam \"networking.gift\", questions 5, answer lines 14, multiple-answer questions 1, "
         "topics 1\n",
         "networking.gift.json",
         {}},
        {"networking.moodle.xml",
         "questions imported: 3, skipped: 2\n"
         "question 4 \"Port\": skipped: \"shortanswer\" questions cannot be stored in a module\n"
         "question 5 \"Partial\": skipped: 2 answers are correct in a single-answer question\n",
         "exam \"networking.moodle\", questions 3, answer lines 8, multiple-answer questions 1, "
         "topics 1\n",
         "networking.moodle.json",
         {"network.gif"}},
    };
    for (const Case& c : cases) {
        // A folder per bank keeps the outputs apart, so the listing below holds the files of one
        // import.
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
        // Directory order is unspecified, so both lists are sorted before they are compared.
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
    // To the Aiken reader the GIFT text is one line of question text with nothing after it, hence
    // one skipped question. With none imported the command fails, but the report is still printed
    // and the existing file must stay.
    run = Run({"import", "--from", "aiken", "-", PathOf("old.prx")}, gift);
    EXPECT_EQ(run.code, PrxToolFailed);
    EXPECT_EQ(run.out, "questions imported: 0, skipped: 1\n"
                       "line 1: skipped: no options and no ANSWER line\n");
    EXPECT_EQ(run.err, "prxtool: no question could be imported; " + PathOf("old.prx") +
                           " was not written\n");
    EXPECT_EQ(ReadFile(PathOf("old.prx")), "previous module");
}

// Here the bank cannot be used at all, so no report is printed, unlike for a bank whose questions
// are all skipped.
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
    // A name windows-1252 cannot hold makes a UTF-8 module.
    EXPECT_EQ(Run({"import", PathOf("Bad →.gift"), PathOf("out.prx")}).code, PrxToolDone);
}

// A Moodle XML question whose text shows the picture `name` of base64 `bytes`.
std::string PictureQuestion(const std::string& title, const std::string& name,
                            const std::string& bytes)
{
    return "<question type=\"multichoice\"><name><text>" + title +
           "</text></name><questiontext format=\"html\"><text>Which?</text><file name=\"" + name +
           "\" encoding=\"base64\">" + bytes +
           "</file></questiontext><answer fraction=\"100\"><text>a</text></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n";
}

const std::string Png = "iVBORw0KGgpvaw==";    // the PNG signature and "ok"
const std::string NewGif = "R0lGODlhLW5ldw=="; // "GIF89a-new"

// Sorted by byte value, as directory order is unspecified; expected lists must be written in that
// order, such as ok.png before out.prx.
std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Follows picture names from the bank to the folder and the module: names that differ only in
// case, one that is too long, bytes of the wrong kind, and files already present with equal or
// different bytes.
TEST_F(ImportCommandTest, PicturesAreWrittenOnlyAsTheModuleNamesThem)
{
    // 254 letters and ".png" make 258 bytes, over the limit of 248 that the report states.
    const std::string longName = std::string(254, 'n') + ".png";
    // The fifth place varies between the two runs. The rest is fixed, so the numbers in the report
    // hold: Long is question 3, Fake 4 and There 6.
    const auto bank = [&](const std::string& fifth) {
        return "<quiz>\n" + PictureQuestion("Lower", "ok.png", Png) +
               PictureQuestion("Upper", "OK.PNG", Png) + PictureQuestion("Long", longName, Png) +
               PictureQuestion("Fake", "fake.png", "eA==") + fifth +
               PictureQuestion("There", "there.gif", NewGif) + "</quiz>\n";
    };
    // there.gif differs from the bytes in the bank and should be replaced; same.gif equals them
    // and should give no note.
    WriteFile("there.gif", "GIF89a-old");
    WriteFile("same.gif", "GIF89a-new");

    WriteFile("bank.xml", bank(PictureQuestion("Nul", "a&#0;.png", Png)));
    ToolRun run = Run({"import", PathOf("bank.xml"), PathOf("out.prx")});
    EXPECT_EQ(run.code, PrxToolFailed) << "a NUL refuses the whole bank";
    EXPECT_EQ(run.err, "prxtool: " + PathOf("bank.xml") +
                           ": line 6, column 119: a NUL character, which XML does not allow\n");
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"bank.xml", "same.gif", "there.gif"}));

    // A picture already there with the same bytes is left as it is.
    WriteFile("bank.xml", bank(PictureQuestion("Same", "same.gif", NewGif)));
    run = Run({"import", PathOf("bank.xml"), PathOf("out.prx")});
    EXPECT_EQ(run.code, PrxToolDone) << run.err;
    // Six questions less Long and Fake leave four. There is imported with a note, which does not
    // count as skipped.
    EXPECT_EQ(run.out, "questions imported: 4, skipped: 2\n"
                       "question 3 \"Long\": skipped: the picture name \"" +
                           longName +
                           "\" is too long for a file: at most 248 bytes\n"
                           "question 4 \"Fake\": skipped: the picture \"fake.png\" is no PNG "
                           "picture: its first bytes are not those of one\n"
                           "question 6 \"There\": note: the picture \"there.gif\" replaces a "
                           "different file of that name beside the module\n");
    EXPECT_EQ(FilesIn(folder_),
              (std::vector<std::string>{"bank.xml", "ok.png", "out.prx", "same.gif", "there.gif"}));
    EXPECT_EQ(ReadFile(PathOf("there.gif")), "GIF89a-new");
    const std::string dump = Run({"dump", PathOf("out.prx")}).out;
    const std::string okPng = "\"exhibit\": \"ok.png\"";
    // Lower and Upper carry the same bytes under names that differ in case, so one file is written
    // and both questions must name it by the first spelling.
    const std::size_t first = dump.find(okPng);
    ASSERT_NE(first, std::string::npos) << dump;
    EXPECT_NE(dump.find(okPng, first + 1), std::string::npos) << "both name the picture written";
    EXPECT_EQ(dump.find("OK.PNG"), std::string::npos);
}

// The bank itself is good; the module's mode is what makes the run fail. Neither the new picture
// nor the replacement of there.gif may remain then.
TEST_F(ImportCommandTest, AFailedImportLeavesTheFolderAsItWas)
{
    WriteFile("bank.xml", "<quiz>\n" + PictureQuestion("New", "new.png", Png) +
                              PictureQuestion("There", "there.gif", NewGif) + "</quiz>\n");
    WriteFile("there.gif", "GIF89a-old");
    WriteFile("out.prx", "locked module");
    std::filesystem::permissions(PathOf("out.prx"), std::filesystem::perms::owner_read);

    const ToolRun run = Run({"import", PathOf("bank.xml"), PathOf("out.prx")});
    EXPECT_EQ(run.code, PrxToolFailed);
    EXPECT_EQ(run.err, "prxtool: " + PathOf("out.prx") + ": the file is read-only\n");
    EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"bank.xml", "out.prx", "there.gif"}));
    EXPECT_EQ(ReadFile(PathOf("there.gif")), "GIF89a-old");
}

// Nothing that never ends, or is no file, is waited for or read; a hang shows as the time-out.
TEST_F(ImportCommandTest, BanksThatAreNoFilesAreRefusedBeforeTheyAreRead)
{
    // Nobody opens this pipe for writing, so a plain open for reading would block, and /dev/zero
    // would give bytes without end. Both have to be refused by their file type.
    ASSERT_EQ(::mkfifo(PathOf("fifo.gift").c_str(), 0600), 0);
    const struct
    {
        std::string bank;
        std::string error;
    } cases[] = {
        {PathOf("fifo.gift"), ": it is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", ": it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Run({"import", c.bank, PathOf("out.prx")});
        EXPECT_EQ(run.code, PrxToolFailed);
        EXPECT_EQ(run.err, "prxtool: " + c.bank + c.error + "\n");
    }
}

TEST_F(ImportCommandTest, ReportLinesShowControlCharactersEscaped)
{
    const ToolRun run = Run({"import", "--from", "moodle-xml", "-", PathOf("out.prx")},
                            "<quiz><question type=\"essay\"><name><text>Evil\x1B[2J&#10;"
                            "\xC2\x9B name</text></name></question></quiz>");
    EXPECT_EQ(run.out, "questions imported: 0, skipped: 1\n"
                       "question 1 \"Evil\\x1b[2J \\u009b name\": skipped: \"essay\" questions "
                       "cannot be stored in a module\n");
    // In a path the line break is shown as \n, not as a space.
    const ToolRun bad = Run({"import", "--from", "gift", "no\nsuch\x1B", PathOf("out.prx")});
    EXPECT_EQ(bad.err, "prxtool: no\\nsuch\\x1b: No such file or directory\n");
}

TEST_F(ImportCommandTest, BadUsageChangesNothing)
{
    // Missing paths, one path too many, an unknown format, options without a value, an option that
    // import does not take, and "-" as the module. Standard input may be the bank, but the module
    // needs a file name.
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
