#pragma once

#include "editor/ModuleDocument.h"

#include <string>
#include <vector>

// What keeps a module from being saved: the rules of the loader and of the module tool's
// encoder, applied to the texts as typed, each problem with its place.

enum class CheckedField
{
    Module, // the module as a whole: its size
    ExamName,
    PassMark,
    TimeLimit,
    Text,
    Answers,
    Exhibit,
    ExhibitDescription,
    ExplanationText,
    Explanation,
    Topic,
    Author,
    Comment
};

struct Problem
{
    int question = 0; // from 1; 0 for the module's own fields
    CheckedField field = CheckedField::Module;
    int answer = -1; // from 0, for a problem of one answer
    std::string message;

    bool operator==(const Problem&) const = default;
};

// The problems of one question, numbered `number`, in a module of that encoding.
std::vector<Problem> CheckQuestion(const EditedQuestion& question, int number, bool utf8);

// The problems of the module's own fields and of its size.
std::vector<Problem> CheckModule(const ModuleFields& fields, std::size_t questions,
                                 std::size_t answerLines);

// Every problem of the document, the module's first, then by question.
std::vector<Problem> CheckDocument(const ModuleDocument& document);

// "question 3: no correct answer", or the message alone for the module's own fields.
std::string DescribeProblem(const Problem& problem);
