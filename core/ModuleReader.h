#pragma once

#include "core/ExamState.h"
#include "core/LoadResult.h"

#include <string>
#include <string_view>
#include <vector>

// Limits of the format: every record needs a key from 1 to 100000 and the question count is
// 16-bit.
constexpr int MaxQuestions = 32767;
constexpr int MaxAnswerLines = 100000;

// A module as read, in file order, before any shuffle.
struct ModuleContents
{
    std::string examName;
    std::vector<QuestionRow> questions; // number "1", "2", ... in file order
    std::vector<AnswerRow> answers;
};

// A module read from its bytes, or why it could not be; contents are empty unless Loaded.
struct ModuleRead
{
    LoadResult result;
    ModuleContents contents;
};

// Reads module file bytes by every rule of the format, from the header to the end line.
ModuleRead ReadModule(std::string_view bytes);
