#pragma once

#include "core/ExamState.h"
#include "core/FileBytes.h"
#include "core/LoadResult.h"
#include "core/ModuleReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keys run from 1 to this.
constexpr int MaxKey = 100000;

// A module file opened and read as far as its first line, or why it could not be: CannotOpen,
// also for anything that is no regular file (never opened), or FileTooLarge past MaxModuleBytes
// (never read). The rest is read as a load needs it.
struct ModuleFile
{
    LoadResult result;
    std::string path;
    FileReader file;
};

ModuleFile OpenModuleFile(const std::string& path);

// Unique random keys from 1 to MaxKey, one per question and, drawn independently, one per
// answer line, for records in file order, as a load with `seed` draws them.
struct ModuleKeys
{
    std::vector<std::int32_t> questions;
    std::vector<std::int32_t> answers;
};

ModuleKeys DrawModuleKeys(const ModuleContents& contents, std::uint64_t seed);
ModuleKeys DrawModuleKeys(const ModuleViews& views, std::uint64_t seed);

// Reads module bytes, orders the questions, and separately all answer lines, by ascending random
// key and, on success only, replaces the state's ExamName, the header's fields (PassMark,
// SuggestedTimeLimit, ModuleEncoding), QuestionTable, AnswerTable, the ModuleTexts they view,
// QuestionCount, AnswerLineCount and LoadSeed. The keys are drawn with `seed`, or with a seed from
// the clock when none is given. ExamLoaded and the windows are the caller's, and so is releasing
// the module before (ReleaseModule): until the new one has been read whole, a load keeps the old
// one.
LoadResult LoadModuleBytes(std::string_view bytes, ExamState& state,
                           std::optional<std::uint64_t> seed = std::nullopt);

// LoadModuleBytes on an opened module file, read as the load goes and no further than it needs.
// A load that succeeds takes the file's bytes into the state: the rows view them.
LoadResult LoadModuleFile(ModuleFile& module, ExamState& state,
                          std::optional<std::uint64_t> seed = std::nullopt);

// OpenModuleFile, then LoadModuleFile.
LoadResult LoadModuleFile(const std::string& path, ExamState& state,
                          std::optional<std::uint64_t> seed = std::nullopt);
