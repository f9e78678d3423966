#pragma once

#include "core/ExamState.h"
#include "core/TopicScore.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A topic of a module and its number of questions.
struct TopicCount
{
    std::string_view topic;
    int questions = 0;
};

// The topics of `table` by name, each with its questions; empty when no question has a topic.
// When only some have one, the others count as the topic "".
std::vector<TopicCount> CountTopics(std::span<const QuestionRow> table);

// The rows of `table` that make an exam of `count` questions of the `ticked` topics, in table
// order, which is the load's shuffle. With `spread`, each ticked topic has its share of `count`
// by the largest-remainder rule, and at least one question while `count` allows; without, the
// ticked topics' first rows. Fewer rows when the ticked topics hold fewer questions.
std::vector<std::size_t> DrawAcrossTopics(std::span<const QuestionRow> table,
                                          std::span<const std::string_view> ticked, int count,
                                          bool spread);

// The score of each topic of the questions `asked`, with their verdicts of ResultByQuestion,
// weakest first: the lowest percent, then the most questions, then by name. Empty when none of
// them has a topic.
std::vector<TopicScore> ScoreTopics(std::span<const QuestionRow> asked,
                                    const std::vector<std::int16_t>& resultByQuestion);
// The same of the exam chosen in state: the first QuestionCount rows of QuestionTable.
std::vector<TopicScore> ScoreExamTopics(const ExamState& state);

// One attempt's score of one topic, as the history keeps it.
struct TopicAttempt
{
    std::int64_t startedMs = 0;
    TopicScore score;
};

// A topic over the attempts of an exam.
struct TopicTrend
{
    std::string topic;
    int attempts = 0;
    int questions = 0;
    int correct = 0;
    int percent = 0;      // of every answer over the attempts
    int firstPercent = 0; // of the earliest attempt
    int lastPercent = 0;  // of the latest
};

// Each topic of `attempts` (in any order) over time, weakest first as ScoreTopics orders them;
// none when no attempt had a topic.
std::vector<TopicTrend> TopicTrends(std::span<const TopicAttempt> attempts);
