/*
 * Puts each sample source through the tool and the engine's reader. SampleSources finds the files;
 * the tests then take them through encode and decode, hold the tables that Read returns against
 * the authoring rules, and damage a copy to see that check names the right line. The last test
 * starts the built program through the shell on the built modules instead, so it depends on the
 * build having placed them.
 */
#include "core/ModuleLoader.h"
#include "core/TextRules.h"
#include "tests/tools/PrxToolFixture.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sys/wait.h>

namespace {

const std::filesystem::path SourceFolder = PROCTORA_MODULE_SOURCES;

std::vector<std::filesystem::path> SampleSources()
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(SourceFolder)) {
        // Passes over other entries of the folder, such as the pictures folder that the exhibits
        // are looked up in.
        if (entry.path().filename().string().ends_with(".prx.txt")) {
            sources.push_back(entry.path());
        }
    }
    // A directory iterator gives its entries in no fixed order; sorting makes each run visit the
    // samples alike.
    std::sort(sources.begin(), sources.end());
    return sources;
}

class SampleModulesTest : public PrxToolFixture
{
protected:
    // The sample encoded by the tool and read back by the engine's reader, in file order.
    ModuleContents Read(const std::filesystem::path& source)
    {
        const ToolRun run = Run({"encode", source.string(), "-"});
        EXPECT_EQ(run.code, PrxToolDone) << run.err;
        ModuleRead read = ReadModule(run.out);
        EXPECT_EQ(read.result.outcome, LoadOutcome::Loaded) << source;
        return std::move(read.contents);
    }
};

TEST_F(SampleModulesTest, ThereAreAtLeastThreeSamples)
{
    // The other tests loop over this list, and a loop over an empty list would check nothing, so a
    // wrong source folder shows here.
    EXPECT_GE(SampleSources().size(), 3u);
}

TEST_F(SampleModulesTest, EncodeThenDecodeGivesEverySampleBackByteForByte)
{
    for (const std::filesystem::path& source : SampleSources()) {
        const ToolRun encode = Run({"encode", source.string(), PathOf("sample.prx")});
        ASSERT_EQ(encode.code, PrxToolDone) << encode.err;
        const ToolRun decode = Run({"decode", PathOf("sample.prx")});
        ASSERT_EQ(decode.code, PrxToolDone) << decode.err;
        // Decode writes LF line ends, so a sample saved with CR LF would fail here although its
        // module is the same.
        EXPECT_TRUE(decode.out == ReadFile(source.string())) << source;
    }
}

TEST_F(SampleModulesTest, EverySampleFollowsTheAuthoringRules)
{
    // How a question of each language asks for its number of answers.
    const std::regex chooseCount("Choose (two|three|four)\\.|Выберите (два|три|четыре) ответа\\.");
    // Holds each word the pattern above can capture, so the lookup with at() below cannot miss.
    const std::map<std::string, int> numbers = {{"two", 2}, {"three", 3}, {"four", 4},
                                                {"два", 2}, {"три", 3},   {"четыре", 4}};
    // Kept outside the loop over the samples, so an explanation address may not be repeated in
    // another sample either.
    std::set<std::string> addresses;
    bool utf8 = false;
    for (const std::filesystem::path& source : SampleSources()) {
        SCOPED_TRACE(source.filename().string());
        const ModuleContents contents = Read(source);
        EXPECT_FALSE(contents.examName.empty());
        EXPECT_GE(contents.questions.size(), 8u);
        EXPECT_EQ(contents.header.passMark, 70);
        utf8 = utf8 || contents.header.encoding == TextEncoding::Utf8;
        int multiple = 0;
        int exhibits = 0;
        for (const QuestionRow& question : contents.questions) {
            SCOPED_TRACE("question " + std::string(question.number));
            int answers = 0;
            int correct = 0;
            for (const AnswerRow& answer : contents.answers) {
                if (answer.question == question.number) {
                    ++answers;
                    correct += answer.correct == "1";
                    EXPECT_FALSE(answer.text.empty());
                }
            }
            EXPECT_GE(answers, 2);
            EXPECT_LE(answers, 6);
            const std::string text(question.text);
            std::smatch match;
            if (IsMultipleAnswer(question.mode)) {
                ++multiple;
                ASSERT_TRUE(std::regex_search(text, match, chooseCount));
                // The English wording fills group 1 and the Russian one group 2; just one of them
                // takes part in a match. "Choose two." gives "two", so two answers must be marked
                // correct.
                const std::string count = match[1].matched ? match[1] : match[2];
                EXPECT_EQ(correct, numbers.at(count)) << "the text asks for another count";
            } else {
                EXPECT_EQ(question.mode, "0");
                EXPECT_EQ(correct, 1);
                // A question with one right answer must not ask for a number of them.
                EXPECT_FALSE(std::regex_search(text, match, chooseCount));
            }
            EXPECT_TRUE(question.explanation.starts_with("http://www.proctora.example/"));
            EXPECT_TRUE(addresses.emplace(question.explanation).second) << "address used twice";
            EXPECT_FALSE(question.author.empty());
            EXPECT_FALSE(question.comment.empty());
            EXPECT_FALSE(question.topic.empty());
            EXPECT_FALSE(question.explanationText.empty());
            EXPECT_EQ(question.exhibit.empty(), question.exhibitDescription.empty())
                << "a description without an exhibit, or an exhibit without one";
            if (!question.exhibit.empty()) {
                ++exhibits;
                EXPECT_TRUE(std::filesystem::exists(SourceFolder / "pictures" / question.exhibit))
                    << question.exhibit;
            }
        }
        for (const AnswerRow& answer : contents.answers) {
            EXPECT_NE(answer.question, "0") << "an answer stands before the first question";
        }
        // Each sample needs both kinds of question: at least one with several answers, but not all
        // of them.
        EXPECT_GT(multiple, 0);
        EXPECT_LT(multiple, static_cast<int>(contents.questions.size()));
        EXPECT_GT(exhibits, 0);
    }
    EXPECT_TRUE(utf8) << "no sample in a language windows-1252 cannot hold";
}

TEST_F(SampleModulesTest, CheckNamesTheLineOfABrokenCopy)
{
    for (const std::filesystem::path& source : SampleSources()) {
        std::string plain = ReadFile(source.string());
        // Drop the "~E" tag of the tenth question line.
        std::size_t line = 0;
        std::size_t at = 0;
        int questions = 0;
        while (at < plain.size()) {
            ++line;
            // The count goes up only on lines that start with "!!". At the tenth the loop stops
            // with at on the start of that line and line holding its number, counted from 1.
            if (plain.compare(at, 2, "!!") == 0 && ++questions == 10) {
                break;
            }
            const std::size_t end = plain.find('\n', at);
            at = end == std::string::npos ? plain.size() : end + 1;
        }
        // With fewer than ten questions the loop runs to the end of the text. Samples thus need
        // ten questions here, although the rules above ask for eight.
        ASSERT_LT(at, plain.size()) << "no tenth question in " << source;
        // The search starts at the question's own line, so the earlier questions keep their tags.
        // No line is added or removed, and the number found above still holds in the module.
        plain.erase(plain.find("~E", at), 2);
        WriteFile("broken.txt", plain);
        // Encode does not judge the order or presence of tags, so the broken copy still becomes a
        // module and the refusal is left to check.
        ASSERT_EQ(Run({"encode", PathOf("broken.txt"), PathOf("broken.prx")}).code, PrxToolDone);
        const ToolRun run = Run({"check", PathOf("broken.prx")});
        EXPECT_EQ(run.code, PrxToolFailed);
        EXPECT_NE(run.err.find("Line " + std::to_string(line) + ":"), std::string::npos) << run.err;
    }
}

// The program itself, on the modules the build placed beside the engine.
TEST_F(SampleModulesTest, TheBuiltToolChecksTheBuiltSamples)
{
    // The shell sends both outputs to files that the next call overwrites, so they have to be read
    // before it. A program that did not exit normally gives -1, which no test expects.
    const auto exitCode = [this](const std::string& args) {
        const int status = std::system(("'" + std::string(PRXTOOL_PATH) + "' " + args + " >" +
                                        PathOf("out") + " 2>" + PathOf("err"))
                                           .c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const std::filesystem::path& source : SampleSources()) {
        // stem drops only the last extension, so "a.prx.txt" becomes the module name "a.prx".
        const std::filesystem::path built =
            std::filesystem::path(PROCTORA_MODULES_DIR) / source.stem();
        EXPECT_EQ(exitCode("check '" + built.string() + "'"), 0) << ReadFile(PathOf("err"));
        EXPECT_TRUE(ReadFile(PathOf("out")).starts_with("exam \""));
    }
    WriteFile("corrupt.prx", "not a module\r\n");
    EXPECT_EQ(exitCode("check '" + PathOf("corrupt.prx") + "'"), 1);
    EXPECT_NE(ReadFile(PathOf("err")).find("File Corrupt"), std::string::npos);
    EXPECT_EQ(exitCode("dump"), 2);
    EXPECT_EQ(ReadFile(PathOf("out")), "");
}

} // namespace
