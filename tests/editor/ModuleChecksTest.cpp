/*
 * The tests check the rules a question, a module's fields and a whole document must meet before
 * they can be stored. They start from a question that breaks no rule and spoil one thing at a
 * time, so that a reported problem can be put down to that change. Problems are compared by field,
 * answer index and the sentence DescribeProblem makes of them. Limits are tried on both sides, and
 * the last test checks that problems carry the number of the question they belong to.
 */
#include "editor/ModuleChecks.h"

#include "core/ModuleReader.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The base for the other tests: it must pass every check as a windows-1252 module, or the cases
// that expect exactly one problem would count a second one. Callers get their own copy and may
// change it freely.
EditedQuestion SoundQuestion()
{
    EditedQuestion q;
    q.text = "Which device joins two networks?\nPick one.";
    q.topic = "Networking/Routing";
    q.explanationText = "A router forwards packets.";
    q.exhibit = "router.png";
    q.exhibitDescription = "Two networks";
    q.explanation = "http://www.proctora.example/q.htm";
    q.author = "Ann";
    // Tag-like text is no problem in the comment, whereas ~M in the question text and ~C in the
    // author are refused in the table below.
    q.comment = "Reviewed ~Q and ~M are text here";
    // The third answer may begin with "+" because it is correct. The same beginning in a wrong
    // answer is refused below, as it would be read as the mark of a correct one.
    q.answers = {{"Hub", false}, {"Router", true}, {"+ and !! are fine in a correct one", true}};
    // Two answers are correct, which is a problem in a one-answer question, so this switch is part
    // of what makes the question sound.
    SetSeveralAnswers(q, true);
    return q;
}

TEST(ModuleChecksTest, ASoundQuestionHasNoProblem)
{
    EXPECT_TRUE(CheckQuestion(SoundQuestion(), 1, false).empty());
}

TEST(ModuleChecksTest, EachRuleNamesTheQuestionAndTheField)
{
    // One row per rule. A row must break its own rule and no other, since the loop accepts exactly
    // one problem.
    const struct
    {
        const char* rule;
        // Changes a fresh sound question in place, so rows do not depend on one another.
        std::function<void(EditedQuestion&)> spoil;
        // Whether the module is checked as UTF-8. The control character row sets it to show that
        // UTF-8 does not lift that rule.
        bool utf8;
        CheckedField field;
        // Counts from 0, and is -1 when the problem belongs to no single answer. The message
        // counts from 1, so index 0 reads "answer 1".
        int answer;
        std::string message;
    } cases[] = {
        {"one answer",
         [](EditedQuestion& q) { q.answers.erase(q.answers.begin(), q.answers.begin() + 2); },
         false, CheckedField::Answers, -1, "question 7: fewer than 2 answers (1)"},
        {"seventeen answers",
         [](EditedQuestion& q) {
             // The three sound answers stay and 14 wrong ones are added, so the correct answers
             // remain and just the count of 17 is at fault.
             q.answers.resize(17, {"x", false});
         },
         false, CheckedField::Answers, -1, "question 7: more than 16 answers (17)"},
        {"no correct answer",
         [](EditedQuestion& q) {
             // Two answers are kept so that the rule about too few answers stays quiet.
             q.answers = {{"Hub", false}, {"Router", false}};
         },
         false, CheckedField::Answers, -1, "question 7: no correct answer"},
        {"one-answer question with two correct",
         [](EditedQuestion& q) { SetSeveralAnswers(q, false); }, false, CheckedField::Answers, -1,
         "question 7: 2 answers are correct in a one-answer question"},
        {"tag in the text", [](EditedQuestion& q) { q.text += " ~M"; }, false, CheckedField::Text,
         -1,
         "question 7: the question text holds \"~M\", one of the tags that divide a question "
         "line"},
        {"tag in the author", [](EditedQuestion& q) { q.author = "A~CB"; }, false,
         CheckedField::Author, -1,
         "question 7: the author holds \"~C\", one of the tags that divide a question line"},
        {"addition tag in the topic", [](EditedQuestion& q) { q.topic = "Net~XIP"; }, false,
         CheckedField::Topic, -1,
         "question 7: the topic holds \"~X\", one of the tags that divide a question line"},
        {"line break tag in an answer", [](EditedQuestion& q) { q.answers[0].text = "a~BRb"; },
         false, CheckedField::Answers, 0,
         "question 7: answer 1 holds \"~BR\", which a module reads as a line break"},
        {"answer without text", [](EditedQuestion& q) { q.answers[1].text.clear(); }, false,
         CheckedField::Answers, 1, "question 7: answer 2 has no text"},
        {"wrong answer read as correct", [](EditedQuestion& q) { q.answers[0].text = "+1"; }, false,
         CheckedField::Answers, 0,
         "question 7: answer 1 begins with \"+\", which marks a correct answer"},
        {"wrong answer read as a question", [](EditedQuestion& q) { q.answers[0].text = "!!"; },
         false, CheckedField::Answers, 0,
         "question 7: answer 1 begins with \"!!\", which starts a question"},
        {"wrong answer read as the end", [](EditedQuestion& q) { q.answers[0].text = "/**"; },
         false, CheckedField::Answers, 0,
         "question 7: answer 1 begins with \"/**\", which ends a module"},
        {"character outside windows-1252",
         [](EditedQuestion& q) { q.exhibitDescription = "a \xE2\x86\x92 b"; }, false,
         CheckedField::ExhibitDescription, -1,
         "question 7: \"\xE2\x86\x92\" (U+2192) in the exhibit description is not a "
         "windows-1252 character: make it a UTF-8 module to keep it"},
        {"character a windows-1252 module cannot store",
         [](EditedQuestion& q) { q.explanation = "\xC3\xBD"; }, false, CheckedField::Explanation,
         -1,
         "question 7: \"\xC3\xBD\" (U+00FD) in the explanation address cannot be stored in a "
         "module: make it a UTF-8 module to keep it"},
        {"control character, even in UTF-8", [](EditedQuestion& q) { q.answers[2].text = "a\tb"; },
         true, CheckedField::Answers, 2,
         "question 7: the control character U+0009 in answer 3 cannot be stored in a module"},
        {"tags beyond 32767", [](EditedQuestion& q) { q.explanationText.assign(32740, 'x'); },
         false, CheckedField::Text, -1,
         "question 7: the question is too long: a module needs the tags of a question within "
         "its first 32767 characters"},
        {"line breaks count twice towards the limit",
         [](EditedQuestion& q) { q.text.assign(16370, '\n'); }, false, CheckedField::Text, -1,
         "question 7: the question is too long: a module needs the tags of a question within "
         "its first 32767 characters"},
    };
    // The last two rows reach the length limit by arithmetic: 32740 characters leave 27 of the
    // 32767 for the tags and other fields, too few for this question. 16370 line breaks would fit
    // easily if counted once, but counted twice they come to the same 32740.
    for (const auto& c : cases) {
        EditedQuestion question = SoundQuestion();
        c.spoil(question);
        // The number passed in, 7, is the one the expected messages name; the question itself does
        // not know its place.
        const std::vector<Problem> problems = CheckQuestion(question, 7, c.utf8);
        // Stops the test when there is no problem, because the lines below read problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.rule;
        EXPECT_EQ(problems[0].field, c.field) << c.rule;
        EXPECT_EQ(problems[0].answer, c.answer) << c.rule;
        EXPECT_EQ(DescribeProblem(problems[0]), c.message) << c.rule;
    }
}

TEST(ModuleChecksTest, AUtf8ModuleHoldsAnyCharacterButControls)
{
    EditedQuestion question = SoundQuestion();
    // Cyrillic letters, an arrow and U+00FD: none of them can be stored in a windows-1252 module,
    // yet the field yields one problem and not one for each character.
    question.text = "\xD0\x9A\xD0\xB0\xD0\xBA \xE2\x86\x92 \xC3\xBD?";
    EXPECT_TRUE(CheckQuestion(question, 1, true).empty());
    EXPECT_EQ(CheckQuestion(question, 1, false).size(), 1u);
}

TEST(ModuleChecksTest, TheModuleFieldsAndSizeHaveTheirLimits)
{
    // Values at the upper limits pass: 600 minutes and the largest counts of questions and
    // answers. The next call goes one past each of these.
    EXPECT_TRUE(CheckModule({"Net", 70, 600, false}, MaxQuestions, MaxAnswerLines).empty());
    const std::vector<Problem> problems =
        CheckModule({"Net \xE2\x86\x92", 101, 601, false}, MaxQuestions + 1, MaxAnswerLines + 1);
    std::vector<std::string> messages;
    for (const Problem& problem : problems) {
        messages.push_back(DescribeProblem(problem));
    }
    // Comparing the whole list fixes the order as well: name, pass mark, time limit, questions,
    // answers. The numbers in the messages follow from the constants plus one, so changing a
    // constant means changing this text.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "\"\xE2\x86\x92\" (U+2192) in the exam name is not a windows-1252 character: "
                  "make it a UTF-8 module to keep it",
                  "the pass mark is a whole percent from 1 to 100",
                  "the time limit is a number of minutes from 1 to 600",
                  "question 32768: a module holds at most 32767 questions",
                  "a module holds at most 100000 answers, this one 100001"}));
}

TEST(ModuleChecksTest, TheDocumentsProblemsComeInOrderOfQuestions)
{
    ModuleDocument document;
    // The sound question takes the first place, so that the broken one must be reported as
    // question 2 and not by its index 1.
    document.questions.push_back({SoundQuestion()});
    EditedQuestion broken = SoundQuestion();
    // Without answers two rules are broken at once, and both are reported: too few answers and no
    // correct one.
    broken.answers.clear();
    document.questions.push_back({broken});
    const std::vector<Problem> problems = CheckDocument(document);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(DescribeProblem(problems[0]), "question 2: fewer than 2 answers (0)");
    EXPECT_EQ(DescribeProblem(problems[1]), "question 2: no correct answer");
}

} // namespace
