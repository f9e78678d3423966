#pragma once

#include <string>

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
    NoAnswerLine = 10,
    FileTooLarge = 11,
    BadHeaderField = 12 // a pass mark, time limit or encoding the format does not allow
};

enum class LoadOutcome
{
    Loaded,
    Corrupt, // the header does not begin with "**"
    Failed
};

// How reading or loading a module went.
struct LoadResult
{
    LoadOutcome outcome = LoadOutcome::Failed;
    LoadFailure failure = LoadFailure::None;
    // What is wrong and on which line, for a module author. ASCII apart from a file's path,
    // which is file system bytes (UTF-8).
    std::string description;
};
