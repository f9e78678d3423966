#pragma once

#include <cstdint>
#include <string>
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
