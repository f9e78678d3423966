/*
 * Tests how the bytes of a scrambled module become questions and answers, and how each kind of
 * faulty input is reported. Inputs are put together line by line in scrambled form, with raw bytes
 * added where a line must not decode. The expected failure texts are written out in full, line
 * numbers included, so a change in wording or in line counting shows here. Two cheaper readings
 * are covered as well: the check of the header alone, and the summary through a file window, which
 * must agree with a whole read.
 */
#include "core/ModuleReader.h"

#include "core/ModuleLines.h"
#include "core/TextRules.h"
#include "tests/core/ModuleFixture.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// Reads bytes that are expected to load. EXPECT only marks the test as failed and lets it run on,
// so the contents are returned in either case. The std::move is needed because a member of a local
// variable is not moved on return by itself.
ModuleContents Read(const std::string& bytes)
{
    ModuleRead read = ReadModule(bytes);
    EXPECT_EQ(read.result.outcome, LoadOutcome::Loaded) << read.result.description;
    return std::move(read.contents);
}

// Gives rows the form question:text:correct, so that "2:IP:0" is a wrong answer to question 2. The
// unnamed namespace lets another test source define the same name without a clash.
std::vector<std::string> AnswerTexts(const std::vector<AnswerRow>& answers)
{
    std::vector<std::string> texts;
    for (const AnswerRow& answer : answers) {
        texts.push_back(std::string(answer.question)
                            .append(":")
                            .append(answer.text)
                            .append(":")
                            .append(answer.correct));
    }
    return texts;
}

} // namespace

TEST(ReadModule, ReadsTheWorkedExampleRecordByRecord)
{
    const ModuleContents module = Read(NetworkingEssentials());
    EXPECT_EQ(module.examName, "Networking Essentials");
    ASSERT_EQ(module.questions.size(), 2u);
    const QuestionRow& first = module.questions[0];
    EXPECT_EQ(first.number, "1");
    EXPECT_EQ(first.text, "Which device joins two networks?");
    EXPECT_EQ(first.mode, "0");
    EXPECT_EQ(first.exhibit, "router.gif");
    EXPECT_EQ(first.explanation, "");
    EXPECT_EQ(first.author, "Module team");
    EXPECT_EQ(first.comment, "Reviewed");
    const QuestionRow& second = module.questions[1];
    EXPECT_EQ(second.number, "2");
    EXPECT_EQ(second.text, "Which of these are transport protocols?\r\nChoose two.");
    EXPECT_EQ(second.mode, "1");
    // Joining the four cells lets one comparison show that all of them are empty.
    EXPECT_EQ(std::string(second.author)
                  .append(second.comment)
                  .append(second.exhibit)
                  .append(second.explanation),
              "");
    EXPECT_EQ(AnswerTexts(module.answers),
              (std::vector<std::string>{"1:Hub:0", "1:Router:1", "1:Repeater:0", "2:TCP:1",
                                        "2:UDP:1", "2:IP:0"}));
}

TEST(ReadModule, LineEndsAndTheEndLine)
{
    const std::string header = *EncodeLine("**~NEnds");
    const std::string question = *EncodeLine("!!~QQ~M0~E~W~A~C");
    const std::string a = *EncodeLine("+A");
    const std::string b = *EncodeLine("B");
    const std::string end = *EncodeLine("/**");
    // A final CR LF only ends the last line, but one more after it makes an empty line, which is
    // read as an answer with empty text, "1::0". Answers above the first question get number 0.
    // The kind of a line is settled by its characters before "~BR" becomes a line break, so
    // "~BR!!" does not start a question, and the tags after it stay in the text as they are.
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> answers;
    } cases[] = {
        {"CR LF",
         header + "\r\n" + question + "\r\n" + a + "\r\n" + b + "\r\n",
         {"1:A:1", "1:B:0"}},
        {"lone CR", header + "\r" + question + "\r" + a + "\r" + b, {"1:A:1", "1:B:0"}},
        {"no end line, no final line end", header + "\r\n" + question + "\r\n" + a, {"1:A:1"}},
        {"extra empty last line",
         header + "\r\n" + question + "\r\n" + a + "\r\n\r\n",
         {"1:A:1", "1::0"}},
        {"nothing read after the end line",
         header + "\r\n" + question + "\r\n" + a + "\r\n" + end + "\r\n" + b + "\r\n\x01!!",
         {"1:A:1"}},
        {"answers before the first question",
         header + "\r\n" + b + "\r\n" + question + "\r\n" + a,
         {"0:B:0", "1:A:1"}},
        {"header-like line is an answer",
         header + "\r\n" + question + "\r\n" + *EncodeLine("**x"),
         {"1:**x:0"}},
        {"line starting with a line break is an answer",
         header + "\r\n" + question + "\r\n" + *EncodeLine("~BR!!~Q~M~E~W~A~C"),
         {"1:\r\n!!~Q~M~E~W~A~C:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModuleContents module = Read(c.bytes);
        // Each case holds exactly one real question line, so a second question would mean that a
        // look-alike line, or one after the end line, had been taken for one.
        EXPECT_EQ(module.questions.size(), 1u);
        EXPECT_EQ(AnswerTexts(module.answers), c.answers);
    }
}

TEST(ReadModule, LoneLineFeedStaysInsideTheLine)
{
    // A raw LF is a character of the line: it decodes to the code LF - offset.
    const std::string bytes = *EncodeLine("**~NLf") + "\r\n" + *EncodeLine("!!~QQ~M0~E~W~A~C") +
                              "\r\n" + *EncodeLine("A") + "\n" + *EncodeLine("B") + "\r\n";
    const ModuleContents module = Read(bytes);
    // One answer, not two: only a CR, alone or with an LF after it, ends a line.
    ASSERT_EQ(module.answers.size(), 1u);
    EXPECT_EQ(module.answers[0].text, std::string("A") + char('\n' - ModuleScrambleOffset) + "B");
}

TEST(ReadModule, RefusesAHeaderWithoutStars)
{
    for (const std::string& bytes :
         {Scramble({"*~NOne star", "!!~Q~M~E~W~A~C", "A"}), std::string("**~NPlain text\r\n"),
          std::string("\r\n"), *EncodeLine("*")}) {
        // A first line that does not decode to two leading stars makes the whole input Corrupt,
        // which is a different outcome from Failed. That holds for stars written unscrambled, for
        // an empty first line and for a single star.
        const ModuleRead read = ReadModule(bytes);
        EXPECT_EQ(read.result.outcome, LoadOutcome::Corrupt);
        EXPECT_TRUE(read.contents.questions.empty());
    }
}

TEST(ReadModule, EachFailureKindNamesItsLine)
{
    const std::string question = "!!~QQ~M0~E~W~A~C";
    std::string seventeen = Scramble({"**~NMany", "A0", "!!~QFirst~M0~E~W~A~C", "A"}) +
                            Scramble({"!!~QSecond~M0~E~W~A~C"});
    for (int i = 0; i < 17; ++i) {
        seventeen += *EncodeLine("answer") + "\r\n";
    }
    // A byte just below the offset has no decoded character. The 0 after it ends the array as a C
    // string, so it can be appended with +.
    const char undecodable[] = {static_cast<char>(ModuleScrambleOffset - 1), 0};
    const struct
    {
        const char* name;
        std::string bytes;
        LoadFailure failure;
        std::string description;
    } cases[] = {
        {"empty file", "", LoadFailure::EmptyFile, "Line 1: the file is empty"},
        {"undecodable character",
         Scramble({"**~NX", question}) + *EncodeLine("ok") + undecodable + "\r\n",
         LoadFailure::UndecodableCharacter,
         "Line 3: the line holds a character that cannot be decoded"},
        {"undecodable header", *EncodeLine("**~N") + undecodable, LoadFailure::UndecodableCharacter,
         "Line 1: the header holds a character that cannot be decoded"},
        {"missing tag", Scramble({"**~NX", question, "A", "!!~QQ~M0~E~W~A", "B"}),
         LoadFailure::TagsOutOfOrder, "Line 4: the question line has no ~C tag"},
        {"tags out of order", Scramble({"**~NX", "!!~QQ~E~M0~W~A~C", "A"}),
         LoadFailure::TagsOutOfOrder,
         "Line 2: the question line's ~E tag stands before its ~M tag"},
        {"tag beyond 32767",
         Scramble({"**~NX", "!!~Q" + std::string(MaxTagPosition, 'x') + "~M~E~W~A~C", "A"}),
         LoadFailure::TagBeyondLimit,
         "Line 2: a tag of the question line stands beyond character 32767"},
        {"more than 16 answers", seventeen, LoadFailure::TooManyAnswers,
         "Line 22: question 2 (line 5) has more than 16 answers"},
        {"no question line", Scramble({"**~NX", "A", "B"}), LoadFailure::NoQuestionLine,
         "Line 3: the module has no question line (a line beginning with \"!!\")"},
        {"no answer line", Scramble({"**~NX", question, question, "/**"}),
         LoadFailure::NoAnswerLine, "Line 4: the module has no answer line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = ReadModule(c.bytes).result;
        EXPECT_EQ(result.outcome, LoadOutcome::Failed);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.description, c.description);
    }
}

TEST(ReadModule, RefusesMoreQuestionsOrAnswerLinesThanKeys)
{
    std::string questions = *EncodeLine("**~NQ") + "\r\n";
    const std::string questionLine = *EncodeLine("!!~Q~M~E~W~A~C") + "\r\n";
    for (int i = 0; i <= MaxQuestions; ++i) {
        questions += questionLine;
    }
    std::string answers = *EncodeLine("**~NA") + "\r\n";
    const std::string answerLine = *EncodeLine("a") + "\r\n";
    for (int i = 0; i <= MaxAnswerLines; ++i) {
        answers += answerLine;
    }
    LoadResult result = ReadModule(questions).result;
    EXPECT_EQ(result.failure, LoadFailure::TooManyQuestions);
    EXPECT_EQ(result.description, "Line 32769: a module holds at most 32767 questions");
    result = ReadModule(answers).result;
    EXPECT_EQ(result.failure, LoadFailure::TooManyAnswerLines);
    EXPECT_EQ(result.description, "Line 100002: a module holds at most 100000 answer lines");
}

TEST(CheckModuleStart, DecidesWhatTheHeaderAloneDecides)
{
    const char undecodable = static_cast<char>(ModuleScrambleOffset - 1);
    const std::string header = *EncodeLine("**~NX");
    // An undecodable first character gives Failed and not Corrupt, so decoding is judged before
    // the stars are looked for.
    const struct
    {
        const char* name;
        std::string bytes;
        LoadOutcome outcome;
        LoadFailure failure;
    } cases[] = {
        {"empty file", "", LoadOutcome::Failed, LoadFailure::EmptyFile},
        {"one star", Scramble({"*~NX", "!!~Q~M~E~W~A~C", "A"}), LoadOutcome::Corrupt,
         LoadFailure::None},
        {"plain text", "**~NPlain\r\n", LoadOutcome::Corrupt, LoadFailure::None},
        {"empty first line", "\r\n" + header, LoadOutcome::Corrupt, LoadFailure::None},
        {"undecodable start", std::string(1, undecodable) + header, LoadOutcome::Failed,
         LoadFailure::UndecodableCharacter},
        {"undecodable later in the header", header + undecodable + "\r\n", LoadOutcome::Failed,
         LoadFailure::UndecodableCharacter},
        {"sound header alone", header, LoadOutcome::Loaded, LoadFailure::None},
        // Later lines are the reader's: even an undecodable one passes here.
        {"fault after the header", header + "\r\n" + undecodable, LoadOutcome::Loaded,
         LoadFailure::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = CheckModuleStart(c.bytes);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.failure, c.failure);
        // Ties the two together: a description is present for Failed and Corrupt, and absent for
        // Loaded.
        EXPECT_EQ(result.outcome == LoadOutcome::Loaded, result.description.empty());
    }
}

// The summary reads through a window that the lines cross at every place: it must tell what a
// read of the whole bytes tells, passes and failures alike, whatever the window's first size.
TEST(SummarizeModule, AWindowOfAnySizeTellsWhatAWholeReadTells)
{
    const std::string question = "!!~QQ~M0~E~W~A~C";
    std::string seventeen = Scramble({"**~NMany", "!!~QFirst~M1~E~W~A~C"});
    for (int i = 0; i < 17; ++i) {
        seventeen += *EncodeLine("answer") + "\r\n";
    }
    // Lines after the end line, counted for the failure's line number across many windows.
    std::string endedEarly = Scramble({"**~NX", question, question, "/**", "", "after"});
    for (int i = 0; i <= 40; ++i) {
        // The 41 added lines are 0, 1 or 2 characters long and end in CR LF or a lone CR by turns.
        // Every pairing of length and ending occurs, so small windows cut these lines at many
        // different places.
        endedEarly += *EncodeLine(std::string(i % 3, 'x')) + (i % 2 == 0 ? "\r\n" : "\r");
    }
    const char undecodable[] = {static_cast<char>(ModuleScrambleOffset - 1), 0};
    const std::string cases[] = {
        NetworkingEssentials(),
        endedEarly,
        Scramble({"~P70~NTopics", "!!~K Nets~QA~BRB~M1~E~W~A~C", "+x", "!!~K Nets~QC~M0~E~W~A~C",
                  "y", "!!~K Other~QD~M2~E~W~A~C", "z", "/**", "after", "the end"}),
        // Lone CRs end lines, a lone LF stays inside one, the last line has no end.
        *EncodeLine("**~NLone") + "\r" + *EncodeLine(question) + "\r" + *EncodeLine("a") + "\n" +
            *EncodeLine("b") + "\r\r" + *EncodeLine("c"),
        Scramble({"**~NX", question}) + *EncodeLine("ok") + undecodable + "\r\n",
        seventeen,
        Scramble({"**~NX", "A", "B"}) + "\r\r\n\r" + *EncodeLine("last"),
        Scramble({"**~NX", question, question, "/**", "", "after"}) + "\r",
        Scramble({"**~NX", "!!~QQ~E~M0~W~A~C", "A"}),
        *EncodeLine("**~N") + undecodable,
        "no header",
        "",
    };
    TempFolder folder;
    const std::string path = folder.PathOf("module.prx");
    for (const std::string& bytes : cases) {
        // The whole read works on a copy, so that `bytes`, written to the file below, stays in its
        // scrambled form. The copy has to live as long as the views taken from it.
        std::string whole = bytes;
        const ModuleViews views = ReadModuleViews(whole);
        std::set<std::string_view> topics;
        std::size_t multiple = 0;
        for (const QuestionFields& q : views.questions) {
            topics.insert(q.topic);
            multiple += IsMultipleAnswer(q.mode) ? 1 : 0;
        }
        // Questions without a topic put the empty string into the set; it is taken out because it
        // does not count as a topic.
        topics.erase("");
        // Opening for output empties the file first, so each case replaces the one before under
        // the same path.
        std::ofstream(path, std::ios::binary) << bytes;
        // Sizes from 1 byte up make short lines, and the CR LF pairs, fall across the window's
        // edge, while the larger sizes hold several short lines at once.
        for (std::size_t window = 1; window <= 80; ++window) {
            SCOPED_TRACE(views.result.description + ", window " + std::to_string(window));
            // Each size gets a window of its own, starting at the head of the file. Its result is
            // checked first, then Advance(0) is called, and only then is the summary made.
            FileWindow file(path, MaxModuleBytes, window);
            ASSERT_TRUE(file.result().ok());
            file.Advance(0);
            const ModuleSummary summary = SummarizeModule(file);
            EXPECT_EQ(summary.result.outcome, views.result.outcome);
            EXPECT_EQ(summary.result.failure, views.result.failure);
            EXPECT_EQ(summary.result.description, views.result.description);
            EXPECT_EQ(summary.examName, views.examName);
            EXPECT_EQ(summary.header.passMark, views.header.passMark);
            // The counts are compared for failing modules too, so the summary must stop counting
            // exactly where the whole read does.
            EXPECT_EQ(summary.questions, views.questions.size());
            EXPECT_EQ(summary.answers, views.answers.size());
            EXPECT_EQ(summary.multipleAnswer, multiple);
            // Only the number of distinct topics is compared, not their names.
            EXPECT_EQ(summary.topics.size(), topics.size());
        }
    }
}
