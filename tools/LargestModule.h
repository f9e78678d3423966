#pragma once

#include <optional>
#include <string>

// Deterministic exam modules of any size the format allows, with text of realistic length, for
// benchmarks and for tests that need a large module.

// The largest module the format allows: 32767 questions and 100000 answer lines.
constexpr int LargestModuleQuestions = 32767;
constexpr int LargestModuleAnswerLines = 100000;

// Module file bytes (scrambled, CR LF line ends, closed by an end line) of an exam with
// `questions` questions and `answerLines` answer lines, spread as evenly as possible; every
// question gets at least two and at most sixteen, and nullopt stands for sizes that cannot give
// each that many. The same sizes always give the same bytes.
std::optional<std::string> GenerateModule(int questions, int answerLines);

// GenerateModule(LargestModuleQuestions, LargestModuleAnswerLines).
std::string LargestModule();
