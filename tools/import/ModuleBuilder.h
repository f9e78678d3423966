#pragma once

#include "tools/import/BankQuestion.h"

#include <string>
#include <string_view>
#include <vector>

// Where a question stood and why it was left out, or what was left out of it.
struct ImportRemark
{
    std::string position;
    std::string text;
};

// A picture to write beside the module, under the name the module uses for it.
struct ModulePicture
{
    std::string name;
    std::string bytes;
    std::string position; // of the first question that shows it
};

// A module made of a question bank.
struct ModuleBuild
{
    std::string failure;                 // set when no module can be made at all
    std::string module;                  // the .prx bytes; empty when no question was imported
    std::vector<ModulePicture> pictures; // to write beside the module
    int imported = 0;
    std::vector<ImportRemark> skipped; // in input order
    std::vector<ImportRemark> notes;   // in input order
};

// Makes a module named `examName` (UTF-8) of the questions of `reading` that a module can hold;
// every other question is skipped with the reason, never changed to fit.
ModuleBuild BuildModule(const BankReading& reading, std::string_view examName);

// Whether `name` is a picture file the engine shows as an exhibit (by its extension).
bool IsPictureFileName(std::string_view name);
