#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Text is kept as the module's 8-bit code page bytes (windows-1252); windows convert it for
// display only. Paths (AppFolder, BrowserPath, ModulePath, ModuleFolder) are the file system's
// own bytes instead, so that any folder name works.

// One question line of a module. Every cell is text, as the module holds it.
struct QuestionRow
{
    std::string number;      // sequence number of the question line in the file: "1", "2", ...
    std::string text;        // ~Q
    std::string mode;        // ~M, the answer-mode flag
    std::string exhibit;     // ~E, picture file name relative to ModuleFolder
    std::string explanation; // ~W, address of the explanation page
    std::string author;      // ~A
    std::string comment;     // ~C
};

// One answer line of a module.
struct AnswerRow
{
    std::string question; // number of the question line it follows; "0" before the first one
    std::string text;     // without the leading "+" of a correct answer
    std::string correct;  // "1" or "0"
};

// A question takes part in the exam with at most this many answers.
constexpr int AnswerSlots = 16;

// One question's truth values, one per answer slot.
using AnswerSlotRow = std::array<bool, AnswerSlots>;

// The one set of values all windows share. Plain fields, read and written directly.
struct ExamState
{
    // Fixed at startup.
    std::string AppFolder; // no trailing "/"
    std::string AidValue = "0";
    std::string SiteUrl; // no trailing "/"
    std::string SponsorInfoUrl;
    std::string SignUpUrl;
    float ScaleY = 1.0f;
    std::string BrowserPath;

    // The loaded module.
    std::string ModulePath;
    std::string ModuleFolder; // ends with "/"
    std::string ExamName;
    std::vector<QuestionRow> QuestionTable;
    std::vector<AnswerRow> AnswerTable;
    std::int16_t QuestionCount = 0;
    std::int32_t AnswerLineCount = 0;
    std::uint8_t ExamLoaded = 0;

    // The exam being taken.
    std::int16_t CurrentQuestion = 0;
    std::int16_t CurrentAnswerCount = 0;
    std::vector<AnswerSlotRow> CorrectMatrix;
    std::vector<AnswerSlotRow> SelectionMatrix;
    std::vector<std::int16_t> ResultByQuestion;
    std::string ScoreSummaryText;
    std::vector<bool> SavedSelections{false};

    // The answer of the last message window: 1 OK, 6 Yes, 7 No.
    std::int16_t MessageResult = 0;
};

// Re-creates both answer matrices with `questions` rows, every slot false.
void CreateAnswerMatrices(ExamState& state, int questions);
