/*
 * The tests check that a module can be read into an editable document and written back without
 * losing anything the editor does not show. Module text is written out plainly, encoded by
 * Encoded, opened by Read and turned back by Plain, so that a difference shows up as readable
 * text. A part whose fields are unchanged must come back as it stood, while a changed part is
 * written anew from its fields. Loaded takes the other route and passes the document's bytes to
 * the module loader, to show that the result can be used.
 */
#include "editor/ModuleDocument.h"

#include "core/ModuleReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Binary mode keeps line ends untranslated, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed conversion is reported here but does not stop the test: the caller goes on with
// whatever bytes came back.
std::string Encoded(const std::string& plain)
{
    const ConversionResult module = PlainToModule(plain, false);
    EXPECT_EQ(module.error, "");
    return module.bytes;
}

ModuleDocument Read(const std::string& bytes)
{
    DocumentRead read = ReadModuleDocument(bytes);
    EXPECT_EQ(read.error, "");
    // The document is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(read.document);
}

// The document's bytes as the module tool decodes them.
std::string Plain(const ModuleDocument& document)
{
    ConversionResult bytes = DocumentModuleBytes(document);
    EXPECT_EQ(bytes.error, "");
    // The span refers to the bytes of the result above, which therefore has to be a non-const
    // local that lives until the conversion is done.
    WholeBytes whole{std::span<char>(bytes.bytes)};
    const ConversionResult plain = ModuleToPlain(whole);
    EXPECT_EQ(plain.error, "");
    return plain.bytes;
}

ModuleContents Loaded(const ModuleDocument& document)
{
    const ConversionResult bytes = DocumentModuleBytes(document);
    EXPECT_EQ(bytes.error, "");
    ModuleRead read = ReadModule(bytes.bytes);
    // The description goes into the failure message, so a refused module tells why.
    EXPECT_EQ(read.result.outcome, LoadOutcome::Loaded) << read.result.description;
    return std::move(read.contents);
}

TEST(ModuleDocumentTest, EverySampleModuleIsSavedBackByteForByte)
{
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PROCTORA_MODULES_DIR)) {
        // The folder may hold other files beside the modules, such as pictures; these are skipped
        // and not counted.
        if (entry.path().extension() != ".prx") {
            continue;
        }
        ++samples;
        const std::string bytes = ReadBytes(entry.path());
        const ConversionResult saved = DocumentModuleBytes(Read(bytes));
        EXPECT_EQ(saved.error, "");
        // The comparison is made inside EXPECT_TRUE so that a failure prints the path and not two
        // whole modules.
        EXPECT_TRUE(saved.bytes == bytes) << entry.path();
    }
    // Without this the test would pass on an empty folder, where the loop compares nothing.
    EXPECT_GE(samples, 3);
}

// Modules written by hand, with what the editor shows in no field of its own.
TEST(ModuleDocumentTest, UnusualModulesAreSavedBackByteForByte)
{
    // The rows hold what no field keeps: tags out of the usual order, text between "!!" and the
    // first tag, lines after the end, a missing final line end. Writing them from the fields alone
    // would lose these.
    const struct
    {
        const char* name;
        std::string plain;
    } cases[] = {
        {"unknown header field, additions out of order, text after the end",
         "**~V1.0~P70~NNet\n!!note~DA picture~KNet/IP~QWhich?~BRPick one.~M0~Ea.png~W~Aa~Cc\n"
         "+Yes~BRreally\nNo\n/**\nleft over\n"},
        {"no end line and no final line end", "**~NNet\n!!~QWhich?~M1~E~W~A~C\n+Yes\n+No"},
        {"windows-1252 characters",
         "**~NCaf\xC3\xA9\n!!~Q\xE2\x82\xAC?~M0~E~W~A~C\n+\xC3\xA9t\xC3\xA9\nno\n/**\n"},
        {"UTF-8",
         "**~UUTF-8~N\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C\n!!~K\xD0\xA1\xD0\xB5\xD1\x82\xD1\x8C~Q"
         "\xD0\x9A\xD0\xB0\xD0\xBA?~M0~E~W~A~C\n+\xD0\x94\xD0\xB0\n\xD0\x9D\xD0\xB5\xD1\x82\n/"
         "**\n"},
        {"mode that is no number", "**~NNet\n!!~QWhich?~Myes~E~W~A~C\n+Yes\nNo\n/**\n"},
    };
    for (const auto& c : cases) {
        const std::string bytes = Encoded(c.plain);
        const ModuleDocument document = Read(bytes);
        // The readable text is compared first, since its failure shows where the difference lies;
        // the comparison of encoded bytes then settles the matter.
        EXPECT_EQ(Plain(document), c.plain) << c.name;
        EXPECT_TRUE(DocumentModuleBytes(document).bytes == bytes) << c.name;
    }
}

TEST(ModuleDocumentTest, ReadsFieldsAsTheLoaderDoes)
{
    const ModuleDocument document = Read(
        Encoded("**~V1.0~P70~L30~NNet\n!!~DA picture~XBecause.~BRTwice.~KNet/IP~QWhich?~BRPick one."
                "~M1~Ea.png~Whttp://e.example/~AAnn~CNote\n+Yes~BRreally\nNo\n/**\n"));
    // The order is name, pass mark, time limit in minutes, UTF-8. In the header they stand as ~N,
    // ~P and ~L.
    EXPECT_EQ(document.fields, (ModuleFields{"Net", 70, 30, false}));
    // Needed before questions[0] is taken by reference on the next line.
    ASSERT_EQ(document.questions.size(), 1u);
    const EditedQuestion& q = document.questions[0].question;
    EXPECT_EQ(q.text, "Which?\nPick one.");
    EXPECT_TRUE(TakesSeveralAnswers(q));
    EXPECT_EQ(q.exhibit, "a.png");
    EXPECT_EQ(q.exhibitDescription, "A picture");
    EXPECT_EQ(q.explanationText, "Because.\nTwice.");
    EXPECT_EQ(q.explanation, "http://e.example/");
    EXPECT_EQ(q.topic, "Net/IP");
    EXPECT_EQ(q.author, "Ann");
    EXPECT_EQ(q.comment, "Note");
    EXPECT_EQ(q.answers, (std::vector<EditedAnswer>{{"Yes\nreally", true}, {"No", false}}));
}

TEST(ModuleDocumentTest, AChangedPartIsWrittenFromItsFieldsAndTheRestAsItStood)
{
    // "note" after "!!" belongs to no field, so it serves as a marker: a question line that still
    // has it was kept as read, one without it was written anew.
    ModuleDocument document = Read(Encoded("**~V1.0~P70~NNet\n!!note~QFirst?~M0~E~W~A~C\n+A\nB\n"
                                           "!!note~QSecond?~M0~E~W~A~C\n+C\nD\n/**\n"));
    // The changed header keeps its ~V1.0: ~P70 becomes ~P80, and ~L20, which was not there before,
    // goes in between ~P and ~N.
    document.fields.passMark = 80;
    document.fields.timeLimit = 20;
    document.questions[1].question.text = "Second, changed?\nYes.";
    // A topic where there was none adds a ~K tag ahead of ~Q. The answer lines of this question
    // stay as they were.
    document.questions[1].question.topic = "T";
    EXPECT_EQ(Plain(document), "**~V1.0~P80~L20~NNet\n!!note~QFirst?~M0~E~W~A~C\n+A\nB\n"
                               "!!~KT~QSecond, changed?~BRYes.~M0~E~W~A~C\n+C\nD\n/**\n");
    // Changed back, the question is written as it was read.
    document.questions[1].question = document.questions[1].source->asRead;
    // The marker is back: what counts is whether the fields equal those that were read, not
    // whether they were touched in between.
    EXPECT_NE(Plain(document).find("!!note~QSecond?"), std::string::npos);
}

TEST(ModuleDocumentTest, AModuleMadeFromNothingLoads)
{
    ModuleDocument document;
    document.fields = {"Made here", 60, 0, false};
    // This question was never read from a module, so there is no earlier text to fall back on and
    // its lines must come from the fields.
    EditedQuestion question;
    question.text = "Which two?";
    SetSeveralAnswers(question, true);
    question.answers = {{"A", true}, {"B", true}, {"C", false}};
    document.questions.push_back({question});
    const ModuleContents loaded = Loaded(document);
    EXPECT_EQ(loaded.examName, "Made here");
    EXPECT_EQ(loaded.header.passMark, 60);
    ASSERT_EQ(loaded.questions.size(), 1u);
    // The mode is text in the loaded module; "1" is what SetSeveralAnswers with true leads to.
    EXPECT_EQ(loaded.questions[0].mode, "1");
    EXPECT_EQ(loaded.answers.size(), 3u);
}

TEST(ModuleDocumentTest, TurningUtf8OnOrOffRewritesTheHeaderOnly)
{
    ModuleDocument document = Read(Encoded("**~V1~NNet\n!!~QQ?~M0~E~W~A~C\n+A\nB\n/**\n"));
    document.fields.utf8 = true;
    // A Cyrillic letter could not be stored in a windows-1252 module, so loading it back shows
    // that the new encoding is really used.
    document.questions[0].question.text = "\xD0\x9A?";
    const ModuleContents loaded = Loaded(document);
    EXPECT_EQ(loaded.header.encoding, TextEncoding::Utf8);
    EXPECT_EQ(loaded.questions[0].text, "\xD0\x9A?");
    // 19 characters are the 17 of the header, the line end and the first "!" of the question line.
    // The ~U tag stands between ~V and ~N.
    EXPECT_EQ(Plain(document).substr(0, 19), "**~V1~UUTF-8~NNet\n!");
}

TEST(ModuleDocumentTest, AModuleTheLoaderRefusesIsNotOpened)
{
    EXPECT_EQ(ReadModuleDocument(Encoded("no module\n")).error,
              "it is no module: its first line does not begin with \"**\"");
    const std::string outOfOrder = Encoded("**~NNet\n!!~QQ?~E~M0~W~A~C\n+A\nB\n/**\n");
    EXPECT_EQ(ReadModuleDocument(outOfOrder).error,
              "Line 2: the question line's ~E tag stands before its ~M tag");
}

} // namespace
