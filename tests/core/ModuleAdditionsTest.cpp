/*
 * Checks the optional fields of the module format: pass mark, time limit and encoding in the
 * header, and topic, explanation and exhibit description before a question's text. The first tests
 * feed single plain lines to the line functions. The later ones scramble whole modules and pass
 * them through the reader and the loader, comparing a module with its own copy stripped of the
 * additions, so that the older fields are shown to read alike with and without them.
 */
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "core/ModuleReader.h"
#include "tests/core/ModuleFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ReadHeaderFields, ReadsTheFieldsBeforeTheExamName)
{
    struct Case
    {
        const char* header;
        int passMark;
        int timeLimit;
        TextEncoding encoding;
    };
    // A 0 stands for "not given", which is why the refused values below include 0 itself. An empty
    // field is passed over and does not use up the first place: in "~U~P~UUTF-8~P40" the later ~U
    // and ~P count. The scan ends at "~N", so tags in the name stay text.
    const Case cases[] = {
        {"**~NNetworking", 0, 0, TextEncoding::Windows1252},
        {"**~P70~NNetworking", 70, 0, TextEncoding::Windows1252},
        {"**~V2~P70~L90~UUTF-8~NNetworking", 70, 90, TextEncoding::Utf8},
        {"**~UUTF-8~L600~P100~V3~NAny order", 100, 600, TextEncoding::Utf8},
        {"**~Uutf-8~P1~L1~NLetter case", 1, 1, TextEncoding::Utf8},
        {"**~P~L~U~NEmpty values are none", 0, 0, TextEncoding::Windows1252},
        {"**~P70~P20~NThe first counts", 70, 0, TextEncoding::Windows1252},
        {"**~U~P~UUTF-8~P40~NThe first that has a value counts", 40, 0, TextEncoding::Utf8},
        {"**~NAfter the name ~P70~L90~UUTF-8 is the name", 0, 0, TextEncoding::Windows1252},
    };
    for (const Case& c : cases) {
        const HeaderFieldsRead read = ReadHeaderFields(c.header);
        EXPECT_EQ(read.error, "") << c.header;
        EXPECT_EQ(read.fields.passMark, c.passMark) << c.header;
        EXPECT_EQ(read.fields.timeLimit, c.timeLimit) << c.header;
        EXPECT_EQ(read.fields.encoding, c.encoding) << c.header;
    }
}

TEST(ReadHeaderFields, RefusesValuesTheFormatDoesNotAllow)
{
    // The value is everything up to the next tag and must be digits as a whole: "70 percent" is
    // not cut down to 70, and a sign or a fraction is refused. 99999999999 does not fit 32 bits
    // and has to be refused, not wrapped into some number that might lie in range.
    const std::pair<const char*, const char*> cases[] = {
        {"**~P0~NA", "pass mark ~P must be a whole number from 1 to 100, not \"0\""},
        {"**~P101~NA", "pass mark ~P must be a whole number from 1 to 100, not \"101\""},
        {"**~P-5~NA", "not \"-5\""},
        {"**~P+5~NA", "not \"+5\""},
        {"**~P7.5~NA", "not \"7.5\""},
        {"**~P70 percent~L90~NA", "not \"70 percent\""},
        {"**~P99999999999~NA", "not \"99999999999\""},
        {"**~L601~NA", "time limit ~L must be a whole number from 1 to 600, not \"601\""},
        {"**~Lninety~NA", "not \"ninety\""},
        {"**~UKOI8-R~NA", "encoding ~U must be \"UTF-8\", not \"KOI8-R\""},
        {"**~UUTF-16~NA", "not \"UTF-16\""},
    };
    for (const auto& [header, error] : cases) {
        const HeaderFieldsRead read = ReadHeaderFields(header);
        // Searched for as a part, since most cases give only the tail of the message that quotes
        // the value.
        EXPECT_NE(read.error.find(error), std::string::npos) << header << ": " << read.error;
        // A refused value must not leak into the fields: they keep their defaults beside the
        // error.
        EXPECT_EQ(read.fields.passMark, 0) << header;
        EXPECT_EQ(read.fields.encoding, TextEncoding::Windows1252) << header;
    }
}

TEST(SplitQuestionLine, ReadsTheFieldsBetweenTheStartAndTheText)
{
    struct Case
    {
        const char* line;
        const char* topic;
        const char* explanationText;
        const char* exhibitDescription;
    };
    // Only ~K, ~X and ~D open an addition, in any order, and the first of a kind counts. A lone
    // "~" or a "~V" belongs to the value around it, and text between "!!" and the first tag is
    // dropped. The first "~Q" ends the additions, so an explanation cannot contain one.
    const Case cases[] = {
        {"!!~QText~M0~E~W~A~C", "", "", ""},
        {"!!~KNetworking/Subnetting~XA /24 leaves 254 hosts.~DA subnet chart~QText~M0~E~W~A~C",
         "Networking/Subnetting", "A /24 leaves 254 hosts.", "A subnet chart"},
        {"!!~DChart~XWhy~KTopic~QText~M0~E~W~A~C", "Topic", "Why", "Chart"},
        {"!!~XOnly an explanation, to ~Q~QText~M0~E~W~A~C", "", "Only an explanation, to ", ""},
        {"!!~K~X~D~QText~M0~E~W~A~C", "", "", ""},
        {"!!ignored as before~KTopic~QText~M0~E~W~A~C", "Topic", "", ""},
        {"!!~KFirst~KSecond~QText~M0~E~W~A~C", "First", "", ""},
        {"!!~XA ~ tilde and ~V stay~QText~M0~E~W~A~C", "", "A ~ tilde and ~V stay", ""},
        {"!!~XLine one\r\nline two~QText~M0~E~W~A~C", "", "Line one\r\nline two", ""},
        // Without "~Q" the format's own rule stands: the fields are none.
        {"!!~KTopic~XWhy~M0~E~W~A~C", "", "", ""},
    };
    for (const Case& c : cases) {
        const QuestionSplit split = SplitQuestionLine(c.line);
        ASSERT_EQ(split.error, QuestionLineError::None) << c.line;
        EXPECT_EQ(split.fields.topic, c.topic) << c.line;
        EXPECT_EQ(split.fields.explanationText, c.explanationText) << c.line;
        EXPECT_EQ(split.fields.exhibitDescription, c.exhibitDescription) << c.line;
    }
    // The same question with and without additions: the six older fields must come out equal,
    // whatever stands before "~Q".
    const QuestionSplit plain = SplitQuestionLine("!!~QText~M1~Epic.png~Wwww~AAuthor~CNote");
    const QuestionSplit extended =
        SplitQuestionLine("!!~KT~XE~DD~QText~M1~Epic.png~Wwww~AAuthor~CNote");
    for (const QuestionSplit* split : {&plain, &extended}) {
        EXPECT_EQ(split->fields.text, "Text");
        EXPECT_EQ(split->fields.mode, "1");
        EXPECT_EQ(split->fields.exhibit, "pic.png");
        EXPECT_EQ(split->fields.explanation, "www");
        EXPECT_EQ(split->fields.author, "Author");
        EXPECT_EQ(split->fields.comment, "Note");
    }
}

// A module with the additions, line by line, and the same module without them.
struct ExtendedModule
{
    const char* name;
    // Plain text, the header first. The header needs a "~N", because WithoutAdditions cuts there
    // and substr would throw without it.
    std::vector<std::string> lines;
};

// The additions removed: the header's fields before "~N" but "~V", and whatever stands between
// "!!" and "~Q".
std::vector<std::string> WithoutAdditions(const std::vector<std::string>& lines)
{
    std::vector<std::string> plain;
    for (const std::string& line : lines) {
        // The header is known by its address, not its text, so the loop has to take the lines by
        // reference; a copy would never match. For the first module "**~P70~L45~NNetworking
        // Essentials" becomes "**~NNetworking Essentials".
        if (&line == &lines.front()) {
            const size_t name = line.find("~N");
            plain.push_back("**" + line.substr(name));
        } else if (line.starts_with("!!") && line.find("~Q") != std::string::npos) {
            plain.push_back("!!" + line.substr(line.find("~Q")));
        } else {
            plain.push_back(line);
        }
    }
    return plain;
}

std::string ScrambleLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        // A line that cannot be encoded becomes an empty line here without any failure, unlike in
        // Scramble, so the lines below must hold only characters that EncodeLine accepts. Line
        // breaks are written as ~BR.
        bytes += EncodeLine(line).value_or("") + "\r\n";
    }
    return bytes;
}

// The loader test picks modules 0 and 1 by index and expects their values, so new modules belong
// at the end.
const ExtendedModule ExtendedModules[] = {
    {"every field",
     {"**~P70~L45~NNetworking Essentials",
      "!!~KNetworking/Routing~XA router forwards packets between networks.~BRA hub does "
      "not.~DA router between two LANs~QWhich device joins two networks?~M0~Erouter.gif~W~A"
      "Module team~CReviewed",
      "Hub", "+Router", "Repeater",
      "!!~KNetworking/Transport~QWhich of these are transport protocols?~BRChoose two.~M1~E~W~A~C",
      "+TCP", "+UDP", "IP", "/**"}},
    {"fields in another order, an empty one, a line without ~Q",
     {"**~V2~UUTF-8~NСети", "!!~DСхема~X~KСети~QКакой протокол?~M0~E~W~A~C", "+TCP", "UDP",
      "!!~KNo text tag~M0~E~W~A~C", "+a", "b", "/**"}},
    {"answers before the first question and no end line",
     {"**~L600~NA", "stray answer", "!!~XWhy~QQ~M0~E~W~A~C", "+yes", "no"}},
};

TEST(ModuleAdditions, AModuleWithoutItsAdditionsReadsTheSame)
{
    for (const ExtendedModule& module : ExtendedModules) {
        // The bytes are a temporary that is gone after this statement, so the rows compared below
        // must rest on text that the result keeps alive.
        const ModuleRead extended = ReadModule(ScrambleLines(module.lines));
        const ModuleRead plain = ReadModule(ScrambleLines(WithoutAdditions(module.lines)));
        ASSERT_EQ(extended.result.outcome, LoadOutcome::Loaded)
            << module.name << ": " << extended.result.description;
        ASSERT_EQ(plain.result.outcome, LoadOutcome::Loaded) << module.name;
        // The second module loses its ~U in the plain copy, so its Cyrillic name is read once as
        // UTF-8 and once as windows-1252. Both being equal also shows that reading leaves the
        // bytes unconverted.
        EXPECT_EQ(extended.contents.examName, plain.contents.examName) << module.name;
        // The sizes must agree before the loop, which indexes both lists with one counter.
        ASSERT_EQ(extended.contents.questions.size(), plain.contents.questions.size());
        for (size_t i = 0; i < plain.contents.questions.size(); ++i) {
            const QuestionRow& e = extended.contents.questions[i];
            const QuestionRow& p = plain.contents.questions[i];
            EXPECT_EQ(std::vector({e.number, e.text, e.mode, e.exhibit, e.explanation, e.author,
                                   e.comment}),
                      std::vector({p.number, p.text, p.mode, p.exhibit, p.explanation, p.author,
                                   p.comment}))
                << module.name << ", question " << i + 1;
            // A sum of sizes is 0 only if all three are empty: the stripped copy really has no
            // additions, so the comparison is not one of a module with itself.
            EXPECT_EQ(p.topic.size() + p.explanationText.size() + p.exhibitDescription.size(), 0u);
        }
        ASSERT_EQ(extended.contents.answers.size(), plain.contents.answers.size());
        for (size_t i = 0; i < plain.contents.answers.size(); ++i) {
            const AnswerRow& e = extended.contents.answers[i];
            const AnswerRow& p = plain.contents.answers[i];
            EXPECT_EQ(std::vector({e.question, e.text, e.correct}),
                      std::vector({p.question, p.text, p.correct}))
                << module.name << ", answer " << i + 1;
        }
    }
}

TEST(ModuleAdditions, TheLoaderKeepsThemInTheState)
{
    ExamState state;
    const LoadResult result =
        LoadModuleBytes(ScrambleLines(ExtendedModules[0].lines), state, std::uint64_t{7});
    ASSERT_EQ(result.outcome, LoadOutcome::Loaded) << result.description;
    EXPECT_EQ(state.PassMark, 70);
    EXPECT_EQ(state.SuggestedTimeLimit, 45);
    EXPECT_EQ(state.ModuleEncoding, TextEncoding::Windows1252);
    // Found by its number and not its place, so the test does not depend on the order in which the
    // load leaves the rows.
    const auto routing = std::find_if(state.QuestionTable.begin(), state.QuestionTable.end(),
                                      [](const QuestionRow& q) { return q.number == "1"; });
    ASSERT_NE(routing, state.QuestionTable.end());
    EXPECT_EQ(routing->topic, "Networking/Routing");
    // The single ~BR in the explanation has become CR LF, as it does in question text.
    EXPECT_EQ(routing->explanationText,
              "A router forwards packets between networks.\r\nA hub does not.");
    EXPECT_EQ(routing->exhibitDescription, "A router between two LANs");
    // Views into the module's one buffer, as every other field.
    const std::string& texts = state.ModuleTexts->decoded;
    // Start and end both lie within the decoded buffer, so the rows are valid only as long as
    // ModuleTexts holds it.
    EXPECT_GE(routing->explanationText.data(), texts.data());
    EXPECT_LE(routing->explanationText.data() + routing->explanationText.size(),
              texts.data() + texts.size());

    // Loaded into the same state on purpose: this header has neither ~P nor ~L, so the 70 and 45
    // of the first module must go back to 0. The iterator into the old table is not to be used
    // from here on.
    ASSERT_EQ(LoadModuleBytes(ScrambleLines(ExtendedModules[1].lines), state).outcome,
              LoadOutcome::Loaded);
    EXPECT_EQ(state.PassMark, 0);
    EXPECT_EQ(state.SuggestedTimeLimit, 0);
    EXPECT_EQ(state.ModuleEncoding, TextEncoding::Utf8);
    EXPECT_EQ(state.ExamName, "Сети");

    ReleaseModule(state);
    // The encoding was Utf8 until the release, so the default shows that it was reset.
    EXPECT_EQ(state.ModuleEncoding, TextEncoding::Windows1252);
    EXPECT_EQ(state.PassMark, 0);
}

TEST(ModuleAdditions, RefusalsNameTheLine)
{
    const ModuleRead badHeader = ReadModule(Scramble({"**~P0~NA", "!!~QQ~M0~E~W~A~C", "+a"}));
    EXPECT_EQ(badHeader.result.failure, LoadFailure::BadHeaderField);
    EXPECT_EQ(badHeader.result.description,
              "Line 1: the header's pass mark ~P must be a whole number from 1 to 100, not \"0\"");

    // The six tags within the first 32767 characters: a long explanation counts towards it.
    const auto lineWithExplanation = [](size_t length) {
        return "!!~X" + std::string(length, 'x') + "~QQ~M0~E~W~A~C";
    };
    // "~C" then stands at character 32767.
    const size_t fits = MaxTagPosition - std::string_view("!!~X~QQ~M0~E~W~A").size() - 1;
    const ModuleRead atLimit = ReadModule(Scramble({"**~NA", lineWithExplanation(fits), "+a"}));
    ASSERT_EQ(atLimit.result.outcome, LoadOutcome::Loaded) << atLimit.result.description;
    EXPECT_EQ(atLimit.contents.questions[0].explanationText.size(), fits);
    const ModuleRead beyond =
        ReadModule(Scramble({"**~NA", "+a", lineWithExplanation(fits + 1), "+b"}));
    EXPECT_EQ(beyond.result.failure, LoadFailure::TagBeyondLimit);
    EXPECT_EQ(beyond.result.description,
              "Line 3: a tag of the question line stands beyond character 32767; the topic, "
              "explanation and description before ~Q count towards it");

    // A tag of the six inside an addition is a tag out of order, as it always was.
    const ModuleRead sixTag = ReadModule(Scramble({"**~NA", "!!~XSee ~C~QQ~M0~E~W~A~C", "+a"}));
    EXPECT_EQ(sixTag.result.failure, LoadFailure::TagsOutOfOrder);
}

} // namespace
