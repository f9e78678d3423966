#include "tools/import/ModuleBuilder.h"

#include "core/CodePage.h"
#include "core/ExamState.h"
#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "tools/AtomicFile.h"
#include "tools/StoredCharacters.h"
#include "tools/import/AsciiText.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr std::string_view FieldTags[] = {"~Q", "~M", "~E", "~W", "~A", "~C"};
// The pictures the engine shows as exhibits: by the extension of their names, and the bytes each
// kind of file starts with.
struct PictureKind
{
    std::string_view extension;
    std::string_view name;
    std::string_view start;
};

constexpr PictureKind PictureKinds[] = {
    {".bmp", "BMP", "BM"},
    {".gif", "GIF", "GIF8"},
    {".jpeg", "JPEG", "\xFF\xD8\xFF"},
    {".jpg", "JPEG", "\xFF\xD8\xFF"},
    {".png", "PNG", "\x89PNG\r\n\x1A\n"},
};

// The kind of a picture file name; nullptr when it names none.
const PictureKind* KindOf(std::string_view name)
{
    const std::string lower = LowerCase(name);
    for (const PictureKind& kind : PictureKinds) {
        if (lower.size() > kind.extension.size() && lower.ends_with(kind.extension)) {
            return &kind;
        }
    }
    return nullptr;
}

std::string WithLineBreakTags(std::string_view text)
{
    std::string tagged;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            tagged += "~BR";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            tagged += text[i];
        }
    }
    return tagged;
}

// A text as a module stores it ("~BR" for a line break), or why it cannot be.
struct StoredText
{
    std::string bytes;
    std::string refusal;
};

// Where a text stands on its line, and so which tags it may not hold.
enum class TextPlace
{
    OwnLine,       // the exam name, an answer, the comment: every tag is text there
    QuestionField, // a field between the tags of a question line
    BeforeQuestion // topic, explanation or description, between "!!" and "~Q"
};

constexpr std::string_view AdditionTags[] = {"~K", "~X", "~D"};

// `where` names the text in a refusal ("answer 3").
StoredText StoreText(std::string_view utf8, const std::string& where, TextPlace place,
                     TextEncoding encoding)
{
    if (utf8.find("~BR") != std::string_view::npos) {
        return {{}, where + " holds \"~BR\", which a module reads as a line break"};
    }
    std::vector<std::string_view> tags;
    if (place != TextPlace::OwnLine) {
        tags.assign(std::begin(FieldTags), std::end(FieldTags));
    }
    if (place == TextPlace::BeforeQuestion) {
        tags.insert(tags.end(), std::begin(AdditionTags), std::end(AdditionTags));
    }
    for (const std::string_view tag : tags) {
        if (utf8.find(tag) != std::string_view::npos) {
            return {{},
                    where + " holds \"" + std::string(tag) +
                        "\", one of the tags that divide a question line"};
        }
    }
    const std::string tagged = WithLineBreakTags(utf8);
    StoredText stored;
    for (std::size_t at = 0; at < tagged.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(tagged, at);
        if (!one) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(tagged[at]));
            return {{}, where + " holds the byte " + byte + ", which is not UTF-8 text"};
        }
        const std::string_view character = std::string_view(tagged).substr(at, one->length);
        const StoredCharacter code = StoreCharacter(one->codePoint);
        const bool fits =
            code.fault == StorageFault::None ||
            (encoding == TextEncoding::Utf8 && code.fault != StorageFault::ControlCharacter);
        if (!fits) {
            return {{},
                    DescribeCharacter(character, one->codePoint) + " in " + where +
                        std::string(StorageFaultText(code.fault))};
        }
        if (encoding == TextEncoding::Utf8) {
            stored.bytes += character;
        } else {
            stored.bytes += static_cast<char>(code.byte);
        }
        at += one->length;
    }
    return stored;
}

// Whether a text holds a character that a windows-1252 module cannot store and a UTF-8 one can.
bool NeedsUtf8(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(utf8, at);
        if (!one) {
            return false; // refused where the text is stored
        }
        const StorageFault fault = StoreCharacter(one->codePoint).fault;
        if (fault == StorageFault::NotInCodePage || fault == StorageFault::NotStorable) {
            return true;
        }
        at += one->length;
    }
    return false;
}

// A bank whose texts windows-1252 cannot hold becomes a UTF-8 module.
TextEncoding EncodingFor(const BankReading& reading, std::string_view examName)
{
    if (NeedsUtf8(examName)) {
        return TextEncoding::Utf8;
    }
    for (const BankEntry& entry : reading.entries) {
        if (!entry.question) {
            continue;
        }
        const BankQuestion& q = *entry.question;
        bool needs = NeedsUtf8(q.text) || NeedsUtf8(q.title) || NeedsUtf8(q.topic) ||
                     NeedsUtf8(q.explanation) || (q.picture && NeedsUtf8(q.picture->name));
        for (const BankAnswer& answer : q.answers) {
            needs = needs || NeedsUtf8(answer.text);
        }
        if (needs) {
            return TextEncoding::Utf8;
        }
    }
    return TextEncoding::Windows1252;
}

// Why a wrong answer's line would read as something else.
std::string MisreadWrongAnswer(std::string_view line)
{
    if (line.starts_with("+")) {
        return "begins with \"+\", which marks a correct answer";
    }
    if (line.starts_with("!!")) {
        return "begins with \"!!\", which starts a question";
    }
    if (line.starts_with("/**")) {
        return "begins with \"/**\", which ends a module";
    }
    return {};
}

// Why `name` cannot be a file beside the module; empty when it can.
std::string PictureNameProblem(std::string_view name)
{
    const bool unsafe = name.empty() || name.starts_with('.') ||
                        name.find_first_of("/\\") != std::string_view::npos ||
                        std::any_of(name.begin(), name.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (unsafe) {
        return "the picture name \"" + std::string(name) + "\" cannot be a file beside the module";
    }
    if (!IsPictureFileName(name)) {
        return "\"" + std::string(name) + "\" is not a picture file (.png, .gif, .jpg, .bmp)";
    }
    return {};
}

// Why `picture` is not what its name says; empty when its first bytes are those of its kind.
std::string PictureKindProblem(const BankPicture& picture)
{
    const PictureKind* kind = KindOf(picture.name);
    if (kind == nullptr || picture.bytes.starts_with(kind->start)) {
        return {};
    }
    return "the picture \"" + picture.name + "\" is no " + std::string(kind->name) +
           " picture: its first bytes are not those of one";
}

// The names of the pictures written so far. Different pictures that share a name get numbered
// names; letter case does not tell names apart, so the module also works where it is ignored.
// A picture met again under another case of its name is shown under the name it was written as.
class PictureNames
{
public:
    // The name under which `picture` is written.
    std::string NameFor(const BankPicture& picture) const
    {
        const std::size_t dot = picture.name.rfind('.');
        const std::string stem = picture.name.substr(0, dot);
        const std::string extension = picture.name.substr(dot);
        std::string name = picture.name;
        for (int n = 2;; ++n) {
            const auto taken = written_.find(LowerCase(name));
            if (taken == written_.end()) {
                return name;
            }
            if (taken->second.bytes == picture.bytes) {
                return taken->second.name;
            }
            name = stem + "-" + std::to_string(n) + extension;
        }
    }
    // Records `picture` under `name`; true when it is new and must be written.
    bool Add(const std::string& name, const BankPicture& picture)
    {
        return written_.emplace(LowerCase(name), BankPicture{name, picture.bytes}).second;
    }

private:
    std::map<std::string, BankPicture> written_; // by the name in lower case
};

struct ModuleTotals
{
    int questions = 0;
    int answerLines = 0;
};

// The module lines of one question, or why it cannot be stored, and what was left out of it.
struct QuestionLines
{
    std::vector<std::string> lines;
    std::string refusal;
    std::vector<std::string> notes{};
};

QuestionLines StoreQuestion(const BankQuestion& question, const std::string& exhibit,
                            const ModuleTotals& totals, TextEncoding encoding)
{
    const auto answers = static_cast<int>(question.answers.size() + question.answersNotKept);
    if (answers < 2) {
        return {{}, "fewer than 2 answers (" + std::to_string(answers) + ")"};
    }
    if (answers > AnswerSlots) {
        return {{},
                "more than " + std::to_string(AnswerSlots) + " answers (" +
                    std::to_string(answers) + ")"};
    }
    const auto correct = std::count_if(question.answers.begin(), question.answers.end(),
                                       [](const BankAnswer& answer) { return answer.correct; });
    if (correct == 0) {
        return {{}, "no correct answer"};
    }
    if (!question.multipleAnswer && correct > 1) {
        return {{}, std::to_string(correct) + " answers are correct in a single-answer question"};
    }
    if (totals.questions >= MaxQuestions) {
        return {{},
                "the module is full: it holds at most " + std::to_string(MaxQuestions) +
                    " questions"};
    }
    if (totals.answerLines + answers > MaxAnswerLines) {
        return {{},
                "the module is full: it holds at most " + std::to_string(MaxAnswerLines) +
                    " answers"};
    }

    const StoredText text =
        StoreText(question.text, "the question text", TextPlace::QuestionField, encoding);
    const StoredText picture =
        StoreText(exhibit, "the picture name", TextPlace::QuestionField, encoding);
    const StoredText title = StoreText(question.title, "the title", TextPlace::OwnLine, encoding);
    for (const StoredText* stored : {&text, &picture, &title}) {
        if (!stored->refusal.empty()) {
            return {{}, stored->refusal, {}};
        }
    }
    QuestionLines stored;
    // What the bank adds to the question is left out, with a note, rather than the question.
    const auto addition = [&](std::string_view tag, const std::string& value, const char* what) {
        if (value.empty()) {
            return std::string();
        }
        const StoredText kept = StoreText(value, what, TextPlace::BeforeQuestion, encoding);
        if (!kept.refusal.empty()) {
            stored.notes.push_back(std::string(what) + " was left out: " + kept.refusal);
            return std::string();
        }
        return std::string(tag) + kept.bytes;
    };
    const std::string topic = addition("~K", question.topic, "the topic");
    std::string explanation = addition("~X", question.explanation, "the explanation");
    const std::string afterAdditions = "~Q" + text.bytes + "~M" +
                                       (question.multipleAnswer ? "1" : "0") + "~E" +
                                       picture.bytes + "~W~A";
    const auto tooLong = [&] {
        return static_cast<int>(2 + topic.size() + explanation.size() + afterAdditions.size()) + 1 >
               MaxTagPosition;
    };
    if (tooLong() && !explanation.empty()) {
        explanation.clear();
        stored.notes.push_back("the explanation was left out: with it the tags of the question "
                               "would stand beyond character " +
                               std::to_string(MaxTagPosition));
    }
    if (tooLong()) {
        return {{},
                "the question text is too long: a module needs the tags of a question "
                "within its first " +
                    std::to_string(MaxTagPosition) + " characters",
                {}};
    }
    stored.lines.push_back("!!" + topic + explanation + afterAdditions + "~C" + title.bytes);
    for (int i = 0; i < answers; ++i) {
        const BankAnswer& answer = question.answers[static_cast<std::size_t>(i)];
        const std::string where = "answer " + std::to_string(i + 1);
        const StoredText answerText = StoreText(answer.text, where, TextPlace::OwnLine, encoding);
        if (!answerText.refusal.empty()) {
            return {{}, answerText.refusal, {}};
        }
        const std::string misread = answer.correct ? "" : MisreadWrongAnswer(answerText.bytes);
        if (!misread.empty()) {
            return {{}, where + " " + misread, {}};
        }
        stored.lines.push_back((answer.correct ? "+" : "") + answerText.bytes);
    }
    return stored;
}

std::string EncodeLines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        // Every line was checked character by character on its way in.
        bytes += EncodeLine(line).value_or("");
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

bool IsPictureFileName(std::string_view name)
{
    return KindOf(name) != nullptr;
}

ModuleBuild BuildModule(const BankReading& reading, std::string_view examName)
{
    ModuleBuild build;
    if (!reading.failure.empty()) {
        build.failure = reading.failure;
        return build;
    }
    const TextEncoding encoding = EncodingFor(reading, examName);
    const StoredText name = StoreText(examName, "the exam name", TextPlace::OwnLine, encoding);
    if (!name.refusal.empty()) {
        build.failure = name.refusal + "; give another with --name";
        return build;
    }
    std::vector<std::string> lines = {(encoding == TextEncoding::Utf8 ? "**~UUTF-8~N" : "**~N") +
                                      name.bytes};
    PictureNames pictureNames;
    ModuleTotals totals;
    for (const BankEntry& entry : reading.entries) {
        if (!entry.question) {
            build.skipped.push_back({entry.position, entry.skipReason});
            continue;
        }
        const BankQuestion& question = *entry.question;
        std::string exhibit;
        if (question.picture) {
            std::string problem = PictureNameProblem(question.picture->name);
            if (problem.empty()) {
                problem = PictureKindProblem(*question.picture);
            }
            if (problem.empty()) {
                exhibit = pictureNames.NameFor(*question.picture);
                if (exhibit.size() > MaxWritableNameBytes) {
                    problem = "the picture name \"" + exhibit +
                              "\" is too long for a file: at most " +
                              std::to_string(MaxWritableNameBytes) + " bytes";
                }
            }
            if (!problem.empty()) {
                build.skipped.push_back({entry.position, problem});
                continue;
            }
        }
        const QuestionLines stored = StoreQuestion(question, exhibit, totals, encoding);
        if (!stored.refusal.empty()) {
            build.skipped.push_back({entry.position, stored.refusal});
            continue;
        }
        if (question.picture && pictureNames.Add(exhibit, *question.picture)) {
            build.pictures.push_back({exhibit, question.picture->bytes, entry.position});
        }
        lines.insert(lines.end(), stored.lines.begin(), stored.lines.end());
        ++totals.questions;
        totals.answerLines += static_cast<int>(question.answers.size());
        for (const std::string& note : entry.notes) {
            build.notes.push_back({entry.position, note});
        }
        for (const std::string& note : stored.notes) {
            build.notes.push_back({entry.position, note});
        }
    }
    build.imported = totals.questions;
    if (build.imported > 0) {
        lines.push_back("/**");
        build.module = EncodeLines(lines);
    }
    return build;
}
