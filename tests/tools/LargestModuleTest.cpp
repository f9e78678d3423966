/*
 * Checks the generator of the largest module by loading its output with the engine's loader. The
 * tests cover the full size, the way answer lines are shared out, and the sizes that are refused.
 */
#include "tools/LargestModule.h"

#include "core/ModuleLoader.h"

#include <gtest/gtest.h>
#include <map>

namespace {

TEST(LargestModuleTest, LoadsWithTheMostQuestionsAndAnswerLinesTheFormatAllows)
{
    const std::string bytes = LargestModule();
    ExamState state;
    const LoadResult result = LoadModuleBytes(bytes, state, 1);
    ASSERT_EQ(result.outcome, LoadOutcome::Loaded) << result.description;
    EXPECT_EQ(state.QuestionCount, MaxQuestions);
    EXPECT_EQ(state.AnswerLineCount, MaxAnswerLines);
    // A second call is compared byte for byte, so the generator may not depend on time, random
    // values or state left by the first call.
    EXPECT_EQ(LargestModule(), bytes) << "the module must be the same at every call";
}

TEST(LargestModuleTest, SpreadsTheAnswerLinesOverTheQuestions)
{
    // Eight lines over three questions do not divide evenly: the earlier questions take the extra
    // lines, giving 3, 3 and 2.
    const ModuleRead read = ReadModule(GenerateModule(3, 8).value_or(""));
    ASSERT_EQ(read.result.outcome, LoadOutcome::Loaded);
    const ModuleContents& contents = read.contents;
    ASSERT_EQ(contents.questions.size(), 3u);
    ASSERT_EQ(contents.answers.size(), 8u);
    std::map<std::string, int> perQuestion;
    for (const AnswerRow& answer : contents.answers) {
        ++perQuestion[std::string(answer.question)];
    }
    EXPECT_EQ(perQuestion, (std::map<std::string, int>{{"1", 3}, {"2", 3}, {"3", 2}}));
}

TEST(LargestModuleTest, RefusesSizesNoQuestionCanHold)
{
    // The pairs are no questions at all, 19 lines where ten questions need two each, and 17 lines
    // for one question that can hold 16.
    for (const auto& [questions, lines] : {std::pair{0, 0}, {10, 19}, {1, 17}}) {
        EXPECT_FALSE(GenerateModule(questions, lines)) << questions << " " << lines;
    }
}

} // namespace
