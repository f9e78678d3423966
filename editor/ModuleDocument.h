#pragma once

#include "core/ModuleLines.h"
#include "tools/ModuleText.h"

#include <memory>
#include <string>
#include <vector>

// A module as the editor holds it: texts in UTF-8 with "\n" for a line break, whatever the
// module's encoding. An unchanged module is written back byte for byte: every part keeps the
// bytes it was read from, and is encoded from its fields only once they differ from those read,
// so that saving a large module encodes only what changed.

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

// A question as read, with its bytes in the file: the question line and its answer lines, each
// with its line end.
struct QuestionSource
{
    EditedQuestion asRead;
    std::string bytes;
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

    // What was read and what the editor does not change, as the file holds it: the header line
    // with the fields it gave, answer lines above the first question, the end line and whatever
    // follows it.
    std::string header;
    ModuleFields fieldsAsRead;
    std::string beforeQuestions;
    std::string closing = EncodeLine("/**").value_or(std::string()) + "\r\n";
};

// The module's bytes as a document, or why they cannot be edited: the loader's own description
// of a module it refuses.
struct DocumentRead
{
    std::string error;
    ModuleDocument document;
};

DocumentRead ReadModuleDocument(const std::string& bytes);

// The module file's bytes: the parts read and unchanged as they were, the others made by the
// module tool's encoder. Refused ("question 3: ...") when the module would grow past the largest
// the program loads.
ConversionResult DocumentModuleBytes(const ModuleDocument& document);

// The number of answer lines of all questions.
std::size_t AnswerLineCount(const ModuleDocument& document);
