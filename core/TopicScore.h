#pragma once

#include <string>
#include <string_view>

// One topic's share of a marked exam: its questions, how many were answered correctly, and that
// in percent, a half to the even neighbour.
struct TopicScore
{
    std::string topic; // as the module holds it; empty for the questions without one
    int questions = 0;
    int correct = 0;
    int percent = 0;
};

// What a window or the report shows for the questions of a module with topics that have none.
constexpr std::string_view NoTopicName = "(no topic)";
