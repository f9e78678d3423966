#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The score of an ended exam, as the score card and the results report state it.
struct ExamScore
{
    int correct = 0;         // K: questions whose last marking was correct
    int chosen = 0;          // N: questions chosen
    int percent = 0;         // P: K / N in percent, a half to the even neighbour
    std::string text;        // "Out of N questions chosen, you have correctly answered K"
    std::string percentText; // "To the nearest percent, you have scored P%"
};

// Counts the verdicts of ResultByQuestion; questionCount is the number of questions chosen.
ExamScore ScoreExam(const std::vector<std::int16_t>& resultByQuestion, int questionCount);

// A typed pass mark: a whole percent from 0 (none) to 100, read as any number the program reads;
// nothing for other text.
std::optional<int> ReadPassMark(std::string_view text);

// The line that tells a percent against a pass mark, in words and numbers: the mark itself
// passes. Empty for a pass mark of 0.
std::string PassText(int percent, int passMark);
