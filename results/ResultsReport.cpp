#include "results/ResultsReport.h"

#include "core/LargePages.h"
#include "core/TextRules.h"
#include "core/WebAddresses.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view PageStart =
    "<html><head><title>Proctora Gold Analysis</title></head><body><table border='0' "
    "bgcolor='white' width='100%'><tr><td colspan='2' align='center'><a href='";
constexpr std::string_view LogoStart = "'><img align = 'center' border='0' src='";
constexpr std::string_view LogoEnd = "' width='263' height='70'></a><br></td></tr></table>";
constexpr std::string_view HeadingStart =
    "<hr><table border='0' bgcolor='white' width='100%'><tr><td rowspan=2 width='70%'><h2><font "
    "face='Verdana' color='#3A6EA5'>Proctora <font face='Verdana' color='gold'>Gold <font "
    "face='Verdana' color='#3A6EA5'>- Results Analysis</i><br><font face='Verdana' "
    "color='#3A6EA5'>";
constexpr std::string_view HeadingEnd = "</h2></td><td>";
constexpr std::string_view MemberStart =
    "<h4><font face='Verdana' color='blue'>To continue with this analysis you must be a<br>member "
    "of the ";
constexpr std::string_view ProductWord = "Proctora";
constexpr std::string_view SignUpStart =
    " web-site</td></tr><tr><td><h4><font face='Verdana' color='blue'><br>Sign-up is FREE, so if "
    "you are not already a member please<br><b><a href='";
constexpr std::string_view SignUpEnd =
    "/mailinglist.htm'><font face='Verdana' color='blue'>click here</a></b> to join ";
constexpr std::string_view MemberEnd = "</h4></td></tr></table>";
constexpr std::string_view ScoreStart = "<hr><table bgcolor='white' border='0' "
                                        "width='100%'><tr><td><h4><font face='Verdana' "
                                        "color='#3A6EA5'>";
constexpr std::string_view ScoreEnd =
    "<p>Correctly answered questions are shown in blue. Incorrectly anwered quetions are "
    "displayed in red.<br>Click 'Analysis' for each question to view the correct answers and "
    "explanations...</p></h4></td></tr></table><br>";
constexpr std::string_view PageEnd = "</body></html>";

constexpr std::string_view FormStart = "<table><tr><td valign='top'><form method='POST'";
constexpr std::string_view ActionStart = " action='";
constexpr std::string_view ActionEnd = "'";
constexpr std::string_view SubmitCorrect =
    " target='_blank'><input type='submit' value='Analysis' style='cursor:hand'></td><td><font "
    "face='Verdana' color='blue'> ";
constexpr std::string_view SubmitWrong =
    " target='_blank'><input type='submit' value='Analysis' style='cursor:hand'></td><td><font "
    "face='Verdana' color='red'> ";
constexpr std::string_view QuestionEnd = "</font></td></tr></table>";
constexpr std::string_view FormEnd = "</form>";

constexpr std::string_view HiddenAid = "<Input Type='Hidden' Name='aid' Value='";
constexpr std::string_view HiddenAnswer = "<Input Type='Hidden' Name='AnswerText";
constexpr std::string_view HiddenChoice = "<Input Type='Hidden' Name='Choice";
constexpr std::string_view HiddenValue = "' Value='";
constexpr std::string_view HiddenEnd = "'>";

// A table cell that reads as exactly this whole number in the 16-bit range, as the lookups of
// answers and question rows compare it.
std::optional<std::int16_t> ExactNumber(std::string_view cell)
{
    const std::optional<double> value = ReadNumber(cell);
    if (!value || *value != RoundHalfEven(*value) ||
        *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

// A question's number converted to a 16-bit whole number (rounded, halves to even). A cell
// that cannot be converted gives no number, and so no answers.
std::optional<std::int16_t> ConvertedNumber(std::string_view cell)
{
    const std::optional<double> value = ReadNumber(cell);
    if (!value) {
        return std::nullopt;
    }
    const double rounded = RoundHalfEven(*value);
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

// The question rows of the exam, never more than the table holds.
std::size_t ExamRowCount(const ExamState& state)
{
    return std::min<std::size_t>(std::max<int>(state.QuestionCount, 0), state.QuestionTable.size());
}

std::size_t AnswerRowCount(const ExamState& state)
{
    return std::min<std::size_t>(std::max<std::int32_t>(state.AnswerLineCount, 0),
                                 state.AnswerTable.size());
}

// The choices recorded for question row `row`, or none when the matrix has no such row.
const AnswerSlotRow* SelectionsOf(const ExamState& state, std::optional<std::size_t> row)
{
    if (!row || *row >= state.SelectionMatrix.size()) {
        return nullptr;
    }
    return &state.SelectionMatrix[*row];
}

// The text's runs without a special character are appended whole: most text has none.
void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            continue;
        }
        out.append(text.substr(plain, i - plain));
        out.append(entity);
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

// The 17th and later answers of a question have no slot in the selection matrix. They still get
// a choice field, "False", so that every "AnswerText" n has its "Choice" n for the site to read.
void AppendHiddenFields(std::string& out, const ExamState& state,
                        std::span<const std::size_t> answerRows, const AnswerSlotRow* selections)
{
    out += HiddenAid;
    out += state.AidValue;
    out += HiddenEnd;
    for (std::size_t n = 1; n <= answerRows.size(); ++n) {
        out += HiddenAnswer;
        out += std::to_string(n);
        out += HiddenValue;
        AppendHtmlEscaped(out, state.AnswerTable[answerRows[n - 1]].text);
        out += HiddenEnd;
    }
    for (std::size_t n = 1; n <= answerRows.size(); ++n) {
        const bool chosen = selections != nullptr && n <= AnswerSlots && (*selections)[n - 1];
        out += HiddenChoice;
        out += std::to_string(n);
        out += HiddenValue;
        out += chosen ? "True" : "False";
        out += HiddenEnd;
    }
}

// "file://" and the logo's absolute path, its bytes percent-encoded wherever a URL needs it;
// the result holds no character that is special in HTML.
std::string LogoUrl(const std::string& appFolder)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : appFolder + "/PRGLogo.gif") {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 0x0F];
        }
    }
    return url;
}

} // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    AppendHtmlEscaped(escaped, text);
    return escaped;
}

std::string BuildHiddenFields(const ExamState& state, std::int16_t number)
{
    std::optional<std::size_t> questionRow;
    const std::size_t questions = ExamRowCount(state);
    for (std::size_t r = 0; r < questions && !questionRow; ++r) {
        if (ExactNumber(state.QuestionTable[r].number) == number) {
            questionRow = r;
        }
    }
    std::vector<std::size_t> answerRows;
    const std::size_t answers = AnswerRowCount(state);
    for (std::size_t a = 0; a < answers; ++a) {
        if (ExactNumber(state.AnswerTable[a].question) == number) {
            answerRows.push_back(a);
        }
    }
    std::string fields;
    AppendHiddenFields(fields, state, answerRows, SelectionsOf(state, questionRow));
    return fields;
}

namespace {

// The answer table's rows grouped by the question number they read as, each group in table
// order: one counting pass instead of a scan of all answers for every question. The question
// page's AnswerIndex matches the number's text exactly instead.
class AnswerRowsByNumber
{
public:
    explicit AnswerRowsByNumber(const ExamState& state)
    {
        const std::size_t answers = AnswerRowCount(state);
        std::vector<std::optional<std::int16_t>> numbers(answers);
        for (std::size_t a = 0; a < answers; ++a) {
            numbers[a] = ExactNumber(state.AnswerTable[a].question);
            if (numbers[a]) {
                lowest_ = std::min(lowest_, *numbers[a]);
                highest_ = std::max(highest_, *numbers[a]);
            }
        }
        if (lowest_ > highest_) {
            return;
        }
        // A group for each number from the lowest to the highest that occurs, no more: a small
        // exam gets a small table.
        const std::size_t groups = Group(highest_) + 1;
        start_.assign(groups + 1, 0);
        for (const std::optional<std::int16_t>& number : numbers) {
            if (number) {
                ++start_[Group(*number) + 1];
            }
        }
        for (std::size_t g = 1; g <= groups; ++g) {
            start_[g] += start_[g - 1];
        }
        rows_.resize(start_[groups]);
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t a = 0; a < answers; ++a) {
            if (numbers[a]) {
                rows_[next[Group(*numbers[a])]++] = a;
            }
        }
    }

    std::span<const std::size_t> rowsOf(std::int16_t number) const
    {
        if (number < lowest_ || number > highest_) {
            return {};
        }
        const std::size_t g = Group(number);
        return std::span<const std::size_t>(rows_).subspan(start_[g], start_[g + 1] - start_[g]);
    }

private:
    std::size_t Group(std::int16_t number) const
    {
        return static_cast<std::size_t>(number - lowest_);
    }

    std::int16_t lowest_ = std::numeric_limits<std::int16_t>::max();
    std::int16_t highest_ = std::numeric_limits<std::int16_t>::min();
    std::vector<std::size_t> start_; // first entry of each number's group in rows_
    std::vector<std::size_t> rows_;
};

// Appends to the page being built, so that a large exam's forms are not copied once more. The
// page's room is reserved for all of it, and `tail` more, before the first form is written.
void AppendQuestionRows(std::string& rows, const ExamState& state, std::size_t tail = 0)
{
    // One pass over each table instead of a scan of all answers for every question.
    const std::size_t questions = ExamRowCount(state);
    std::unordered_map<std::int16_t, std::size_t> firstRowOf;
    for (std::size_t r = 0; r < questions; ++r) {
        if (const auto number = ExactNumber(state.QuestionTable[r].number)) {
            firstRowOf.try_emplace(*number, r);
        }
    }
    const AnswerRowsByNumber answerRowsOf(state);

    // Each form's answers and question row, looked up once.
    struct Form
    {
        std::span<const std::size_t> answerRows;
        std::optional<std::size_t> questionRow;
    };
    std::vector<Form> forms(questions);
    // Room for the whole text up front: a large page is not copied again and again as it grows.
    std::size_t size = rows.size();
    for (std::size_t i = 0; i < questions; ++i) {
        const QuestionRow& question = state.QuestionTable[i];
        if (const auto number = ConvertedNumber(question.number)) {
            forms[i].answerRows = answerRowsOf.rowsOf(*number);
            if (const auto found = firstRowOf.find(*number); found != firstRowOf.end()) {
                forms[i].questionRow = found->second;
            }
        }
        size += FormStart.size() + ActionStart.size() + ActionEnd.size() + SubmitWrong.size() +
                QuestionEnd.size() + FormEnd.size() + HiddenAid.size() + state.AidValue.size() +
                HiddenEnd.size() + question.explanation.size() + question.text.size();
        for (const std::size_t a : forms[i].answerRows) {
            size += HiddenAnswer.size() + HiddenChoice.size() + 2 * HiddenValue.size() +
                    2 * HiddenEnd.size() + 2 * 5 /* number */ + 5 /* False */ +
                    state.AnswerTable[a].text.size();
        }
    }
    rows.reserve(size + tail);
    // Fresh room of a large page is mapped at once rather than a fault per page as it fills.
    PrepareLargeBuffer(rows.data() + rows.size(), rows.capacity() - rows.size());

    for (std::size_t i = 0; i < questions; ++i) {
        const QuestionRow& question = state.QuestionTable[i];
        const bool correct = i < state.ResultByQuestion.size() && state.ResultByQuestion[i] == 1;
        rows += FormStart;
        // Any other scheme (javascript:, file:) would run or open something from the page.
        if (IsWebAddress(question.explanation)) {
            rows += ActionStart;
            AppendHtmlEscaped(rows, question.explanation);
            rows += ActionEnd;
        }
        rows += correct ? SubmitCorrect : SubmitWrong;
        AppendHtmlEscaped(rows, question.text);
        rows += QuestionEnd;
        AppendHiddenFields(rows, state, forms[i].answerRows,
                           SelectionsOf(state, forms[i].questionRow));
        rows += FormEnd;
    }
}

} // namespace

std::string BuildQuestionRows(const ExamState& state)
{
    std::string rows;
    AppendQuestionRows(rows, state);
    return rows;
}

std::string BuildResultsReport(const ExamState& state)
{
    std::string page;
    page += PageStart;
    page += state.SiteUrl;
    page += LogoStart;
    page += LogoUrl(state.AppFolder);
    page += LogoEnd;
    page += HeadingStart;
    AppendHtmlEscaped(page, state.ExamName);
    page += HeadingEnd;
    page += MemberStart;
    page += ProductWord;
    page += SignUpStart;
    page += state.SiteUrl;
    page += SignUpEnd;
    page += ProductWord;
    page += MemberEnd;
    page += ScoreStart;
    page += state.ScoreSummaryText;
    page += ScoreEnd;
    AppendQuestionRows(page, state, PageEnd.size());
    page += PageEnd;
    return page;
}
