#include "editor/ModuleDocument.h"

#include "core/CodePage.h"
#include "core/ModuleLines.h"
#include "core/ModuleReader.h"
#include "core/TextRules.h"

#include <span>
#include <string_view>

namespace {

// A module text as the editor holds it: UTF-8, each CR LF the loader made of "~BR" a "\n".
std::string EditedText(std::string_view text, TextEncoding encoding)
{
    const std::string utf8 = ModuleTextToUtf8(text, encoding);
    std::string edited;
    edited.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue;
        }
        edited += utf8[i];
    }
    return edited;
}

// The reverse: each line break as "~BR".
std::string TaggedText(std::string_view text)
{
    std::string tagged;
    tagged.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            tagged += "~BR";
        } else {
            tagged += c;
        }
    }
    return tagged;
}

EditedQuestion QuestionOf(const QuestionRow& row, TextEncoding encoding)
{
    EditedQuestion question;
    question.text = EditedText(row.text, encoding);
    question.mode = EditedText(row.mode, encoding);
    question.exhibit = EditedText(row.exhibit, encoding);
    question.exhibitDescription = EditedText(row.exhibitDescription, encoding);
    question.explanationText = EditedText(row.explanationText, encoding);
    question.explanation = EditedText(row.explanation, encoding);
    question.topic = EditedText(row.topic, encoding);
    question.author = EditedText(row.author, encoding);
    question.comment = EditedText(row.comment, encoding);
    return question;
}

std::vector<std::string_view> SplitPlainLines(std::string_view plain, bool& finalLineEnd)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < plain.size()) {
        const std::size_t end = plain.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(plain.substr(start));
            finalLineEnd = false;
            return lines;
        }
        lines.push_back(plain.substr(start, end - start));
        start = end + 1;
    }
    finalLineEnd = true;
    return lines;
}

// The header's fields before "~N" but the pass mark, time limit and encoding, which the editor
// writes itself.
std::string KeptHeaderFields(std::string_view header)
{
    if (!header.starts_with("**")) {
        return {};
    }
    const std::size_t name = header.find("~N");
    if (name == std::string_view::npos) {
        return {};
    }
    const std::string_view fields = header.substr(2, name - 2);
    std::string kept;
    std::size_t start = 0;
    while (start < fields.size()) {
        std::size_t next = start + 1;
        while (next + 1 < fields.size() &&
               !(fields[next] == '~' && fields[next + 1] >= 'A' && fields[next + 1] <= 'Z')) {
            ++next;
        }
        if (next + 1 >= fields.size()) {
            next = fields.size();
        }
        const std::string_view field = fields.substr(start, next - start);
        if (!field.starts_with("~P") && !field.starts_with("~L") && !field.starts_with("~U")) {
            kept += field;
        }
        start = next;
    }
    return kept;
}

std::string HeaderLine(const ModuleDocument& document)
{
    if (!document.header.empty() && document.fields == document.fieldsAsRead) {
        return document.header;
    }
    const ModuleFields& fields = document.fields;
    std::string header = "**" + KeptHeaderFields(document.header);
    if (fields.passMark != 0) {
        header += "~P" + std::to_string(fields.passMark);
    }
    if (fields.timeLimit != 0) {
        header += "~L" + std::to_string(fields.timeLimit);
    }
    if (fields.utf8) {
        header += "~UUTF-8";
    }
    return header + "~N" + fields.examName;
}

void AppendQuestionLines(const DocumentQuestion& entry, std::vector<std::string>& lines)
{
    if (entry.source && entry.source->asRead == entry.question) {
        lines.insert(lines.end(), entry.source->lines.begin(), entry.source->lines.end());
        return;
    }
    const EditedQuestion& q = entry.question;
    std::string line = "!!";
    const auto addition = [&line](std::string_view tag, const std::string& value) {
        if (!value.empty()) {
            line += tag;
            line += TaggedText(value);
        }
    };
    addition("~K", q.topic);
    addition("~X", q.explanationText);
    addition("~D", q.exhibitDescription);
    line += "~Q" + TaggedText(q.text) + "~M" + TaggedText(q.mode) + "~E" + TaggedText(q.exhibit) +
            "~W" + TaggedText(q.explanation) + "~A" + TaggedText(q.author) + "~C" +
            TaggedText(q.comment);
    lines.push_back(std::move(line));
    for (const EditedAnswer& answer : q.answers) {
        lines.push_back((answer.correct ? "+" : "") + TaggedText(answer.text));
    }
}

} // namespace

bool TakesSeveralAnswers(const EditedQuestion& question)
{
    return IsMultipleAnswer(question.mode);
}

void SetSeveralAnswers(EditedQuestion& question, bool several)
{
    if (several != TakesSeveralAnswers(question)) {
        question.mode = several ? "1" : "0";
    }
}

DocumentRead ReadModuleDocument(std::string bytes)
{
    const ModuleRead read = ReadModule(bytes);
    if (read.result.outcome == LoadOutcome::Corrupt) {
        return {"it is no module: its first line does not begin with \"**\"", {}};
    }
    if (read.result.outcome != LoadOutcome::Loaded) {
        return {read.result.description, {}};
    }
    WholeBytes whole{std::span<char>(bytes)};
    const ConversionResult plain = ModuleToPlain(whole);
    if (!plain.error.empty()) {
        return {plain.error, {}};
    }
    const ModuleContents& contents = read.contents;
    const TextEncoding encoding = contents.header.encoding;

    DocumentRead result;
    ModuleDocument& document = result.document;
    document.fields = {EditedText(contents.examName, encoding), contents.header.passMark,
                       contents.header.timeLimit, encoding == TextEncoding::Utf8};
    document.fieldsAsRead = document.fields;
    document.closingLines.clear();

    const std::vector<std::string_view> lines = SplitPlainLines(plain.bytes, document.finalLineEnd);
    document.header = std::string(lines.empty() ? std::string_view() : lines[0]);
    document.questions.reserve(contents.questions.size());
    std::size_t answer = 0;
    std::vector<std::string> questionLines;
    const auto closeQuestion = [&] {
        if (questionLines.empty()) {
            return;
        }
        const std::size_t index = document.questions.size();
        EditedQuestion question = QuestionOf(contents.questions[index], encoding);
        const std::string_view number = contents.questions[index].number;
        while (answer < contents.answers.size() && contents.answers[answer].question == number) {
            const AnswerRow& row = contents.answers[answer++];
            question.answers.push_back({EditedText(row.text, encoding), row.correct == "1"});
        }
        auto source = std::make_shared<QuestionSource>(question, std::move(questionLines));
        document.questions.push_back({std::move(question), std::move(source)});
        questionLines.clear();
    };
    // Answers above the first question belong to none.
    while (answer < contents.answers.size() && contents.answers[answer].question == "0") {
        ++answer;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("/**")) {
            closeQuestion();
            document.closingLines.assign(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                         lines.end());
            return result;
        }
        if (line.starts_with("!!")) {
            closeQuestion();
            questionLines.emplace_back(line);
        } else if (questionLines.empty() && document.questions.empty()) {
            document.linesBeforeQuestions.emplace_back(line);
        } else {
            questionLines.emplace_back(line);
        }
    }
    closeQuestion();
    return result;
}

std::string DocumentPlainText(const ModuleDocument& document)
{
    std::vector<std::string> lines;
    lines.reserve(document.questions.size() * 5 + 2);
    lines.push_back(HeaderLine(document));
    lines.insert(lines.end(), document.linesBeforeQuestions.begin(),
                 document.linesBeforeQuestions.end());
    for (const DocumentQuestion& entry : document.questions) {
        AppendQuestionLines(entry, lines);
    }
    lines.insert(lines.end(), document.closingLines.begin(), document.closingLines.end());
    std::size_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 1;
    }
    std::string plain;
    plain.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        plain += lines[i];
        if (i + 1 < lines.size() || document.finalLineEnd) {
            plain += '\n';
        }
    }
    return plain;
}

ConversionResult DocumentModuleBytes(const ModuleDocument& document)
{
    return PlainToModule(DocumentPlainText(document), document.fields.utf8);
}

std::size_t AnswerLineCount(const ModuleDocument& document)
{
    std::size_t count = 0;
    for (const DocumentQuestion& entry : document.questions) {
        count += entry.question.answers.size();
    }
    return count;
}
