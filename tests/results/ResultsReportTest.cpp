/*
 * Pins the HTML results page down to single bytes: its frame, the question rows, the hidden form
 * fields, escaping, character encoding, the logo address and the topic table. Helper functions
 * fill an ExamState in a fixed order: table rows, counts, CreateAnswerMatrices, then selections
 * and marks. BuildHiddenFields and BuildQuestionRows are tested alone, against each other and as
 * parts of the page from BuildResultsReport. Table rows only view their texts, so strings made at
 * run time must stay alive until the page is built.
 */
#include "results/ResultsReport.h"

#include "core/ModuleLines.h"
#include "core/ModuleLoader.h"
#include "exam/ExamTopics.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string Site = "http://www.proctora.example";

// Question 2 answered correctly, question 1 wrongly; the table holds a third question that is
// not part of the exam, and the answers are shuffled across questions.
ExamState TwoQuestionExam()
{
    ExamState state;
    state.AppFolder = "/opt/proctora";
    state.SiteUrl = Site;
    state.ExamName = "Network Basics";
    state.ScoreSummaryText = "You scored 1 out of 2 (<b>50%</b>)";
    // Row order is the exam's order, so question 2 comes first. SelectionMatrix and
    // ResultByQuestion are indexed by row, not by question number: index 0 below means question 2.
    state.QuestionTable = {
        {"2", "Which port does HTTP use?", "2", "", "http://www.proctora.example/q/2.htm", "", ""},
        {"1", "Pick the <b>two</b> transport protocols", "1", "",
         "http://www.proctora.example/q/1.htm", "", ""},
        {"3", "Not asked", "2", "", "http://www.proctora.example/q/3.htm", "", ""},
    };
    // Takes the first two rows into the exam, which leaves question 3 out.
    state.QuestionCount = 2;
    // An answer's slot is its place among the answers with the same number. Question 1 has TCP,
    // UDP and ICMP at table positions 0, 2 and 5, which become slots 0, 1 and 2; question 2 has 80
    // in slot 0 and 443 in slot 1.
    state.AnswerTable = {
        {"1", "TCP", "1"}, {"2", "80", "1"}, {"1", "UDP", "1"},
        {"2", "443", "0"}, {"3", "25", "1"}, {"1", "ICMP", "0"},
    };
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    // Must come before the selections, which write into the matrix it creates.
    CreateAnswerMatrices(state, 2);
    state.SelectionMatrix[0][0] = true; // 80
    state.SelectionMatrix[1][0] = true; // TCP
    state.SelectionMatrix[1][2] = true; // ICMP
    state.ResultByQuestion = {1, 0};
    return state;
}

// One question, number "1", with the given answer texts, which the rows view, and chosen slots.
ExamState OneQuestionExam(const std::vector<std::string_view>& answers,
                          const std::vector<int>& chosenSlots)
{
    ExamState state;
    state.QuestionTable = {
        {"1", "Question", "1", "", "http://www.proctora.example/q/1.htm", "", ""}};
    state.QuestionCount = 1;
    // Only the views are copied into the rows. The vector passed in may be a temporary, but the
    // characters behind it must outlive the returned state.
    for (const std::string_view text : answers) {
        state.AnswerTable.push_back({"1", text, "0"});
    }
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    CreateAnswerMatrices(state, 1);
    // Slots count from 0 while the form fields count from 1: slot 1 shows up as Choice2.
    for (const int slot : chosenSlots) {
        state.SelectionMatrix[0][slot] = true;
    }
    state.ResultByQuestion = {0};
    return state;
}

// Inserts the value as it is, so a caller expecting special characters passes them already
// escaped.
std::string AnswerField(int n, const std::string& value)
{
    return "<Input Type='Hidden' Name='AnswerText" + std::to_string(n) + "' Value='" + value + "'>";
}

// An answer that was not chosen still has its field, with the value False.
std::string ChoiceField(int n, bool chosen)
{
    return "<Input Type='Hidden' Name='Choice" + std::to_string(n) + "' Value='" +
           (chosen ? "True" : "False") + "'>";
}

// The field as it looks when a test leaves AidValue alone.
const std::string AidField = "<Input Type='Hidden' Name='aid' Value='0'>";

TEST(ResultsReport, WholePageOfATwoQuestionExam)
{
    // Written out in full so that a change to any byte shows, down to spaces and the case of the
    // tags. Question 2 comes before question 1, as in the table. Question 1 was marked 0 and has
    // slots 0 and 2 chosen, hence red and the choices True, False, True. Its <b> tags are escaped,
    // while those of the score sentence stay markup.
    const std::string expected =
        "<html><head><title>Proctora Gold Analysis</title></head><body>"
        "<table border='0' bgcolor='white' width='100%'><tr><td colspan='2' align='center'>"
        "<a href='http://www.proctora.example'><img align = 'center' border='0' "
        "src='file:///opt/proctora/PRGLogo.gif' width='263' height='70'></a><br></td></tr>"
        "</table><hr><table border='0' bgcolor='white' width='100%'><tr><td rowspan=2 "
        "width='70%'><h2><font face='Verdana' color='#3A6EA5'>Proctora <font face='Verdana' "
        "color='gold'>Gold <font face='Verdana' color='#3A6EA5'>- Results Analysis</i><br>"
        "<font face='Verdana' color='#3A6EA5'>Network Basics</h2></td><td><h4><font "
        "face='Verdana' color='blue'>To continue with this analysis you must be a<br>member of "
        "the Proctora web-site</td></tr><tr><td><h4><font face='Verdana' color='blue'><br>"
        "Sign-up is FREE, so if you are not already a member please<br><b><a "
        "href='http://www.proctora.example/mailinglist.htm'><font face='Verdana' "
        "color='blue'>click here</a></b> to join Proctora</h4></td></tr></table><hr><table "
        "bgcolor='white' border='0' width='100%'><tr><td><h4><font face='Verdana' "
        "color='#3A6EA5'>You scored 1 out of 2 (<b>50%</b>)<p>Correctly answered questions are "
        "shown in blue. Incorrectly anwered quetions are displayed in red.<br>Click 'Analysis' "
        "for each question to view the correct answers and explanations...</p></h4></td></tr>"
        "</table><br>"
        // Question 2
        "<table><tr><td valign='top'><form method='POST' "
        "action='http://www.proctora.example/q/2.htm' target='_blank'><input type='submit' "
        "value='Analysis' style='cursor:hand'></td><td><font face='Verdana' color='blue'> "
        "Which port does HTTP use?</font></td></tr></table>"
        "<Input Type='Hidden' Name='aid' Value='0'>"
        "<Input Type='Hidden' Name='AnswerText1' Value='80'>"
        "<Input Type='Hidden' Name='AnswerText2' Value='443'>"
        "<Input Type='Hidden' Name='Choice1' Value='True'>"
        "<Input Type='Hidden' Name='Choice2' Value='False'></form>"
        // Question 1
        "<table><tr><td valign='top'><form method='POST' "
        "action='http://www.proctora.example/q/1.htm' target='_blank'><input type='submit' "
        "value='Analysis' style='cursor:hand'></td><td><font face='Verdana' color='red'> "
        "Pick the &lt;b&gt;two&lt;/b&gt; transport protocols</font></td></tr></table>"
        "<Input Type='Hidden' Name='aid' Value='0'>"
        "<Input Type='Hidden' Name='AnswerText1' Value='TCP'>"
        "<Input Type='Hidden' Name='AnswerText2' Value='UDP'>"
        "<Input Type='Hidden' Name='AnswerText3' Value='ICMP'>"
        "<Input Type='Hidden' Name='Choice1' Value='True'>"
        "<Input Type='Hidden' Name='Choice2' Value='False'>"
        "<Input Type='Hidden' Name='Choice3' Value='True'></form>"
        "</body></html>";

    const ExamState state = TwoQuestionExam();
    EXPECT_EQ(BuildResultsReport(state), expected);
    EXPECT_EQ(BuildResultsReport(state), expected) << "building twice gives the same page";
}

TEST(ResultsReport, ARefusedPieceEndsThePage)
{
    ExamState state = OneQuestionExam({std::string_view("x")}, {});
    // Twice the piece size, so the page cannot fit in one piece and a writer that ignored the
    // refusal would call again. The row views this string, which therefore has to live until the
    // write returns.
    const std::string longText(2 * ReportPieceBytes, 'Q');
    state.QuestionTable[0].text = longText;
    int pieces = 0;
    EXPECT_FALSE(WriteResultsReport(state, [&pieces](std::string_view) {
        ++pieces;
        return false;
    }));
    EXPECT_EQ(pieces, 1) << "nothing is handed over after a refusal";
}

TEST(ResultsReport, QuestionColourFollowsItsResult)
{
    struct Case
    {
        std::vector<std::int16_t> results;
        const char* colour;
    };
    // Only a result of exactly 1 is blue; -1 and 2 are red, so a test for "not zero" would not do.
    // An empty result list must also give red instead of being read past its end.
    const Case cases[] = {
        {{1}, "color='blue'> Question"}, {{0}, "color='red'> Question"},
        {{-1}, "color='red'> Question"}, {{2}, "color='red'> Question"},
        {{}, "color='red'> Question"}, // never marked
    };
    for (const Case& c : cases) {
        ExamState state = OneQuestionExam({"A"}, {});
        state.ResultByQuestion = c.results;
        // The search includes the question text, which ties the colour to the question's own font
        // tag and not to another one on the page.
        EXPECT_NE(BuildQuestionRows(state).find(c.colour), std::string::npos) << c.colour;
    }
}

TEST(ResultsReport, HiddenFieldsNumberAnswersThenChoices)
{
    const ExamState state = OneQuestionExam({"A", "B", "C", "D"}, {1});
    // All answer texts come before the first choice, and the shared number pairs them: Choice2
    // belongs to AnswerText2. Slot 1 is the chosen one, so only Choice2 is True.
    EXPECT_EQ(BuildHiddenFields(state, 1), AidField + AnswerField(1, "A") + AnswerField(2, "B") +
                                               AnswerField(3, "C") + AnswerField(4, "D") +
                                               ChoiceField(1, false) + ChoiceField(2, true) +
                                               ChoiceField(3, false) + ChoiceField(4, false));
}

TEST(ResultsReport, AidFieldCarriesTheAidValue)
{
    ExamState state = OneQuestionExam({"A"}, {});
    state.AidValue = "17";
    // rfind with position 0 can match only at the very start, so this also checks that the aid
    // field comes first.
    EXPECT_EQ(BuildHiddenFields(state, 1).rfind("<Input Type='Hidden' Name='aid' Value='17'>", 0),
              0u);
}

TEST(ResultsReport, AnswersFollowTheAnswerTableAndMatchTheNumberAsANumber)
{
    ExamState state;
    state.QuestionTable = {{"7", "Seven", "1", "", "", "", ""}};
    state.QuestionCount = 1;
    // The order of this table counts, whatever the texts say about a file. " 7" and "7.0" equal 7
    // as numbers and belong to the question; "17" and "0" do not, and they take no slot. The three
    // matches at positions 0, 3 and 4 get slots 0, 1 and 2, so choosing slot 2 makes Choice3 True.
    state.AnswerTable = {
        {"7", "third in the file", "0"},    {"0", "before any question", "0"},
        {"17", "other question", "0"},      {" 7", "first in the file", "1"},
        {"7.0", "second in the file", "0"},
    };
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    CreateAnswerMatrices(state, 1);
    state.SelectionMatrix[0][2] = true;
    EXPECT_EQ(BuildHiddenFields(state, 7),
              AidField + AnswerField(1, "third in the file") + AnswerField(2, "first in the file") +
                  AnswerField(3, "second in the file") + ChoiceField(1, false) +
                  ChoiceField(2, false) + ChoiceField(3, true));
}

TEST(ResultsReport, QuestionWithoutAnswersHasOnlyTheAidField)
{
    const ExamState state = OneQuestionExam({}, {});
    EXPECT_EQ(BuildHiddenFields(state, 1), AidField);
    // The form is still opened and closed, with nothing but the aid field in it.
    EXPECT_NE(BuildQuestionRows(state).find("</table>" + AidField + "</form>"), std::string::npos);
}

TEST(ResultsReport, AnswersBeyondTheSixteenSlotsAreNeverChosen)
{
    std::vector<std::string> answers;
    for (int n = 1; n <= 18; ++n) {
        answers.push_back("A" + std::to_string(n));
    }
    // Builds a temporary list of views over the strings in answers, which stay alive to the end of
    // the test. Slots 0 and 15 are the first and the last that can be chosen.
    const ExamState state = OneQuestionExam({answers.begin(), answers.end()}, {0, 15});
    std::string expected = AidField;
    for (int n = 1; n <= 18; ++n) {
        expected += AnswerField(n, "A" + std::to_string(n));
    }
    for (int n = 1; n <= 18; ++n) {
        // Slot 15 is answer 16. Answers 17 and 18 have no slot, so they are listed with their
        // texts but come out as False, and the selection must not be read past its sixteen entries
        // for them.
        expected += ChoiceField(n, n == 1 || n == 16);
    }
    EXPECT_EQ(BuildHiddenFields(state, 1), expected);
}

TEST(ResultsReport, HtmlEscapeReplacesEachSpecialCharacter)
{
    struct Case
    {
        std::string text;
        std::string escaped;
    };
    // Text is never taken as already escaped: the "&" of "&lt;" is replaced too, which gives
    // "&amp;lt;". Line breaks and bytes above 0x7F pass unchanged. In "0123456&89abcde>xy" the
    // special bytes are at 7 and 15, the last places of the first two words, with "xy" left over.
    // The 0xFF and 0x80 runs and the last row, with direct neighbours of "&", "<" and ">" such as
    // "%", ";" and "?", catch a word test that reports too much or too little.
    const Case cases[] = {
        {"a < b", "a &lt; b"},
        {"a > b", "a &gt; b"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it&#39;s"},
        {"R&D", "R&amp;D"},
        {"&lt;", "&amp;lt;"},
        {"<a href='x'>\"&\"</a>", "&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;"},
        {"line\r\nbreak", "line\r\nbreak"},
        {"caf\xE9 \x80 5", "caf\xE9 \x80 5"},
        {"", ""},
        {"plain text", "plain text"},
        // Long runs are passed over eight bytes at a time: a special byte in any place of a
        // word, and in the last bytes after the last whole word.
        {"0123456789abcdef<", "0123456789abcdef&lt;"},
        {"0123456&89abcde>xy", "0123456&amp;89abcde&gt;xy"},
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF'\x80\x80\x80\x80\x80\x80\x80\x80",
         "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF&#39;\x80\x80\x80\x80\x80\x80\x80\x80"},
        {"\"\"\"\"\"\"\"\"\"", "&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;"},
        {"%'=?;:@[{|", "%&#39;=?;:@[{|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlEscape(c.text), c.escaped) << c.text;
    }
}

TEST(ResultsReport, AnswerTextsAreEscapedInsideTheirAttribute)
{
    // The attribute is in single quotes, so a bare apostrophe in the answer would end it. The
    // answer's own "&lt;" becomes "&amp;lt;", which lets the browser give back the original text,
    // and the line break stays as it is.
    const ExamState state = OneQuestionExam({"<it's> & \"&lt;\"\r\n\xE9"}, {0});
    EXPECT_EQ(BuildHiddenFields(state, 1),
              AidField + AnswerField(1, "&lt;it&#39;s&gt; &amp; &quot;&amp;lt;&quot;\r\n\xE9") +
                  ChoiceField(1, true));
}

TEST(ResultsReport, ModuleTextsCannotInjectMarkupButTheScoreSentenceIsOurs)
{
    ExamState state = OneQuestionExam({"A"}, {});
    state.ExamName = "Exam <script>alert(1)</script>";
    // Left bare, the apostrophe after b=2 would close the action attribute and turn the rest into
    // an onmouseover attribute. As &#39; it stays part of the address.
    state.QuestionTable[0].explanation = "http://x.example/q?a=1&b=2' onmouseover='alert(1)";
    state.ScoreSummaryText = "You scored <b>1</b>";
    const std::string page = BuildResultsReport(state);
    EXPECT_NE(page.find("Exam &lt;script&gt;alert(1)&lt;/script&gt;</h2>"), std::string::npos);
    EXPECT_NE(page.find("action='http://x.example/q?a=1&amp;b=2&#39; onmouseover=&#39;alert(1)' "
                        "target='_blank'>"),
              std::string::npos);
    // The score sentence goes into the page without escaping, so whoever fills ScoreSummaryText
    // has to supply finished HTML.
    EXPECT_NE(page.find("You scored <b>1</b><p>"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST(ResultsReport, OnlyWebAddressesBecomeAFormAction)
{
    // Starts with the space before target, so the same ending fits a form with an action attribute
    // and one without.
    const std::string formEnd =
        " target='_blank'><input type='submit' value='Analysis' style='cursor:hand'></td><td><font "
        "face='Verdana' color='red'> Question</font></td></tr></table>" +
        AidField + AnswerField(1, "A") + ChoiceField(1, false) + "</form>";
    struct Case
    {
        std::string explanation;
        std::string form;
    };
    // For an address that is not a web address the action attribute is left out altogether, while
    // the button and the fields stay. The scheme is matched without regard to case: "HTTPS" is
    // accepted and written as given, with only its "&" escaped.
    const Case cases[] = {
        {"javascript:alert(document.cookie)", "<table><tr><td valign='top'><form method='POST'"},
        {"file:///etc/passwd", "<table><tr><td valign='top'><form method='POST'"},
        {"HTTPS://x.example/q?a=1&b=2", "<table><tr><td valign='top'><form method='POST' "
                                        "action='HTTPS://x.example/q?a=1&amp;b=2'"},
    };
    for (const Case& c : cases) {
        ExamState state = OneQuestionExam({"A"}, {});
        state.QuestionTable[0].explanation = c.explanation;
        EXPECT_EQ(BuildQuestionRows(state), c.form + formEnd) << c.explanation;
        // The same form has to come out of the whole page, directly before the closing tags.
        const std::string page = BuildResultsReport(state);
        EXPECT_TRUE(page.ends_with(c.form + formEnd + "</body></html>")) << c.explanation;
    }
}

TEST(ResultsReport, LogoIsAFileUrlOfTheProgramFolder)
{
    struct Case
    {
        std::string appFolder;
        std::string source;
    };
    // The folder is percent-encoded byte by byte, with its slashes kept. A bare "#" or "?" would
    // end the path part of the URL, and an apostrophe would end the src attribute. A "%" becomes
    // "%25", so "100%" arrives as typed. The two bytes of a UTF-8 "é", C3 A9, become "%C3%A9".
    const Case cases[] = {
        {"/opt/proctora", "src='file:///opt/proctora/PRGLogo.gif'"},
        {"/home/a b/Proctora #1", "src='file:///home/a%20b/Proctora%20%231/PRGLogo.gif'"},
        {"/srv/it's%100?", "src='file:///srv/it%27s%25100%3F/PRGLogo.gif'"},
        {"/home/jos\xC3\xA9/\xD0\x98", "src='file:///home/jos%C3%A9/%D0%98/PRGLogo.gif'"},
    };
    for (const Case& c : cases) {
        // No questions or answers are needed: the logo belongs to the frame of the page.
        ExamState state;
        state.AppFolder = c.appFolder;
        EXPECT_NE(BuildResultsReport(state).find(c.source), std::string::npos) << c.appFolder;
    }
}

TEST(ResultsReport, OnlyTheExamsQuestionsAreListed)
{
    ExamState state = TwoQuestionExam();
    // Cuts the exam to the first row, which is question 2; question 1 is still in the table but
    // must not appear.
    state.QuestionCount = 1;
    const std::string rows = BuildQuestionRows(state);
    EXPECT_NE(rows.find("Which port"), std::string::npos);
    EXPECT_EQ(rows.find("Pick the"), std::string::npos);

    state.QuestionCount = 0;
    EXPECT_EQ(BuildQuestionRows(state), "");
}

// The rows built in one pass must equal, form for form, what the per-number lookup gives, also
// for an exam with shuffled answers, stray numbers and a duplicated question number.
TEST(ResultsReport, QuestionRowsAgreeWithThePerQuestionLookup)
{
    // The texts the rows view.
    std::deque<std::string> texts;
    // A deque leaves its elements where they are when it grows at the end, so the views handed out
    // stay valid. A vector would move its strings, and short ones keep their characters inside the
    // string object.
    const auto kept = [&texts](std::string text) -> std::string_view {
        return texts.emplace_back(std::move(text));
    };
    ExamState state;
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(20261215);
    const int questions = 60;
    for (int q = 1; q <= questions; ++q) {
        const std::string_view number = kept(std::to_string(q));
        state.QuestionTable.push_back({number, kept("Q" + std::to_string(q)), "1", "",
                                       kept(Site + "/q/" + std::to_string(q)), "", ""});
        // Gives 0 to 19 answers: none for questions 20, 40 and 60, and more than the sixteen slots
        // for those such as 17 or 39.
        for (int a = 0; a < q % 20; ++a) {
            state.AnswerTable.push_back({number, kept("A" + std::to_string(a)), "0"});
        }
    }
    // This row held question 6, so the six answers numbered 6 now belong to no question. After the
    // shuffle, the first row is whichever of the two comes earlier.
    state.QuestionTable[5].number = "5"; // rows 4 and 5 both say "5": the first row wins
    state.AnswerTable.push_back({"0", "orphan", "0"});
    state.AnswerTable.push_back({"x", "no number", "0"});
    state.AnswerTable.push_back({" 9 ", "blanks", "0"});
    state.AnswerTable.push_back({"-2", "below every question", "0"});
    std::shuffle(state.QuestionTable.begin(), state.QuestionTable.end(), random);
    std::shuffle(state.AnswerTable.begin(), state.AnswerTable.end(), random);
    // The last ten rows after the shuffle fall outside the exam, and their answers become strays
    // that the rows must skip.
    state.QuestionCount = questions - 10;
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    CreateAnswerMatrices(state, questions);
    for (int q = 0; q < questions; ++q) {
        // The slot may lie beyond the answers a question has; such a choice has no field to appear
        // in.
        state.SelectionMatrix[q][random() % AnswerSlots] = true;
        state.ResultByQuestion.push_back(static_cast<std::int16_t>(random() % 2));
    }

    const std::string rows = BuildQuestionRows(state);
    // The end of the last form checked. Each search starts here, so the questions must follow in
    // table order.
    std::size_t at = 0;
    for (int i = 0; i < state.QuestionCount; ++i) {
        const QuestionRow& question = state.QuestionTable[i];
        // What the lookup by number gives for this row. Two rows with the same number expect the
        // same fields, because the lookup sees only the number.
        const std::string hidden =
            "</table>" +
            BuildHiddenFields(state,
                              static_cast<std::int16_t>(std::stoi(std::string(question.number)))) +
            "</form>";
        // The closing tag is part of the search, so that "Q1" is not found inside "Q10".
        const std::size_t text = rows.find("> " + std::string(question.text) + "</font>", at);
        ASSERT_NE(text, std::string::npos) << question.text;
        const std::size_t fields = rows.find("</table>", text);
        EXPECT_EQ(rows.compare(fields, hidden.size(), hidden), 0) << question.text;
        at = fields + hidden.size();
    }
    // Nothing may follow the last form, so an extra question at the end would show here.
    EXPECT_EQ(at, rows.size());
}

} // namespace

namespace {

// The report of one question whose texts are the given bytes, in the given encoding.
std::string ReportOf(std::string_view examName, std::string_view question, std::string_view answer,
                     TextEncoding encoding)
{
    // The state views the arguments only until the page is built. The page is a string of its own,
    // so temporaries may be passed.
    ExamState state = OneQuestionExam({answer}, {0});
    state.ExamName = examName;
    state.QuestionTable[0].text = question;
    state.ModuleEncoding = encoding;
    return BuildResultsReport(state);
}

} // namespace

TEST(ResultsReport, AWindows1252ModuleKeepsItsBytes)
{
    // In Windows-1252 the bytes 0x80, 0x93 and 0xE9 are characters in their own right. Read as
    // UTF-8 they would be broken sequences, so this also shows that the module's encoding decides.
    const std::string page =
        ReportOf("Caf\xE9", "5 \x80 & <more>", "\x93quoted\x94 \xFC", TextEncoding::Windows1252);
    EXPECT_NE(page.find("<font face='Verdana' color='#3A6EA5'>Caf\xE9</h2>"), std::string::npos);
    EXPECT_NE(page.find("color='red'> 5 \x80 &amp; &lt;more&gt;</font>"), std::string::npos);
    EXPECT_NE(page.find(AnswerField(1, "\x93quoted\x94 \xFC")), std::string::npos);
    // These texts hold no apostrophe, so both searches return npos: the page contains no numeric
    // reference at all.
    EXPECT_EQ(page.find("&#"), page.find("&#39;")) << "no reference but the apostrophe's";
}

TEST(ResultsReport, AUtf8ModulesCharactersBecomeReferences)
{
    struct Case
    {
        const char* name;
        std::string_view text;
        std::string_view page;
    };
    // A reference holds the decimal code point: "П" is U+041F, so &#1055;. A character outside the
    // first plane gives one reference, not two surrogate halves. A stray 0xFF, or a lead byte 0xD0
    // with nothing after it, becomes &#65533;, the replacement character. The literals are split
    // after \xFF because a following "b" would be read as part of the hex escape.
    const Case cases[] = {
        {"Cyrillic", "Пакет", "&#1055;&#1072;&#1082;&#1077;&#1090;"},
        {"Greek and escapes", "δ < 1 & \"ε\"", "&#948; &lt; 1 &amp; &quot;&#949;&quot;"},
        {"Chinese beside ASCII", "IP 网络", "IP &#32593;&#32476;"},
        {"outside the first plane", "\xF0\x9F\x98\x80!", "&#128512;!"},
        {"long runs of both", "abcdefghЖжжжжжжжжijklmnop",
         "abcdefgh&#1046;&#1078;&#1078;"
         "&#1078;&#1078;&#1078;&#1078;&#1078;"
         "&#1078;ijklmnop"},
        {"a byte that is no UTF-8",
         "a\xFF"
         "b\xD0",
         "a&#65533;b&#65533;"},
    };
    for (const Case& c : cases) {
        // The same text serves as exam name, question and answer, since each of them reaches the
        // page at a different place.
        const std::string page = ReportOf(c.text, c.text, c.text, TextEncoding::Utf8);
        EXPECT_NE(page.find("color='#3A6EA5'>" + std::string(c.page) + "</h2>"), std::string::npos)
            << c.name;
        EXPECT_NE(page.find("color='red'> " + std::string(c.page) + "</font>"), std::string::npos)
            << c.name;
        EXPECT_NE(page.find(AnswerField(1, std::string(c.page))), std::string::npos) << c.name;
        // With ASCII bytes alone the page reads the same in any ASCII-compatible encoding a
        // browser may assume. The cast is needed where char is signed, as high bytes would be
        // negative and pass the test.
        EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char b) {
            return static_cast<unsigned char>(b) < 0x80;
        })) << c.name;
    }
}

TEST(ResultsReport, ALoadedUtf8ModuleReportsItsTextsAsReferences)
{
    std::string module;
    for (const std::string_view line :
         {"**~UUTF-8~NСети", "!!~XΔίκτυα~QЧто такое 网络?~M0~E~W~A~C", "+Сеть", "Узел"}) {
        // Each line is encoded on its own and ended with a line break. A line that could not be
        // encoded would be left empty, and the checks below would then fail.
        module += EncodeLine(line).value_or("") + "\r\n";
    }
    ExamState state;
    // The test does not set ModuleEncoding itself, so the references below show that loading
    // recorded UTF-8 from the module's own lines.
    ASSERT_EQ(LoadModuleBytes(module, state, std::uint64_t{1}).outcome, LoadOutcome::Loaded);
    // The matrices and the mark are set up here after loading; the 1 is what makes the question
    // blue.
    CreateAnswerMatrices(state, 1);
    state.ResultByQuestion = {1};
    const std::string page = BuildResultsReport(state);
    EXPECT_NE(page.find("'>&#1057;&#1077;&#1090;&#1080;</h2>"), std::string::npos);
    EXPECT_NE(page.find("color='blue'> &#1063;&#1090;&#1086; &#1090;&#1072;&#1082;&#1086;&#1077; "
                        "&#32593;&#32476;?</font>"),
              std::string::npos);
    EXPECT_NE(page.find("' Value='&#1057;&#1077;&#1090;&#1100;'>"), std::string::npos);
}

TEST(ResultsReport, ScoreByTopicFollowsTheScoreOnlyForAModuleWithTopics)
{
    ExamState state = TwoQuestionExam();
    const std::string plain = BuildResultsReport(state);
    // None of the rows has a topic yet, so scoring them must add nothing to the page.
    state.TopicScores = ScoreExamTopics(state);
    EXPECT_EQ(BuildResultsReport(state), plain) << "a module without topics keeps every byte";

    state.QuestionTable[0].topic = "Ports & <services>";
    state.QuestionTable[1].topic = "Transport";
    // Scored again because the report reads the stored TopicScores, which date from before the
    // topics were set.
    state.TopicScores = ScoreExamTopics(state);
    // Question 2, in row 0, was right and gives Ports 1 of 1, 100%; question 1 was wrong and gives
    // Transport 0 of 1, 0%. Transport is listed first although its row comes second. Topic names
    // are escaped like the other module texts.
    const std::string table =
        "<table bgcolor='white' border='1' cellpadding='4' cellspacing='0'><caption><h4><font "
        "face='Verdana' color='#3A6EA5'>Score by topic</font></h4></caption><tr><th><font "
        "face='Verdana' color='#3A6EA5'>Topic</font></th><th><font face='Verdana' "
        "color='#3A6EA5'>Questions</font></th><th><font face='Verdana' "
        "color='#3A6EA5'>Correct</font></th><th><font face='Verdana' "
        "color='#3A6EA5'>Percent</font></th></tr>"
        "<tr><td><font face='Verdana' color='#3A6EA5'>Transport</font></td><td align='right'>"
        "<font face='Verdana' color='#3A6EA5'>1</font></td><td align='right'><font "
        "face='Verdana' color='#3A6EA5'>0</font></td><td align='right'><font face='Verdana' "
        "color='#3A6EA5'>0%</font></td></tr>"
        "<tr><td><font face='Verdana' color='#3A6EA5'>Ports &amp; &lt;services&gt;</font></td>"
        "<td align='right'><font face='Verdana' color='#3A6EA5'>1</font></td><td "
        "align='right'><font face='Verdana' color='#3A6EA5'>1</font></td><td align='right'>"
        "<font face='Verdana' color='#3A6EA5'>100%</font></td></tr></table><br>";
    // Right after the score's table, before the first question.
    const std::string scoreEnd = "explanations...</p></h4></td></tr></table><br>";
    std::string expected = plain;
    // Inserting the table into the earlier page, instead of searching for it, also checks that
    // every other byte stays the same.
    expected.insert(plain.find(scoreEnd) + scoreEnd.size(), table);
    EXPECT_EQ(BuildResultsReport(state), expected);
}
