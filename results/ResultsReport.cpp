#include "results/ResultsReport.h"

#include "core/CodePage.h"
#include "core/TextRules.h"
#include "core/WebAddresses.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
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

constexpr std::string_view TopicsStart =
    "<table bgcolor='white' border='1' cellpadding='4' cellspacing='0'><caption><h4><font "
    "face='Verdana' color='#3A6EA5'>Score by topic</font></h4></caption><tr><th><font "
    "face='Verdana' color='#3A6EA5'>Topic</font></th><th><font face='Verdana' "
    "color='#3A6EA5'>Questions</font></th><th><font face='Verdana' "
    "color='#3A6EA5'>Correct</font></th><th><font face='Verdana' "
    "color='#3A6EA5'>Percent</font></th></tr>";
constexpr std::string_view TopicCellStart = "<td><font face='Verdana' color='#3A6EA5'>";
constexpr std::string_view NumberCellStart =
    "<td align='right'><font face='Verdana' color='#3A6EA5'>";
constexpr std::string_view CellEnd = "</font></td>";
constexpr std::string_view TopicsEnd = "</table><br>";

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

// The page as it is built: copied into a buffer that is handed to the sink whenever it is full,
// so that a large exam's page is written while the rest is built and is never held whole. The
// page is a million short appends, so an append is a bounds check and a copy, inline. Once the
// sink has refused a piece nothing more is handed over.
class PageWriter
{
public:
    // A UTF-8 module's texts go into the page as ASCII: every other character as a numeric
    // character reference, so that the page needs no charset.
    PageWriter(const ReportSink& sink, std::size_t room,
               TextEncoding encoding = TextEncoding::Windows1252)
        : sink_(sink), buffer_(std::make_unique_for_overwrite<char[]>(room)), end_(buffer_.get()),
          limit_(end_ + room), references_(encoding == TextEncoding::Utf8 ? Tops : 0)
    {
    }

    PageWriter& operator<<(std::string_view text)
    {
        if (text.empty()) {
            return *this; // an empty view may have no data to copy from
        }
        if (text.size() > static_cast<std::size_t>(limit_ - end_)) {
            spill(text);
            return *this;
        }
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        return *this;
    }

    PageWriter& operator<<(std::size_t number)
    {
        std::array<char, std::numeric_limits<std::size_t>::digits10 + 1> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
        return *this << std::string_view(digits.data(), end);
    }

    // The text's runs without a special character are appended whole: most text has none. They
    // are passed over eight bytes at a time, and a word that holds one byte by byte.
    void escaped(std::string_view text)
    {
        std::size_t plain = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            if (i + 8 <= text.size() && !HasSpecial(text.substr(i, 8))) {
                i += 8;
                continue;
            }
            if ((static_cast<unsigned char>(text[i]) & references_) != 0) {
                *this << text.substr(plain, i - plain);
                i += reference(text, i);
                plain = i;
                continue;
            }
            if (const std::string_view entity = EntityOf(text[i]); !entity.empty()) {
                *this << text.substr(plain, i - plain) << entity;
                plain = i + 1;
            }
            ++i;
        }
        *this << text.substr(plain);
    }

    // False once the sink has refused a piece.
    bool ok() const { return ok_; }

    bool finish()
    {
        handOver();
        return ok_;
    }

private:
    static constexpr std::uint64_t Tops = 0x8080808080808080;

    // Writes the reference of the UTF-8 character at `at`, U+FFFD's for a byte that starts none;
    // returns the bytes it took.
    std::size_t reference(std::string_view text, std::size_t at)
    {
        const std::optional<Utf8Char> one = Utf8CharAt(text, at);
        *this << "&#" << static_cast<std::size_t>(one ? one->codePoint : 0xFFFD) << ";";
        return one ? one->length : 1;
    }

    // Whether any of eight bytes is one that becomes an entity or a reference: a byte equal to c
    // is a zero byte of word ^ c...c, and a zero byte is the only one whose "minus one" borrows
    // into its top bit where its own top bit was clear.
    bool HasSpecial(std::string_view eight) const
    {
        constexpr std::uint64_t Ones = 0x0101010101010101;
        std::uint64_t word = 0;
        std::memcpy(&word, eight.data(), sizeof word);
        const auto holds = [word](unsigned char c) {
            const std::uint64_t x = word ^ (Ones * c);
            return ((x - Ones) & ~x & Tops) != 0;
        };
        return (word & references_) != 0 || holds('&') || holds('<') || holds('>') || holds('"') ||
               holds('\'');
    }

    // A table rather than a switch: every byte of the page's texts that is not passed over
    // eight at a time goes through this.
    static std::string_view EntityOf(char c)
    {
        static constexpr std::array<std::string_view, 256> Entities = [] {
            std::array<std::string_view, 256> entities{};
            entities['&'] = "&amp;";
            entities['<'] = "&lt;";
            entities['>'] = "&gt;";
            entities['"'] = "&quot;";
            entities['\''] = "&#39;";
            return entities;
        }();
        return Entities[static_cast<unsigned char>(c)];
    }

    // The buffer is full: handed over, and a text larger than the whole buffer goes on its own.
    void spill(std::string_view text)
    {
        handOver();
        if (text.size() > static_cast<std::size_t>(limit_ - end_)) {
            ok_ = ok_ && sink_(text);
            return;
        }
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }

    void handOver()
    {
        if (ok_ && end_ != buffer_.get()) {
            ok_ = sink_(std::string_view(buffer_.get(), end_));
        }
        end_ = buffer_.get();
    }

    const ReportSink& sink_;
    std::unique_ptr<char[]> buffer_;
    char* end_;   // where the next byte goes
    char* limit_; // the end of the buffer
    // The top bit of every byte when bytes from 0x80 on become references, else none.
    std::uint64_t references_;
    bool ok_ = true;
};

// What a builder writes, collected into one string.
template <typename Build>
std::string Collected(Build build, TextEncoding encoding = TextEncoding::Windows1252)
{
    std::string text;
    const ReportSink collect = [&text](std::string_view piece) {
        text.append(piece);
        return true;
    };
    PageWriter page(collect, 4096, encoding);
    build(page);
    page.finish();
    return text;
}

// The 17th and later answers of a question have no slot in the selection matrix. They still get
// a choice field, "False", so that every "AnswerText" n has its "Choice" n for the site to read.
void WriteHiddenFields(PageWriter& out, const ExamState& state,
                       std::span<const std::string_view> answerTexts,
                       const AnswerSlotRow* selections)
{
    out << HiddenAid << state.AidValue << HiddenEnd;
    for (std::size_t n = 1; n <= answerTexts.size(); ++n) {
        out << HiddenAnswer << n << HiddenValue;
        out.escaped(answerTexts[n - 1]);
        out << HiddenEnd;
    }
    for (std::size_t n = 1; n <= answerTexts.size(); ++n) {
        const bool chosen = selections != nullptr && n <= AnswerSlots && (*selections)[n - 1];
        out << HiddenChoice << n << HiddenValue << (chosen ? "True" : "False") << HiddenEnd;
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
    return Collected([text](PageWriter& out) { out.escaped(text); });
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
    std::vector<std::string_view> answerTexts;
    const std::size_t answers = AnswerRowCount(state);
    for (std::size_t a = 0; a < answers; ++a) {
        if (ExactNumber(state.AnswerTable[a].question) == number) {
            answerTexts.push_back(state.AnswerTable[a].text);
        }
    }
    return Collected(
        [&](PageWriter& out) {
            WriteHiddenFields(out, state, answerTexts, SelectionsOf(state, questionRow));
        },
        state.ModuleEncoding);
}

namespace {

// The whole numbers a column of cells reads as (ExactNumber), and a place for each number from
// the lowest to the highest that occurs, no more: a small exam gets small tables.
class NumberColumn
{
public:
    template <typename CellOf> NumberColumn(std::size_t rows, CellOf cellOf) : numbers_(rows)
    {
        for (std::size_t r = 0; r < rows; ++r) {
            numbers_[r] = ExactNumber(cellOf(r));
            if (numbers_[r]) {
                lowest_ = std::min(lowest_, *numbers_[r]);
                highest_ = std::max(highest_, *numbers_[r]);
            }
        }
    }

    std::size_t rows() const { return numbers_.size(); }

    // The place of the number row `row` reads as, if it reads as one.
    std::optional<std::size_t> placeOfRow(std::size_t row) const
    {
        return numbers_[row] ? placeOf(*numbers_[row]) : std::nullopt;
    }

    std::optional<std::size_t> placeOf(std::int16_t number) const
    {
        if (number < lowest_ || number > highest_) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(number - lowest_);
    }

    std::size_t places() const
    {
        return lowest_ <= highest_ ? static_cast<std::size_t>(highest_ - lowest_) + 1 : 0;
    }

private:
    std::vector<std::optional<std::int16_t>> numbers_;
    std::int16_t lowest_ = std::numeric_limits<std::int16_t>::max();
    std::int16_t highest_ = std::numeric_limits<std::int16_t>::min();
};

// The answer table's texts grouped by the question number they read as, each group in table
// order: one counting pass instead of a scan of all answers for every question. The texts are
// taken in one pass down the table, so that the forms, which visit the questions in the shuffled
// order of the exam, find each question's answers together. The question page's AnswerIndex
// matches the number's text exactly instead.
class AnswerTextsByNumber
{
public:
    explicit AnswerTextsByNumber(const ExamState& state)
        : numbers_(AnswerRowCount(state),
                   [&state](std::size_t a) { return state.AnswerTable[a].question; })
    {
        start_.assign(numbers_.places() + 1, 0);
        for (std::size_t a = 0; a < numbers_.rows(); ++a) {
            if (const auto place = numbers_.placeOfRow(a)) {
                ++start_[*place + 1];
            }
        }
        for (std::size_t g = 1; g < start_.size(); ++g) {
            start_[g] += start_[g - 1];
        }
        texts_.resize(start_.back());
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t a = 0; a < numbers_.rows(); ++a) {
            if (const auto place = numbers_.placeOfRow(a)) {
                texts_[next[*place]++] = state.AnswerTable[a].text;
            }
        }
    }

    std::span<const std::string_view> textsOf(std::int16_t number) const
    {
        const auto place = numbers_.placeOf(number);
        if (!place) {
            return {};
        }
        return std::span<const std::string_view>(texts_).subspan(
            start_[*place], start_[*place + 1] - start_[*place]);
    }

private:
    NumberColumn numbers_;
    std::vector<std::size_t> start_; // first entry of each number's group in texts_
    std::vector<std::string_view> texts_;
};

// The first question row of each number the exam's question rows read as: the forms look rows up
// in shuffled order, and a flat table is one memory access where a hash map is several.
class FirstQuestionRowByNumber
{
public:
    explicit FirstQuestionRowByNumber(const ExamState& state)
        : numbers_(ExamRowCount(state),
                   [&state](std::size_t r) { return state.QuestionTable[r].number; }),
          rows_(numbers_.places(), NoRow)
    {
        for (std::size_t r = numbers_.rows(); r-- > 0;) {
            if (const auto place = numbers_.placeOfRow(r)) {
                rows_[*place] = r;
            }
        }
    }

    std::optional<std::size_t> rowOf(std::int16_t number) const
    {
        const auto place = numbers_.placeOf(number);
        if (!place || rows_[*place] == NoRow) {
            return std::nullopt;
        }
        return rows_[*place];
    }

private:
    static constexpr std::size_t NoRow = std::numeric_limits<std::size_t>::max();

    NumberColumn numbers_;
    std::vector<std::size_t> rows_;
};

// The forms of the exam's questions, in the order the exam showed them; false once the sink has
// refused a piece.
bool WriteQuestionRows(PageWriter& out, const ExamState& state)
{
    // One pass over each table instead of a scan of all answers for every question.
    const FirstQuestionRowByNumber questionRows(state);
    const AnswerTextsByNumber answerTextsOf(state);
    const std::size_t questions = ExamRowCount(state);
    // The questions' texts lie scattered over the module's buffer, in the order the load shuffled
    // them: each is asked for a few forms ahead, so that its cache miss overlaps their work.
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 0; i < questions; ++i) {
        if (i + Ahead < questions) {
            __builtin_prefetch(state.QuestionTable[i + Ahead].text.data());
            __builtin_prefetch(state.QuestionTable[i + Ahead].explanation.data());
        }
        const QuestionRow& question = state.QuestionTable[i];
        std::span<const std::string_view> answerTexts;
        std::optional<std::size_t> questionRow;
        if (const auto number = ConvertedNumber(question.number)) {
            answerTexts = answerTextsOf.textsOf(*number);
            questionRow = questionRows.rowOf(*number);
        }
        const bool correct = i < state.ResultByQuestion.size() && state.ResultByQuestion[i] == 1;
        out << FormStart;
        // Any other scheme (javascript:, file:) would run or open something from the page.
        if (IsWebAddress(question.explanation)) {
            out << ActionStart;
            out.escaped(question.explanation);
            out << ActionEnd;
        }
        out << (correct ? SubmitCorrect : SubmitWrong);
        out.escaped(question.text);
        out << QuestionEnd;
        WriteHiddenFields(out, state, answerTexts, SelectionsOf(state, questionRow));
        out << FormEnd;
        if (!out.ok()) {
            return false;
        }
    }
    return true;
}

// The marked exam's score by topic, weakest first; nothing for an exam without topics.
void WriteTopicScores(PageWriter& out, const ExamState& state)
{
    if (state.TopicScores.empty()) {
        return;
    }
    out << TopicsStart;
    for (const TopicScore& topic : state.TopicScores) {
        out << "<tr>" << TopicCellStart;
        out.escaped(topic.topic.empty() ? NoTopicName : std::string_view(topic.topic));
        out << CellEnd << NumberCellStart << static_cast<std::size_t>(topic.questions) << CellEnd
            << NumberCellStart << static_cast<std::size_t>(topic.correct) << CellEnd
            << NumberCellStart << static_cast<std::size_t>(topic.percent) << "%" << CellEnd
            << "</tr>";
    }
    out << TopicsEnd;
}

} // namespace

std::string BuildQuestionRows(const ExamState& state)
{
    return Collected([&state](PageWriter& out) { WriteQuestionRows(out, state); },
                     state.ModuleEncoding);
}

bool WriteResultsReport(const ExamState& state, const ReportSink& sink)
{
    PageWriter page(sink, ReportPieceBytes, state.ModuleEncoding);
    page << PageStart << state.SiteUrl << LogoStart << LogoUrl(state.AppFolder) << LogoEnd
         << HeadingStart;
    page.escaped(state.ExamName);
    page << HeadingEnd << MemberStart << ProductWord << SignUpStart << state.SiteUrl << SignUpEnd
         << ProductWord << MemberEnd << ScoreStart << state.ScoreSummaryText << ScoreEnd;
    WriteTopicScores(page, state);
    if (!WriteQuestionRows(page, state)) {
        return false;
    }
    page << PageEnd;
    return page.finish();
}

std::string BuildResultsReport(const ExamState& state)
{
    std::string page;
    WriteResultsReport(state, [&page](std::string_view piece) {
        page.append(piece);
        return true;
    });
    return page;
}
