#pragma once

#include "core/ExamState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Limits of the format: keys run from 1 to 100000 and the question count is 16-bit.
constexpr int MaxQuestions = 32767;
constexpr int MaxAnswerLines = 100000;
constexpr int MaxKey = 100000;

// One number per kind of failure; shown to the user as "Error Number".
enum class LoadFailure
{
    None = 0,
    CannotOpen = 1,
    EmptyFile = 2,
    UndecodableCharacter = 3,
    TagsOutOfOrder = 4,
    TooManyQuestions = 5,
    TagBeyondLimit = 6,
    TooManyAnswerLines = 7,
    TooManyAnswers = 8,
    NoQuestionLine = 9,
    NoAnswerLine = 10
};

enum class LoadOutcome
{
    Loaded,
    Corrupt, // the header does not begin with "**"
    Failed
};

struct LoadResult
{
    LoadOutcome outcome = LoadOutcome::Failed;
    LoadFailure failure = LoadFailure::None;
    std::string description; // what is wrong and on which line, for a module author
};

// A module as read, in file order, before any shuffle.
struct ModuleContents
{
    std::string examName;
    std::vector<QuestionRow> questions; // number "1", "2", ... in file order
    std::vector<AnswerRow> answers;
};

// Reads module file bytes. On success `contents` holds the records in file order.
LoadResult ReadModule(std::string_view bytes, ModuleContents& contents);

// Unique random keys from 1 to MaxKey, one per question and, drawn independently, one per
// answer line, for records in file order, as a load with `seed` draws them.
struct ModuleKeys
{
    std::vector<std::int32_t> questions;
    std::vector<std::int32_t> answers;
};

ModuleKeys DrawModuleKeys(const ModuleContents& contents, std::uint64_t seed);

// Reads the module file at `path`, orders its questions, and separately all its answer lines,
// by ascending random key and, on success only, replaces the state's ExamName, QuestionTable,
// AnswerTable, QuestionCount and AnswerLineCount. The keys are drawn with `seed`, or with a seed
// from the clock when none is given. ExamLoaded and the windows are the caller's.
LoadResult LoadModuleFile(const std::string& path, ExamState& state,
                          std::optional<std::uint64_t> seed = std::nullopt);

// The same for bytes already in memory.
LoadResult LoadModuleBytes(std::string_view bytes, ExamState& state,
                           std::optional<std::uint64_t> seed = std::nullopt);
