#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A question bank as a reader found it, before the module's own limits are applied. Texts are
// UTF-8 with '\n' for a line break.

struct BankAnswer
{
    std::string text;
    bool correct = false;
};

// A picture that belongs to a question, with the file name the bank gives it.
struct BankPicture
{
    std::string name;
    std::string bytes;
};

struct BankQuestion
{
    std::string text;
    bool multipleAnswer = false;
    std::vector<BankAnswer> answers;
    // Answers read past those a module can hold, counted but not kept: a hostile bank's one
    // question may list hundreds of thousands, and the count is all its refusal needs.
    std::size_t answersNotKept = 0;
    std::string title; // the bank's own name for the question; empty when it has none
    std::string topic; // its category, levels joined by "/"
    // General feedback, then a line "answer text: feedback" for each answer that has some.
    std::string explanation;
    std::optional<BankPicture> picture;
};

// One question of the bank in input order: read, or skipped with the reason.
struct BankEntry
{
    std::string position; // "line 12", or "question 3 \"Routers\"" in XML
    std::optional<BankQuestion> question;
    std::string skipReason;         // set when `question` is empty
    std::vector<std::string> notes; // what was left out of a question that was read
};

struct BankReading
{
    std::vector<BankEntry> entries;
    std::string failure; // set when the input as a whole cannot be read
};
