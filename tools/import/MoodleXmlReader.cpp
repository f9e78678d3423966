/*
 * Turns the bytes of a Moodle XML bank into a BankReading: they are searched for NULs, parsed with
 * pugixml, and the questions under <quiz> are then walked in document order. A problem with the
 * bank as a whole sets `failure` and leaves no entries, while a problem within one question
 * becomes an entry with a reason and the walk goes on. ReadQuestion fills a BankQuestion through
 * ReadAnswers and ReadPicture, which return a problem as text, empty for success. Between
 * questions only the running number and the topic of the last category are carried along.
 */
#include "tools/import/MoodleXmlReader.h"

#include "core/TextRules.h"
#include "tools/import/AsciiText.h"
#include "tools/import/BankText.h"
#include "tools/import/ModuleBuilder.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {

// All character data of an element, CDATA sections included.
std::string ElementText(const pugi::xml_node& element)
{
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        // Only direct children count: text split by a CDATA section or a nested element arrives in
        // several nodes and is joined, while text inside a nested element is left out.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

TextFormat FormatOf(const pugi::xml_node& element)
{
    // pugixml gives an empty string for a missing attribute, so an element without a format counts
    // as plain text.
    return std::string_view(element.attribute("format").value()) == "html" ? TextFormat::Html
                                                                           : TextFormat::Plain;
}

// The text of an element with a "format" attribute and a <text> child, as plain text.
std::string FormattedText(const pugi::xml_node& element)
{
    return PlainText(ElementText(element.child("text")), FormatOf(element));
}

// A question's name on one line, for its position.
std::string OneLine(std::string_view name)
{
    std::string line;
    for (const char c : TrimBlanks(name)) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank) {
            // A run of blanks gives one space, since a second is dropped once the line ends with
            // one: "a \n b" becomes "a b".
            line += c;
        } else if (!line.ends_with(' ')) {
            line += ' ';
        }
    }
    return line;
}

// Gives the 6-bit value of a character of the standard base64 alphabet and -1 for any other, '='
// included, which DecodeBase64 takes out before it calls this.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// The bytes of base64 text, white space allowed anywhere; nullopt when it is not base64.
std::optional<std::string> DecodeBase64(std::string_view text)
{
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = Base64Value(c);
        // Once padding has begun no data may follow, so "QQ==QQ==" is refused.
        if (value < 0 || padding > 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            // Four characters hold 24 bits, written from the top byte down; each cast keeps the
            // low 8 bits of its shift. "TWFu" has the values 19, 22, 5 and 46, together 0x4D616E,
            // which is "Man".
            bytes += static_cast<char>(bits >> 16);
            bytes += static_cast<char>(bits >> 8);
            bytes += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    // A last group of 2 or 3 characters carries 1 or 2 bytes; padding only fills that group.
    if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4)) {
        return std::nullopt;
    }
    // Two characters hold 12 bits with 4 to spare, three hold 18 with 2 to spare, and the spare
    // bits are dropped whatever they are. "QQ" gives 0x410, and shifted right by 4 that is 0x41,
    // "A". The group may also come without its padding.
    if (count == 2) {
        bytes += static_cast<char>(bits >> 4);
    } else if (count == 3) {
        bytes += static_cast<char>(bits >> 10);
        bytes += static_cast<char>(bits >> 2);
    }
    return bytes;
}

BankEntry Skipped(const std::string& position, std::string reason)
{
    return {position, std::nullopt, std::move(reason), {}};
}

// Reads the question's answers, and the feedback of each as a line of the explanation, into
// `question`; returns why it cannot, or nothing.
std::string ReadAnswers(const pugi::xml_node& source, bool trueFalse, BankQuestion& question)
{
    std::vector<std::string> feedbackLines;
    for (const pugi::xml_node& answer : source.children("answer")) {
        // Without a number the whole question is given up, not just this answer. Each earlier
        // answer is already in the list, so its size plus 1 is the number of this one.
        const std::optional<double> fraction = ReadNumber(answer.attribute("fraction").value());
        if (!fraction) {
            return "answer " + std::to_string(question.answers.size() + 1) +
                   " has no fraction number";
        }
        std::string text = FormattedText(answer);
        // The two standard answers get one spelling whatever case the bank uses; another text in a
        // "truefalse" question is kept as it is.
        if (trueFalse && (LowerCase(text) == "true" || LowerCase(text) == "false")) {
            text = LowerCase(text) == "true" ? "True" : "False";
        }
        const std::string feedback = FormattedText(answer.child("feedback"));
        if (!TrimBlanks(feedback).empty()) {
            // The feedback line needs the answer's text, so it is built before that text is moved
            // into the list below.
            feedbackLines.push_back(text + ": " + std::string(TrimBlanks(feedback)));
        }
        question.answers.push_back({std::move(text), *fraction > 0});
    }
    // ReadQuestion has put the general feedback into the explanation before this call; storing it
    // afterwards would overwrite these lines.
    AddFeedbackLines(question.explanation, feedbackLines);
    return {};
}

// Takes the first picture of the question text as the question's picture; the files left out
// are named in `notes`. Returns why the picture cannot be read, or nothing.
std::string ReadPicture(const pugi::xml_node& source, BankQuestion& question,
                        std::vector<std::string>& notes)
{
    std::vector<pugi::xml_node> files;
    for (const pugi::xml_node& file : source.child("questiontext").children("file")) {
        files.push_back(file);
    }
    for (const pugi::xml_node& answer : source.children("answer")) {
        for (const pugi::xml_node& file : answer.children("file")) {
            files.push_back(file);
        }
    }
    std::string leftOut;
    for (const pugi::xml_node& file : files) {
        const std::string name = file.attribute("name").value();
        const bool inQuestionText = file.parent().name() == std::string_view("questiontext");
        // The first file of the question text with a picture's name is taken. Later pictures,
        // files of other kinds and the files of answers go to the left-out list.
        if (!question.picture && inQuestionText && IsPictureFileName(name)) {
            // The chosen picture has to decode: a failure here skips the whole question, and no
            // later file is tried in its place.
            if (std::string_view(file.attribute("encoding").value()) != "base64") {
                return "the picture \"" + name + "\" is not base64 encoded";
            }
            const std::optional<std::string> bytes = DecodeBase64(ElementText(file));
            if (!bytes) {
                return "the picture \"" + name + "\" is not valid base64";
            }
            question.picture = BankPicture{name, *bytes};
        } else {
            leftOut += (leftOut.empty() ? "" : ", ") + ("\"" + name + "\"");
        }
    }
    if (!leftOut.empty()) {
        notes.push_back("a module shows one exhibit picture per question; left out: " + leftOut);
    }
    return {};
}

BankEntry ReadQuestion(const pugi::xml_node& source, const std::string& position,
                       const std::string& topic)
{
    const std::string type = source.attribute("type").value();
    const bool trueFalse = type == "truefalse";
    if (type != "multichoice" && !trueFalse) {
        return Skipped(position, type.empty()
                                     ? "a question without a type"
                                     : "\"" + type + "\" questions cannot be stored in a module");
    }
    BankQuestion question;
    question.title = ElementText(source.child("name").child("text"));
    question.text = FormattedText(source.child("questiontext"));
    question.topic = topic;
    question.explanation = TrimBlanks(FormattedText(source.child("generalfeedback")));
    // A missing or empty <single> leaves multipleAnswer at its default, as "true" and "1" do. Any
    // other word skips the question, because the mode would be a guess.
    if (!trueFalse) {
        const std::string single = LowerCase(TrimBlanks(ElementText(source.child("single"))));
        if (single == "false" || single == "0") {
            question.multipleAnswer = true;
        } else if (!single.empty() && single != "true" && single != "1") {
            return Skipped(position, "<single> is \"" + single + "\", neither true nor false");
        }
    }
    const std::string answersProblem = ReadAnswers(source, trueFalse, question);
    if (!answersProblem.empty()) {
        return Skipped(position, answersProblem);
    }
    std::vector<std::string> notes;
    const std::string pictureProblem = ReadPicture(source, question, notes);
    if (!pictureProblem.empty()) {
        return Skipped(position, pictureProblem);
    }
    return {position, std::move(question), {}, std::move(notes)};
}

// "line 3, column 7" of a byte offset.
std::string LineAndColumn(std::string_view bytes, std::ptrdiff_t offset)
{
    // A negative offset is raised to 0, as it would turn into a huge length when made unsigned;
    // substr itself cuts an offset past the end.
    const std::string_view before =
        bytes.substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, offset)));
    const std::size_t lastBreak = before.rfind('\n');
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t column =
        lastBreak == std::string_view::npos ? before.size() + 1 : before.size() - lastBreak;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the bank holds a NUL, which XML allows neither as a byte nor as a character reference
// ("&#0;"); the parser would silently end a name or text there. npos when it holds none.
std::size_t FindNul(std::string_view bytes)
{
    const std::size_t raw = bytes.find('\0');
    // Only the part before the first raw NUL is searched for references, so the earlier of the two
    // is reported. Without a raw NUL this is the whole text.
    const std::string_view before = bytes.substr(0, raw);
    for (std::size_t at = before.find_first_of("&<"); at != std::string_view::npos;
         at = before.find_first_of("&<", at + 1)) {
        if (before[at] == '<') {
            // Character data and comments hold no references.
            const std::string_view rest = before.substr(at);
            const std::string_view close = rest.starts_with("<![CDATA[") ? "]]>"
                                           : rest.starts_with("<!--")    ? "-->"
                                                                         : "";
            // For an ordinary tag `at` stays put and the search resumes one character on, so
            // references in attribute values are still found. An unclosed section or comment ends
            // the loop and leaves only a raw NUL to report.
            at = close.empty() ? at : before.find(close, at);
            if (at == std::string_view::npos) {
                break;
            }
            continue;
        }
        std::size_t digits = at + 1;
        if (digits == before.size() || before[digits] != '#') {
            continue;
        }
        ++digits;
        if (digits < before.size() && (before[digits] == 'x' || before[digits] == 'X')) {
            ++digits;
        }
        // The reference is a NUL when nothing but zeros stands before the semicolon: in "&#x00;"
        // `digits` is 3 and `end` is 5. "&#;" has no digit, so `end` equals `digits` and it is
        // passed over.
        const std::size_t end = before.find_first_not_of('0', digits);
        if (end != std::string_view::npos && end > digits && before[end] == ';') {
            return at;
        }
    }
    return raw;
}

} // namespace

BankReading ReadMoodleXml(std::string_view bytes)
{
    BankReading reading;
    if (const std::size_t nul = FindNul(bytes); nul != std::string_view::npos) {
        reading.failure = LineAndColumn(bytes, static_cast<std::ptrdiff_t>(nul)) +
                          ": a NUL character, which XML does not allow";
        return reading;
    }
    pugi::xml_document document;
    // load_buffer parses a copy, so `bytes` is still unchanged when an error's offset is looked up
    // in it.
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        reading.failure = LineAndColumn(bytes, parsed.offset) + ": " + parsed.description();
        return reading;
    }
    const pugi::xml_node quiz = document.child("quiz");
    if (!quiz) {
        reading.failure = "no <quiz> element, so no Moodle XML question bank";
        return reading;
    }
    int number = 0;
    std::string topic; // of the category question last met
    for (const pugi::xml_node& question : quiz.children("question")) {
        if (std::string_view(question.attribute("type").value()) == "category") {
            // The topic holds for the questions that follow, until the next category replaces it.
            topic = CategoryTopic(ElementText(question.child("category").child("text")));
            continue;
        }
        // Counted before the question is read, so a skipped question keeps its number and the
        // later ones still match their place in the bank.
        ++number;
        const std::string name = OneLine(ElementText(question.child("name").child("text")));
        reading.entries.push_back(ReadQuestion(
            question, "question " + std::to_string(number) + " \"" + name + "\"", topic));
    }
    return reading;
}
