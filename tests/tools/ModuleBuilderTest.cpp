/*
 * Checks BuildModule on questions made directly in code, so that no bank format is involved.
 * Question and Bank make the input; the results are then compared as decoded module lines, as the
 * text the engine reads back through ImportBank, or as the reasons for refusal. The later tests
 * stand exactly on the limits of the format, with one item that fits and one that does not.
 */
#include "core/ModuleLines.h"
#include "tests/tools/ImportFixture.h"

namespace {

// Sets only the text, the answers and the mode; a test that needs a title or another field sets it
// on the result.
BankQuestion Question(std::string text, std::vector<BankAnswer> answers, bool multiple = false)
{
    BankQuestion question;
    question.text = std::move(text);
    question.answers = std::move(answers);
    question.multipleAnswer = multiple;
    return question;
}

BankReading Bank(std::vector<BankQuestion> questions)
{
    BankReading reading;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        reading.entries.push_back(
            {"line " + std::to_string(i + 1), std::move(questions[i]), {}, {}});
    }
    return reading;
}

TEST(ModuleBuilderTest, WritesAModuleTheEngineReads)
{
    // The answers look like module syntax on purpose: "+" marks a correct answer and "!!" starts a
    // question line. Both are marked correct, so they are written as "++1" and "+!!", and the
    // empty wrong answer becomes an empty line. The text mixes LF and CR LF, and both must become
    // ~BR.
    BankQuestion titled =
        Question("Line one\nline two\r\nthree", {{"+1", true}, {"!!", true}, {"", false}}, true);
    // The title is stored in the comment field ~C, the last of the line, so a tag inside it does
    // not divide anything.
    titled.title = "Title; ~Q is harmless here";
    const ModuleBuild build = BuildModule(Bank({titled}), "Café Exam");
    EXPECT_EQ(build.failure, "");
    EXPECT_EQ(build.imported, 1);
    const std::string expected =
        std::string("**~NCaf\xE9 Exam\r\n") +
        "!!~QLine one~BRline two~BRthree~M1~E~W~A~CTitle; ~Q is harmless here\r\n" + "++1\r\n" +
        "+!!\r\n" + "\r\n" + "/**\r\n";
    // Each line is encoded on its own, so the module is split first and decoded line by line. A
    // line that does not decode shows as "?" and fails the comparison.
    std::string plain;
    for (const std::string_view line : SplitModuleLines(build.module)) {
        plain += DecodeLine(line).value_or("?") + "\r\n";
    }
    EXPECT_EQ(plain, expected);
    // In "++1" the first plus is the fixture's mark for a correct answer and the second belongs to
    // the text. The final ";" comes from the empty third answer.
    EXPECT_EQ(ImportBank(Bank({titled}), "Café Exam").questions,
              (std::vector<std::string>{"1|Line one\nline two\nthree|++1;+!!;|C=Title; ~Q is "
                                        "harmless here"}));
}

TEST(ModuleBuilderTest, RefusesEachFieldTagInTheQuestionText)
{
    // Each tag gets a question of its own, since a refusal names just one tag.
    for (const std::string tag : {"~Q", "~M", "~E", "~W", "~A", "~C"}) {
        const ImportedModule imported =
            ImportBank(Bank({Question("a " + tag + " b", {{"x", true}, {"y", false}})}));
        EXPECT_EQ(imported.skipped,
                  (std::vector<std::string>{"line 1: the question text holds \"" + tag +
                                            "\", one of the tags that divide a question line"}));
    }
    // The same letters are harmless in an answer, and "~" alone anywhere.
    EXPECT_EQ(ImportBank(Bank({Question("a ~ b~", {{"~M", true}, {"~", false}})})).questions,
              (std::vector<std::string>{"0|a ~ b~|+~M;~"}));
}

TEST(ModuleBuilderTest, RefusesWhatTheEncoderRefuses)
{
    // The last text holds U+0085 as its two UTF-8 bytes C2 85, so the check has to work on
    // characters and not on single bytes.
    const struct
    {
        std::string text;
        std::string refusal;
    } cases[] = {
        {"tab\there", "the control character U+0009 in the question text cannot be stored in a "
                      "module"},
        {"bell\a", "the control character U+0007 in the question text cannot be stored in a "
                   "module"},
        {"c1 \xC2\x85", "the control character U+0085 in the question text cannot be stored in "
                        "a module"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImportBank(Bank({Question(c.text, {{"x", true}, {"y", false}})})).skipped,
                  std::vector<std::string>{"line 1: " + c.refusal})
            << c.text;
    }
}

// A name outside windows-1252 and an empty name are both accepted. Only bytes that are not UTF-8
// fail, and they fail the whole build, because the name belongs to the module and not to one
// question.
TEST(ModuleBuilderTest, RefusesAnExamNameAModuleCannotHold)
{
    const BankReading bank = Bank({Question("q", {{"a", true}, {"b", false}})});
    EXPECT_EQ(BuildModule(bank, "Arrows →").failure, "");
    EXPECT_EQ(BuildModule(bank, "Bad \xFF").failure,
              "the exam name holds the byte 0xFF, which is not UTF-8 text; give another with "
              "--name");
    EXPECT_EQ(BuildModule(bank, "").failure, "");
}

TEST(ModuleBuilderTest, RefusesAQuestionLineTooLongForItsTags)
{
    // The tags around the text take 13 characters: "!!~Q" before it and "~M0~E~W~A" after it. With
    // MaxTagPosition - 14 characters of text, MaxTagPosition - 1 characters stand before ~C, which
    // then starts exactly at MaxTagPosition, counted from 1. One more "x" pushes it past the
    // limit.
    const std::string longest(MaxTagPosition - std::string("!!~Q~M0~E~W~A").size() - 1, 'x');
    const ImportedModule imported = ImportBank(Bank({
        Question(longest, {{"a", true}, {"b", false}}),
        Question(longest + "x", {{"a", true}, {"b", false}}),
    }));
    EXPECT_EQ(imported.questions.size(), 1u);
    EXPECT_EQ(imported.skipped,
              (std::vector<std::string>{"line 2: the question text is too long: a module needs "
                                        "the tags of a question within its first 32767 "
                                        "characters"}));
}

TEST(ModuleBuilderTest, StopsAtTheLimitsOfTheModule)
{
    // The questions: 32767 fit, the next is refused.
    std::vector<BankQuestion> many(MaxQuestions + 1, Question("q", {{"a", true}, {"b", false}}));
    const ModuleBuild questions = BuildModule(Bank(std::move(many)), "Many");
    EXPECT_EQ(questions.imported, MaxQuestions);
    ASSERT_EQ(questions.skipped.size(), 1u);
    EXPECT_EQ(questions.skipped[0].position, "line 32768");
    EXPECT_EQ(questions.skipped[0].text, "the module is full: it holds at most 32767 questions");
    ExamState state;
    // The full module must also load, which shows that the builder's limit is not above the
    // loader's.
    EXPECT_EQ(LoadModuleBytes(questions.module, state, 1).outcome, LoadOutcome::Loaded);

    // The answer lines: 6250 questions of 16 answers fill them.
    std::vector<BankAnswer> sixteen(AnswerSlots, BankAnswer{"a", false});
    // One answer has to be correct, or the questions would be skipped for that instead of reaching
    // the limit.
    sixteen[0].correct = true;
    std::vector<BankQuestion> wide(MaxAnswerLines / AnswerSlots, Question("q", sixteen));
    // The questions before it use 6250 * 16 = 100000 answer lines, so even two more do not fit.
    // With 6251 questions the question limit is far away and cannot be the reason.
    wide.push_back(Question("q", {{"a", true}, {"b", false}}));
    const ModuleBuild answers = BuildModule(Bank(std::move(wide)), "Wide");
    EXPECT_EQ(answers.imported, MaxAnswerLines / AnswerSlots);
    ASSERT_EQ(answers.skipped.size(), 1u);
    EXPECT_EQ(answers.skipped[0].text, "the module is full: it holds at most 100000 answers");
    EXPECT_EQ(LoadModuleBytes(answers.module, state, 1).outcome, LoadOutcome::Loaded);
}

} // namespace
