#pragma once

#include "core/CodePage.h"
#include "core/TopicScore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Text is kept as the module holds it: windows-1252 bytes, or UTF-8 where the module's header says
// so (ModuleEncoding); windows convert it for display only. Paths (AppFolder, BrowserPath,
// ModulePath, ModuleFolder) are the file system's own bytes instead, so that any folder name works.

// One question line of a module. Every cell is text, as the module holds it: a view into the
// module's texts (ModuleTextStore), or, in a table made by hand, into text that outlives it.
struct QuestionRow
{
    std::string_view number;      // sequence number of the question line in the file: "1", ...
    std::string_view text;        // ~Q
    std::string_view mode;        // ~M, the answer-mode flag
    std::string_view exhibit;     // ~E, picture file name relative to ModuleFolder
    std::string_view explanation; // ~W, address of the explanation page
    std::string_view author;      // ~A
    std::string_view comment;     // ~C
    // The fields between "!!" and "~Q", empty when the line has none; a table made by hand may
    // leave them out.
    std::string_view topic{};              // ~K, levels separated by "/"
    std::string_view explanationText{};    // ~X
    std::string_view exhibitDescription{}; // ~D, the exhibit's text alternative
};

// One answer line of a module, viewed as a question line is.
struct AnswerRow
{
    std::string_view question; // number of the question line it follows; "0" before the first
    std::string_view text;     // without the leading "+" of a correct answer
    std::string_view correct;  // "1" or "0"
};

// Every text a loaded module's rows view, in two blocks made once per load: the module file's
// bytes, decoded where they were read, and the question numbers. Rows are views rather than
// strings of their own, so that a load makes no string per record and asks for no memory per
// record either. Never changed once rows view it.
struct ModuleTextStore
{
    std::string decoded; // the file's bytes, each line decoded and its "~BR" replaced
    std::string numbers; // "0", "1", "2", ... written one after another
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
    // The header's fields before "~N"; 0 where the module has none.
    std::int16_t PassMark = 0;           // ~P, percent
    std::int16_t SuggestedTimeLimit = 0; // ~L, minutes
    TextEncoding ModuleEncoding = TextEncoding::Windows1252;
    // What the rows of both tables view. Shared, so that a copy of the state has rows as valid
    // as the original's, and never moving, so that moving the state keeps them valid too.
    std::shared_ptr<const ModuleTextStore> ModuleTexts;
    std::vector<QuestionRow> QuestionTable;
    std::vector<AnswerRow> AnswerTable;
    std::int16_t QuestionCount = 0;
    std::int32_t AnswerLineCount = 0;
    std::uint8_t ExamLoaded = 0;
    // The seed that ordered both tables: loading the same file with it again gives the same
    // orders, which is how an interrupted exam is put back.
    std::uint64_t LoadSeed = 0;

    // The exam being taken.
    // Minutes it may take, 0 for no limit: the options screen's "Time limit:".
    std::int16_t TimeLimit = 0;
    // Percent to pass, 0 for none: the options screen's "Pass mark:".
    std::int16_t ExamPassMark = 0;
    std::int16_t CurrentQuestion = 0;
    std::int16_t CurrentAnswerCount = 0;
    std::vector<AnswerSlotRow> CorrectMatrix;
    std::vector<AnswerSlotRow> SelectionMatrix;
    std::vector<std::int16_t> ResultByQuestion;
    // The choices each verdict of ResultByQuestion was given for: every slot false until the
    // question is marked. Choices changed after that (left with Back) do not count.
    std::vector<AnswerSlotRow> MarkedSelections;
    std::string ScoreSummaryText;
    // The options screen's choices beside the time limit; both off unless chosen.
    // Practice: Next first checks the question on screen, and one got wrong comes back.
    bool PracticeMode = false;
    // Back is off and no earlier question can be gone to.
    bool NoGoingBack = false;
    // One per question: flagged for review.
    std::vector<bool> FlaggedQuestions;
    // One per question of a practice exam: 0 not checked yet, n > 0 right at its n-th check,
    // -n wrong at all n checks so far.
    std::vector<std::int16_t> PracticeTries;
    // Of the marked exam, weakest first; empty when none of its questions has a topic.
    std::vector<TopicScore> TopicScores;
    std::vector<bool> SavedSelections{false};

    // The answer of the last message window: 1 OK, 6 Yes, 7 No.
    std::int16_t MessageResult = 0;
};

// Forgets the loaded module: its name, its tables and the texts they view, their memory given
// back. The Open command does this once it has closed the exam's windows, so that loading the next
// module never holds two at once.
void ReleaseModule(ExamState& state);

// Re-creates both answer matrices with `questions` rows, every slot false.
void CreateAnswerMatrices(ExamState& state, int questions);
