/*
 * Finds what would keep a document from being stored as a module and collects it as a list of
 * problems instead of stopping at the first. CheckDocument runs the module-wide checks, then
 * CheckQuestion on the questions in order; DescribeProblem turns a result into a line for the
 * user. Texts go through TextProblem, which learns from a Place what tags would be misread there
 * and yields at most one problem for a text. The checks change nothing in the document and keep no
 * state between calls.
 */
#include "editor/ModuleChecks.h"

#include "core/CodePage.h"
#include "core/ModuleLines.h"
#include "core/ModuleReader.h"
#include "tools/StoredCharacters.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view LineTags[] = {"~Q", "~M", "~E", "~W", "~A", "~C"};
constexpr std::string_view AdditionTags[] = {"~K", "~X", "~D"};

// Where a text stands, and so which tags it may not hold.
enum class Place
{
    OwnLine,       // an answer, the exam name, the comment: tags there are text
    QuestionField, // between the tags of a question line
    BeforeQuestion // topic, explanation text, description: between "!!" and "~Q"
};

// Why a text cannot be stored as typed; empty when it can. `what` names it ("answer 2").
std::string TextProblem(std::string_view text, const std::string& what, Place place, bool utf8)
{
    // Tested for every place, because a typed "~BR" would come back from the module as a line
    // break.
    if (text.find("~BR") != std::string_view::npos) {
        return what + " holds \"~BR\", which a module reads as a line break";
    }
    // A topic may hold neither "~Q" nor "~K". The question text may hold "~K", since the additions
    // end where "~Q" begins, and an answer may hold both.
    if (place != Place::OwnLine) {
        std::vector<std::string_view> tags(std::begin(LineTags), std::end(LineTags));
        if (place == Place::BeforeQuestion) {
            tags.insert(tags.end(), std::begin(AdditionTags), std::end(AdditionTags));
        }
        for (const std::string_view tag : tags) {
            if (text.find(tag) != std::string_view::npos) {
                return what + " holds \"" + std::string(tag) +
                       "\", one of the tags that divide a question line";
            }
        }
    }
    // Bytes from 0x80 up miss the ASCII test whether char is signed or not, and so get decoded, as
    // do control characters and 0x7F. `at` moves on by whole characters, so decoding starts at a
    // character's first byte.
    for (std::size_t at = 0; at < text.size();) {
        // Printable ASCII, most of any text, is stored in every module.
        if (text[at] >= ' ' && text[at] < '\x7F') {
            ++at;
            continue;
        }
        const std::optional<Utf8Char> one = Utf8CharAt(text, at);
        if (!one) {
            return what + " holds bytes that are not UTF-8 text";
        }
        const std::string_view character = text.substr(at, one->length);
        at += one->length;
        // A line break is a control character too, but it is written as "~BR" and so must not
        // reach the test below.
        if (one->codePoint == '\n') {
            continue;
        }
        const StorageFault fault = StoreCharacter(one->codePoint).fault;
        // A control character is refused in both encodings. The other faults count only for a
        // module that is not UTF-8, which is why their message advises a change of encoding.
        if (fault == StorageFault::ControlCharacter || (fault != StorageFault::None && !utf8)) {
            std::string message = DescribeCharacter(character, one->codePoint) + " in " + what +
                                  std::string(StorageFaultText(fault));
            if (fault != StorageFault::ControlCharacter) {
                message += ": make it a UTF-8 module to keep it";
            }
            return message;
        }
    }
    return {};
}

// Why a wrong answer's line would read as something else; empty when it would not.
std::string_view MisreadWrongAnswer(std::string_view text)
{
    // A wrong answer's line is its bare text, so its first characters decide how the line reads. A
    // correct answer needs no such test: its line begins with "+", so "!!x" is written as "+!!x".
    if (text.starts_with("+")) {
        return "begins with \"+\", which marks a correct answer";
    }
    if (text.starts_with("!!")) {
        return "begins with \"!!\", which starts a question";
    }
    if (text.starts_with("/**")) {
        return "begins with \"/**\", which ends a module";
    }
    return {};
}

// The characters a text takes on its line once stored: a line break is CR LF, and a UTF-8
// module counts bytes.
std::size_t StoredLength(std::string_view text, bool utf8)
{
    // For "é" and a line break, a UTF-8 module counts 2 + 2 = 4 and any other 1 + 2 = 3. A byte
    // that does not decode counts as one, so the loop still moves on.
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(text, at);
        const std::size_t bytes = one ? one->length : 1;
        length += text[at] == '\n' ? 2 : (utf8 ? bytes : 1);
        at += bytes;
    }
    return length;
}

// The position of "~C", the last tag, on the question's stored line.
std::size_t LastTagPosition(const EditedQuestion& q, bool utf8)
{
    // Empty additions are left off the line, while the five fields keep their tags even when
    // empty. With the text "Why?", the mode "1" and nothing else, the line is
    // "!!~QWhy?~M1~E~W~A~C": 2 + 6 + 3 + 2 + 2 + 2 = 17 characters stand before "~C", so its
    // position, counted from 1, is 18.
    std::size_t length = 2; // "!!"
    for (const std::string* addition : {&q.topic, &q.explanationText, &q.exhibitDescription}) {
        if (!addition->empty()) {
            length += 2 + StoredLength(*addition, utf8);
        }
    }
    for (const std::string* field : {&q.text, &q.mode, &q.exhibit, &q.explanation, &q.author}) {
        length += 2 + StoredLength(*field, utf8);
    }
    return length + 1;
}

} // namespace

// Problems come in a fixed order: the answers as a group, the text fields, the single answers,
// then the length. One cause may show up twice: a question without answers gets both "fewer than 2
// answers (0)" and "no correct answer". An empty result means that no check failed.
std::vector<Problem> CheckQuestion(const EditedQuestion& q, int number, bool utf8)
{
    std::vector<Problem> problems;
    const auto add = [&](CheckedField field, std::string message, int answer = -1) {
        problems.push_back({number, field, answer, std::move(message)});
    };
    const auto answers = static_cast<int>(q.answers.size());
    if (answers < 2) {
        add(CheckedField::Answers, "fewer than 2 answers (" + std::to_string(answers) + ")");
    }
    if (answers > AnswerSlots) {
        add(CheckedField::Answers, "more than " + std::to_string(AnswerSlots) + " answers (" +
                                       std::to_string(answers) + ")");
    }
    const auto correct = std::count_if(q.answers.begin(), q.answers.end(),
                                       [](const EditedAnswer& answer) { return answer.correct; });
    if (correct == 0) {
        add(CheckedField::Answers, "no correct answer");
    } else if (correct > 1 && !TakesSeveralAnswers(q)) {
        add(CheckedField::Answers,
            std::to_string(correct) + " answers are correct in a one-answer question");
    }
    // The rows refer to texts inside `q`, so they must not outlive this call. Their order is the
    // order in which the problems are listed.
    const struct
    {
        const std::string& text;
        CheckedField field;
        const char* what;
        Place place;
    } fields[] = {
        {q.text, CheckedField::Text, "the question text", Place::QuestionField},
        {q.exhibit, CheckedField::Exhibit, "the exhibit", Place::QuestionField},
        {q.exhibitDescription, CheckedField::ExhibitDescription, "the exhibit description",
         Place::BeforeQuestion},
        {q.explanationText, CheckedField::ExplanationText, "the explanation text",
         Place::BeforeQuestion},
        {q.explanation, CheckedField::Explanation, "the explanation address", Place::QuestionField},
        {q.topic, CheckedField::Topic, "the topic", Place::BeforeQuestion},
        {q.author, CheckedField::Author, "the author", Place::QuestionField},
        {q.comment, CheckedField::Comment, "the comment", Place::OwnLine},
    };
    for (const auto& field : fields) {
        std::string problem = TextProblem(field.text, field.what, field.place, utf8);
        if (!problem.empty()) {
            add(field.field, std::move(problem));
        }
    }
    // The problem carries the index from 0, the message counts from 1: a fault in the second
    // answer has answer = 1 and speaks of "answer 2".
    for (int i = 0; i < answers; ++i) {
        const EditedAnswer& answer = q.answers[static_cast<std::size_t>(i)];
        const std::string what = "answer " + std::to_string(i + 1);
        std::string problem = answer.text.empty()
                                  ? what + " has no text"
                                  : TextProblem(answer.text, what, Place::OwnLine, utf8);
        // Runs only when the text has no other problem, so an answer gets at most one entry from
        // this loop.
        if (problem.empty() && !answer.correct) {
            const std::string_view misread = MisreadWrongAnswer(answer.text);
            if (!misread.empty()) {
                problem = what + " " + std::string(misread);
            }
        }
        if (!problem.empty()) {
            add(CheckedField::Answers, std::move(problem), i);
        }
    }
    // A tag exactly at the limit still passes. Neither the comment nor the answers count, as they
    // come after "~C".
    if (LastTagPosition(q, utf8) > static_cast<std::size_t>(MaxTagPosition)) {
        add(CheckedField::Text, "the question is too long: a module needs the tags of a question "
                                "within its first " +
                                    std::to_string(MaxTagPosition) + " characters");
    }
    return problems;
}

std::vector<Problem> CheckModule(const ModuleFields& fields, std::size_t questions,
                                 std::size_t answerLines)
{
    std::vector<Problem> problems;
    std::string name = TextProblem(fields.examName, "the exam name", Place::OwnLine, fields.utf8);
    // TextProblem lets line breaks through because question texts may hold them. The exam name
    // goes into the header without being turned into "~BR", so a break would cut the header line
    // in two.
    if (name.empty() && fields.examName.find('\n') != std::string::npos) {
        name = "the exam name holds a line break";
    }
    if (!name.empty()) {
        problems.push_back({0, CheckedField::ExamName, -1, std::move(name)});
    }
    // 0 passes and stands for no pass mark, as the header is then written without "~P". The time
    // limit below treats 0 the same way, with "~L".
    if (fields.passMark < 0 || fields.passMark > 100) {
        problems.push_back(
            {0, CheckedField::PassMark, -1, "the pass mark is a whole percent from 1 to 100"});
    }
    if (fields.timeLimit < 0 || fields.timeLimit > MaxSuggestedTimeLimit) {
        problems.push_back({0, CheckedField::TimeLimit, -1,
                            "the time limit is a number of minutes from 1 to " +
                                std::to_string(MaxSuggestedTimeLimit)});
    }
    // Filed under the first question past the limit, so DescribeProblem puts that question's
    // number before the message.
    if (questions > static_cast<std::size_t>(MaxQuestions)) {
        problems.push_back(
            {MaxQuestions + 1, CheckedField::Module, -1,
             "a module holds at most " + std::to_string(MaxQuestions) + " questions"});
    }
    if (answerLines > static_cast<std::size_t>(MaxAnswerLines)) {
        problems.push_back({0, CheckedField::Module, -1,
                            "a module holds at most " + std::to_string(MaxAnswerLines) +
                                " answers, this one " + std::to_string(answerLines)});
    }
    return problems;
}

std::vector<Problem> CheckDocument(const ModuleDocument& document)
{
    std::vector<Problem> problems =
        CheckModule(document.fields, document.questions.size(), AnswerLineCount(document));
    // Questions are numbered from 1, because 0 marks a problem of the module itself.
    for (std::size_t i = 0; i < document.questions.size(); ++i) {
        const std::vector<Problem> found = CheckQuestion(
            document.questions[i].question, static_cast<int>(i + 1), document.fields.utf8);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

std::string DescribeProblem(const Problem& problem)
{
    if (problem.question == 0) {
        return problem.message;
    }
    return "question " + std::to_string(problem.question) + ": " + problem.message;
}
