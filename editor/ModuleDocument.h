#pragma once

#include "tools/ModuleText.h"

#include <memory>
#include <string>
#include <vector>

// A module as the editor holds it: texts in UTF-8 with "\n" for a line break, whatever the
// module's encoding. An unchanged module is written back byte for byte: every part keeps the
// lines it was read from, and is written from its fields only once they differ from those read.

struct EditedAnswer
{
    std::string text;
    bool correct = false;

    bool operator==(const EditedAnswer&) const = default;
};

struct EditedQuestion
{
    std::string text;
    std::string mode = "0"; // as the module holds it: "0" one answer, "1" several
    std::string exhibit;    // a picture file beside the module
    std::string exhibitDescription;
    std::string explanationText;
    std::string explanation; // the explanation's address
    std::string topic;
    std::string author;
    std::string comment;
    std::vector<EditedAnswer> answers;

    bool operator==(const EditedQuestion&) const = default;
};

// Several answers are chosen (check boxes), by the rule the exam applies to the mode.
bool TakesSeveralAnswers(const EditedQuestion& question);
void SetSeveralAnswers(EditedQuestion& question, bool several);

struct ModuleFields
{
    std::string examName;
    int passMark = 0;  // percent, 0 for none
    int timeLimit = 0; // minutes, 0 for none
    bool utf8 = false; // the module's texts are UTF-8, else windows-1252

    bool operator==(const ModuleFields&) const = default;
};

// A question as read, with its plain-text lines: the question line, then its answer lines.
struct QuestionSource
{
    EditedQuestion asRead;
    std::vector<std::string> lines;
};

struct DocumentQuestion
{
    EditedQuestion question;
    std::shared_ptr<const QuestionSource> source{}; // null for a question made in the editor
};

struct ModuleDocument
{
    ModuleFields fields;
    std::vector<DocumentQuestion> questions;

    // What was read and what the editor does not change: the header line with the fields it
    // gave, answer lines above the first question, the end line and whatever follows it.
    std::string header;
    ModuleFields fieldsAsRead;
    std::vector<std::string> linesBeforeQuestions;
    std::vector<std::string> closingLines{"/**"};
    bool finalLineEnd = true;
};

// The module's bytes as a document, or why they cannot be edited: the loader's own description
// of a module it refuses, or the decoder's of bytes that would not be written back the same.
struct DocumentRead
{
    std::string error;
    ModuleDocument document;
};

DocumentRead ReadModuleDocument(std::string bytes);

// The plain text of the document, as the module tool's decode would give it.
std::string DocumentPlainText(const ModuleDocument& document);

// The module file's bytes, made by the module tool's encoder.
ConversionResult DocumentModuleBytes(const ModuleDocument& document);

// The number of answer lines of all questions.
std::size_t AnswerLineCount(const ModuleDocument& document);
