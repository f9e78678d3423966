/*
 * Turns the bytes of a module into an editable document and back, keeping the original bytes of
 * whatever was not edited. ReadModuleDocument takes the decoded fields from the loader, then walks
 * the raw lines to cut the same bytes into header, lines before the questions, questions and
 * closing. Each question read keeps a source: its bytes and a copy of its fields as read.
 * DocumentModuleBytes compares the present values with those copies, reuses the bytes where they
 * agree and encodes new lines where they differ, so the copies must stay untouched while the
 * document is edited.
 */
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
    // Drops a CR only when an LF follows it; a lone CR stays in the text.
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

// Leaves the answers empty: the loader lists them apart from the questions, and ReadModuleDocument
// adds them.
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
    // Cuts at each "~" followed by a capital letter, looking from start + 1 so that a field's own
    // tag does not end it. In "**~P70~Zabc~NDemo" the fields are "~P70", which is dropped, and
    // "~Zabc", which runs to the end and is kept.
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

// The header as plain text, written from the module's fields.
std::string HeaderLine(const ModuleDocument& document)
{
    // Decoded by the encoding as read, not the one to be saved, because these bytes are still in
    // the old one. A line that does not decode becomes empty text, and then no old fields are
    // kept.
    const std::string_view read =
        std::string_view(document.header).substr(0, document.header.find('\r'));
    const std::string plain = ModuleTextToUtf8(
        DecodeLine(read).value_or(std::string()),
        document.fieldsAsRead.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    const ModuleFields& fields = document.fields;
    std::string header = "**" + KeptHeaderFields(plain);
    // A new UTF-8 module named Demo with a pass mark of 70 and no time limit gets
    // "**~P70~UUTF-8~NDemo". The fields must come before "~N", since KeptHeaderFields looks no
    // further than that tag.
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

// The plain lines of a question written from its fields.
std::vector<std::string> QuestionLines(const EditedQuestion& q)
{
    std::string line = "!!";
    // An addition without text leaves out its tag as well, unlike the fields from "~Q" on, whose
    // tags are written even when empty.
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
    std::vector<std::string> lines{std::move(line)};
    // The answers follow in order, a line for each: a correct "Yes" becomes "+Yes", a wrong one
    // stays "Yes".
    for (const EditedAnswer& answer : q.answers) {
        lines.push_back((answer.correct ? "+" : "") + TaggedText(answer.text));
    }
    return lines;
}

// A part of the module begins on a line of its own, also after a last line that had no end.
void StartLine(std::string& module)
{
    if (!module.empty() && module.back() != '\n' && module.back() != '\r') {
        module += "\r\n";
    }
}

// Encodes plain lines onto the module; why one cannot be, with `where` before it.
std::string EncodeLines(const std::vector<std::string>& lines, TextEncoding encoding,
                        const std::string& where, std::string& module)
{
    StartLine(module);
    for (const std::string& line : lines) {
        const ConversionResult encoded = EncodeTextLine(line, 0, encoding);
        if (!encoded.error.empty()) {
            // The lines before the failing one are already on the module, so a caller must not use
            // it after an error.
            return where + ": " + encoded.error;
        }
        module += encoded.bytes;
        module += "\r\n";
    }
    return {};
}

// The scrambled start of a line: enough to tell its kind.
std::string LineStart(std::string_view raw)
{
    return DecodeLine(raw.substr(0, 3)).value_or(std::string());
}

} // namespace

bool TakesSeveralAnswers(const EditedQuestion& question)
{
    return IsMultipleAnswer(question.mode);
}

void SetSeveralAnswers(EditedQuestion& question, bool several)
{
    // The mode is rewritten only when the kind changes. A mode spelled in another way thus
    // survives, and the question still equals its copy as read and keeps its bytes.
    if (several != TakesSeveralAnswers(question)) {
        question.mode = several ? "1" : "0";
    }
}

DocumentRead ReadModuleDocument(const std::string& bytes)
{
    const ModuleRead read = ReadModule(bytes);
    if (read.result.outcome == LoadOutcome::Corrupt) {
        return {"it is no module: its first line does not begin with \"**\"", {}};
    }
    if (read.result.outcome != LoadOutcome::Loaded) {
        return {read.result.description, {}};
    }
    const ModuleContents& contents = read.contents;
    const TextEncoding encoding = contents.header.encoding;

    DocumentRead result;
    ModuleDocument& document = result.document;
    document.fields = {EditedText(contents.examName, encoding), contents.header.passMark,
                       contents.header.timeLimit, encoding == TextEncoding::Utf8};
    // This copy later tells whether the header may be written back as it was.
    document.fieldsAsRead = document.fields;
    document.closing.clear();
    document.questions.reserve(contents.questions.size());

    // Each part's bytes run from the start of its first line to the start of the next part.
    const std::string_view all(bytes);
    const std::vector<std::string_view> lines = SplitModuleLines(all);
    // The lines are views into `all`, so the distance between the pointers is the offset in the
    // file. An index past the last line gives the end of the bytes.
    const auto startOf = [&](std::size_t line) {
        return line < lines.size() ? static_cast<std::size_t>(lines[line].data() - all.data())
                                   : all.size();
    };
    std::size_t answer = 0;
    std::size_t questionStart = 0; // 0 while no question is open
    const auto closeQuestion = [&](std::size_t end) {
        // 0 can mean "none open" because the header takes the start of the file and no question
        // begins there.
        if (questionStart == 0) {
            return;
        }
        const std::size_t index = document.questions.size();
        // Pairs the "!!" lines with the loader's rows by order, so the loader must have made one
        // row for each of them.
        EditedQuestion question = QuestionOf(contents.questions[index], encoding);
        const std::string_view number = contents.questions[index].number;
        // `answer` goes once through the whole list and is never set back, which works because a
        // question's answers stand together and in question order.
        while (answer < contents.answers.size() && contents.answers[answer].question == number) {
            const AnswerRow& row = contents.answers[answer++];
            question.answers.push_back({EditedText(row.text, encoding), row.correct == "1"});
        }
        // The source copies the question before it is moved into the document below; the other way
        // round it would keep an emptied one.
        auto source = std::make_shared<QuestionSource>(
            QuestionSource{question, std::string(all.substr(questionStart, end - questionStart))});
        document.questions.push_back({std::move(question), std::move(source)});
        questionStart = 0;
    };
    // Answers above the first question belong to none.
    while (answer < contents.answers.size() && contents.answers[answer].question == "0") {
        // Left in place, such an answer would match no question and hold the cursor there, so that
        // the questions after it would get no answers.
        ++answer;
    }
    document.header = std::string(all.substr(0, startOf(1)));
    // Without a question or a closing, this stays past the last line, and beforeQuestions takes
    // everything after the header.
    std::size_t firstQuestion = lines.size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string start = LineStart(lines[i]);
        if (start.starts_with("/**")) {
            closeQuestion(startOf(i));
            document.closing = std::string(all.substr(startOf(i)));
            // Matters when no question came first: the closing then ends the part before the
            // questions. Otherwise the smaller index of the first question stays.
            firstQuestion = std::min(firstQuestion, i);
            break;
        }
        if (start.starts_with("!!")) {
            closeQuestion(startOf(i));
            questionStart = startOf(i);
            firstQuestion = std::min(firstQuestion, i);
        }
    }
    closeQuestion(all.size());
    document.beforeQuestions =
        std::string(all.substr(startOf(1), startOf(firstQuestion) - startOf(1)));
    return result;
}

ConversionResult DocumentModuleBytes(const ModuleDocument& document)
{
    // Once the encoding changes, no question's old bytes can be reused, edited or not.
    const bool sameEncoding = document.fields.utf8 == document.fieldsAsRead.utf8;
    const TextEncoding encoding =
        document.fields.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::string module;
    std::size_t size =
        document.header.size() + document.beforeQuestions.size() + document.closing.size();
    for (const DocumentQuestion& entry : document.questions) {
        // A question without a source counts as 256 bytes, a rough guess that affects only how
        // much is reserved.
        size += entry.source ? entry.source->bytes.size() : 256;
    }
    module.reserve(std::min(size, MaxModuleBytes));

    std::string error;
    // Comparing the fields covers the encoding too, so a switch to or from UTF-8 also writes a new
    // header.
    if (!document.header.empty() && document.fields == document.fieldsAsRead) {
        module += document.header;
    } else {
        error = EncodeLines({HeaderLine(document)}, encoding, "the header", module);
    }
    module += document.beforeQuestions;
    for (std::size_t i = 0; i < document.questions.size() && error.empty(); ++i) {
        const DocumentQuestion& entry = document.questions[i];
        // Comparing values rather than noting edits means that a question changed and then undone
        // goes back to its original bytes.
        if (sameEncoding && entry.source && entry.source->asRead == entry.question) {
            // The bytes may come from a last line without an end, so a question placed after it
            // needs the break added first.
            StartLine(module);
            module += entry.source->bytes;
        } else {
            error = EncodeLines(QuestionLines(entry.question), encoding,
                                "question " + std::to_string(i + 1), module);
        }
        if (module.size() > MaxModuleBytes) {
            error = "question " + std::to_string(i + 1) + ": the module grows past " +
                    std::to_string(MaxModuleBytes) + " bytes, the largest the program loads";
        }
    }
    // A failure returns the reason with no bytes, so a half-built module never leaves this
    // function.
    if (!error.empty()) {
        return {std::move(error), {}};
    }
    if (!document.closing.empty()) {
        StartLine(module);
        module += document.closing;
    }
    return {{}, std::move(module)};
}

std::size_t AnswerLineCount(const ModuleDocument& document)
{
    std::size_t count = 0;
    for (const DocumentQuestion& entry : document.questions) {
        count += entry.question.answers.size();
    }
    return count;
}
