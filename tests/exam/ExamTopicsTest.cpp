/*
 * Checks how questions are drawn, counted and scored by topic, how topic scores of several
 * attempts become a trend, and how a pass mark is read and reported. Tables are written as strings
 * with one letter per question, which Table turns into rows; the tests then compare row numbers,
 * counts or percentages worked out by hand. Row order matters throughout, because a draw keeps the
 * order of the load and a verdict belongs to the row at the same index. An empty topic stands for
 * questions without one.
 */
#include "exam/ExamTopics.h"

#include "exam/ExamScore.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A table whose question n has the topic named by letter n of `topics` ('-' for none), in
// that order, which stands for the load's shuffle.
std::vector<QuestionRow> Table(std::string_view topics)
{
    // The index is the letter minus 'A', so a table string may hold only 'A' to 'E' and '-'.
    static const std::string names[] = {"A", "B", "C", "D", "E"};
    std::vector<QuestionRow> table(topics.size());
    for (size_t row = 0; row < topics.size(); ++row) {
        if (topics[row] != '-') {
            table[row].topic = names[topics[row] - 'A'];
        }
    }
    return table;
}

std::map<std::string, int> PerTopic(const std::vector<QuestionRow>& table,
                                    const std::vector<std::size_t>& rows)
{
    std::map<std::string, int> counts;
    for (const std::size_t row : rows) {
        // A new entry starts at zero, and a topic without a drawn row gets no entry. Comparing the
        // whole map therefore also shows that no unticked topic was drawn.
        ++counts[std::string(table[row].topic)];
    }
    return counts;
}

TEST(DrawAcrossTopics, SharesFollowTheLargestRemainderAndGiveEveryTopicOne)
{
    const struct
    {
        const char* why;
        const char* table;
        std::vector<std::string_view> ticked;
        int count;
        bool spread;
        // Two more worked cases: 2 of 4:3:2:1 is 0.8, 0.6, 0.4 and 0.2, so A and B get the two
        // questions and the rule of one for each topic cannot hold. Without the spread, BAABCCACAA
        // with A and C ticked gives rows 1, 2 and 4, which are A, A and C.
        std::map<std::string, int> drawn;
    } cases[] = {
        // 5 of 5:3:2 is 2.5, 1.5, 1: the tie of remainders goes to the larger topic.
        {"largest remainder",
         "AAAAABBBCC",
         {"A", "B", "C"},
         5,
         true,
         {{"A", 3}, {"B", 1}, {"C", 1}}},
        // 4 of 6:3:1 is 2.4, 1.2, 0.4 and gives C none; C takes one from the largest share.
        {"at least one", "AAAAAABBBC", {"A", "B", "C"}, 4, true, {{"A", 2}, {"B", 1}, {"C", 1}}},
        // Fewer questions than topics: the largest remainders only.
        {"N below the topics", "AAAABBBCCD", {"A", "B", "C", "D"}, 2, true, {{"A", 1}, {"B", 1}}},
        {"one topic", "AAAAAAA", {"A"}, 3, true, {{"A", 3}}},
        {"ticked subset", "AAAABBBBCC", {"A", "C"}, 3, true, {{"A", 2}, {"C", 1}}},
        // Without the spread the first rows of the ticked topics, whatever their topic.
        {"no spread", "BAABCCACAA", {"A", "C"}, 3, false, {{"A", 2}, {"C", 1}}},
        {"more than ticked", "AAAABBBBCC", {"C"}, 5, true, {{"C", 2}}},
        {"questions without a topic", "A-A--A", {""}, 2, true, {{"", 2}}},
        {"every question", "ABCABA", {"A", "B", "C"}, 6, true, {{"A", 3}, {"B", 2}, {"C", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<QuestionRow> table = Table(c.table);
        const std::vector<std::size_t> rows = DrawAcrossTopics(table, c.ticked, c.count, c.spread);
        EXPECT_EQ(PerTopic(table, rows), c.drawn);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << "the load's order is kept";
    }
}

TEST(DrawAcrossTopics, EachTopicGivesItsFirstRowsInTheLoadsOrder)
{
    // A has rows 0, 2, 4 and 7, B has 1 and 5, C has 3 and 6. Four of 4:2:2 is 2, 1 and 1, so the
    // draw takes rows 0 and 2, row 1 and row 3, and returns them sorted by row and not grouped by
    // topic.
    const std::vector<QuestionRow> table = Table("ABACABCA");
    const std::vector<std::string_view> ticked{"A", "B", "C"};
    EXPECT_EQ(DrawAcrossTopics(table, ticked, 4, true), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(DrawAcrossTopics(table, std::vector<std::string_view>{"B", "C"}, 2, true),
              (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(DrawAcrossTopics(table, std::vector<std::string_view>{"B", "C"}, 2, false),
              (std::vector<std::size_t>{1, 3}));
    // A ticked topic that the table lacks gives no rows, even though three are asked for.
    EXPECT_TRUE(DrawAcrossTopics(table, std::vector<std::string_view>{"D"}, 3, true).empty());
}

TEST(CountTopics, ByNameWithTheQuestionsWithoutATopicAsOne)
{
    const std::vector<QuestionRow> table = Table("CA-AB-A");
    const std::vector<TopicCount> topics = CountTopics(table);
    ASSERT_EQ(topics.size(), 4u);
    // The empty name sorts before the letters, so the two questions without a topic come first.
    const std::vector<std::pair<std::string_view, int>> want{{"", 2}, {"A", 3}, {"B", 1}, {"C", 1}};
    for (size_t t = 0; t < want.size(); ++t) {
        EXPECT_EQ(topics[t].topic, want[t].first);
        EXPECT_EQ(topics[t].questions, want[t].second);
    }
    // Questions without a topic count as a group only beside named topics.
    EXPECT_TRUE(CountTopics(Table("---")).empty()) << "a module without topics has none";
}

TEST(ScoreTopics, WeakestFirstThenTheBetterKnownThenByName)
{
    // Topic:  A A A A B B C C D -, verdicts as below: A 2 of 4, B 1 of 2, C 2 of 2, D 0 of 1,
    // none 1 of 1.
    const std::vector<QuestionRow> table = Table("AAAABBCCD-");
    const std::vector<std::int16_t> verdicts{1, 0, 1, 0, 0, 1, 1, 1, 0, 1};
    const std::vector<TopicScore> scores = ScoreTopics(table, verdicts);
    const struct
    {
        std::string topic;
        int questions, correct, percent;
    } want[] = {
        {"D", 1, 0, 0}, {"A", 4, 2, 50}, {"B", 2, 1, 50}, {"C", 2, 2, 100}, {"", 1, 1, 100}};
    ASSERT_EQ(scores.size(), std::size(want));
    for (size_t t = 0; t < scores.size(); ++t) {
        SCOPED_TRACE(want[t].topic);
        EXPECT_EQ(scores[t].topic, want[t].topic);
        EXPECT_EQ(scores[t].questions, want[t].questions);
        EXPECT_EQ(scores[t].correct, want[t].correct);
        EXPECT_EQ(scores[t].percent, want[t].percent);
    }
}

TEST(ScoreTopics, PercentRoundsHalvesToEvenAndNoTopicsGiveNoRows)
{
    // 1 of 8 is 12.5 %, 5 of 8 is 62.5 %.
    EXPECT_EQ(ScoreTopics(Table("AAAAAAAA"), {1, 0, 0, 0, 0, 0, 0, 0}).at(0).percent, 12);
    EXPECT_EQ(ScoreTopics(Table("AAAAAAAA"), {1, 1, 1, 1, 1, 0, 0, 0}).at(0).percent, 62);
    EXPECT_TRUE(ScoreTopics(Table("---"), {1, 0, 1}).empty());
}

TEST(ScoreExamTopics, CountsOnlyTheExamsQuestions)
{
    ExamState state;
    state.QuestionTable = Table("ABAB");
    // The table has four rows but the exam only the first two, A and B. Counting the whole table
    // would give two questions for each topic.
    state.QuestionCount = 2;
    state.ResultByQuestion = {1, 0};
    const std::vector<TopicScore> scores = ScoreExamTopics(state);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].topic, "B");
    EXPECT_EQ(scores[0].questions, 1);
    EXPECT_EQ(scores[1].topic, "A");
    EXPECT_EQ(scores[1].correct, 1);
}

TEST(TopicTrends, FirstAndLastByDateWhateverTheOrderRead)
{
    // The first number is the date, followed by topic, questions, correct answers and a percent.
    // The percent is 0 in every row, yet the trends expect real figures, so these must come from
    // the two counts.
    const std::vector<TopicAttempt> attempts{
        {300, {"Routing", 4, 3, 0}}, {100, {"Routing", 4, 1, 0}}, {200, {"Routing", 2, 2, 0}},
        {100, {"Cabling", 2, 2, 0}}, {300, {"Cabling", 2, 1, 0}},
    };
    const std::vector<TopicTrend> trends = TopicTrends(attempts);
    ASSERT_EQ(trends.size(), 2u);
    EXPECT_EQ(trends[0].topic, "Routing"); // 6 of 10
    EXPECT_EQ(trends[0].attempts, 3);
    // Pooled over all questions: 3 + 1 + 2 correct of 4 + 4 + 2. The mean of 75, 25 and 100 %
    // would be about 67. First and last are the attempts dated 100 and 300, though 300 is listed
    // first.
    EXPECT_EQ(trends[0].percent, 60);
    EXPECT_EQ(trends[0].firstPercent, 25);
    EXPECT_EQ(trends[0].lastPercent, 75);
    EXPECT_EQ(trends[1].topic, "Cabling"); // 3 of 4
    EXPECT_EQ(trends[1].firstPercent, 100);
    EXPECT_EQ(trends[1].lastPercent, 50);
    EXPECT_TRUE(TopicTrends(std::vector<TopicAttempt>{{100, {"", 3, 1, 0}}}).empty())
        << "attempts without topics";
}

TEST(PassMark, TheMarkItselfPassesAndNoneSaysNothing)
{
    // Reaching the mark is enough, as 70 against 70 shows. A mark of 0 means that none is set, so
    // even 100 % gives an empty line.
    const struct
    {
        int percent, passMark;
        const char* line;
    } cases[] = {
        {82, 70, "Passed: 82 % with a pass mark of 70 %."},
        {70, 70, "Passed: 70 % with a pass mark of 70 %."},
        {69, 70, "Not passed: 69 % with a pass mark of 70 %."},
        {64, 70, "Not passed: 64 % with a pass mark of 70 %."},
        {0, 100, "Not passed: 0 % with a pass mark of 100 %."},
        {100, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PassText(c.percent, c.passMark), c.line);
    }
}

TEST(PassMark, ReadsAWholePercentFromZeroToAHundred)
{
    // An empty optional means refused, which differs from a mark of 0 that was read. A leading
    // space is accepted; a fraction, a word, an empty text and numbers outside 0 to 100 are not.
    const struct
    {
        const char* typed;
        std::optional<int> read;
    } cases[] = {{"0", 0},   {"70", 70},   {"100", 100}, {" 55", 55},    {"101", {}},
                 {"-1", {}}, {"70.5", {}}, {"", {}},     {"seventy", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPassMark(c.typed), c.read) << '"' << c.typed << '"';
    }
}

} // namespace
