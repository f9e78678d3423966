#include "tools/LargestModule.h"

#include "core/ModuleLoader.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(LargestModuleTest, LoadsWithTheMostQuestionsAndAnswerLinesTheFormatAllows)
{
    const std::string bytes = LargestModule();
    ExamState state;
    const LoadResult result = LoadModuleBytes(bytes, state, 1);
    ASSERT_EQ(result.outcome, LoadOutcome::Loaded) << result.description;
    EXPECT_EQ(state.QuestionCount, MaxQuestions);
    EXPECT_EQ(state.AnswerLineCount, MaxAnswerLines);
    EXPECT_EQ(LargestModule(), bytes) << "the module must be the same at every call";
}

TEST(LargestModuleTest, SpreadsTheAnswerLinesOverTheQuestions)
{
    ModuleContents contents;
    ASSERT_EQ(ReadModule(GenerateModule(3, 8), contents).outcome, LoadOutcome::Loaded);
    ASSERT_EQ(contents.questions.size(), 3u);
    ASSERT_EQ(contents.answers.size(), 8u);
    std::map<std::string, int> perQuestion;
    for (const AnswerRow& answer : contents.answers)
        ++perQuestion[answer.question];
    EXPECT_EQ(perQuestion, (std::map<std::string, int>{{"1", 3}, {"2", 3}, {"3", 2}}));
}

TEST(LargestModuleTest, RefusesSizesNoQuestionCanHold)
{
    for (const auto& [questions, lines] : {std::pair{0, 0}, {10, 19}, {1, 17}})
        EXPECT_THROW(GenerateModule(questions, lines), std::invalid_argument);
}

} // namespace
