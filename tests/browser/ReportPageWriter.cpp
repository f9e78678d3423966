// Writes the results report of a small fixed exam into <app folder>/Results.htm, with every
// explanation address on http://127.0.0.1:<port>. report.test.mjs opens it in a browser and
// checks what the page shows and posts against the same exam.

#include "results/ReportFile.h"
#include "results/ResultsReport.h"

#include <QFile>
#include <cstdio>
#include <deque>
#include <string>

namespace {

ExamState BrowserExam(const std::string& appFolder, const std::string& port)
{
    const std::string site = "http://127.0.0.1:" + port;
    // Kept for the whole run: the rows view them.
    static std::deque<std::string> addresses;
    const auto address = [&site](const char* path) -> std::string_view {
        return addresses.emplace_back(site + path);
    };
    ExamState state;
    state.AppFolder = appFolder;
    state.SiteUrl = site;
    state.ExamName = "Browser check: caf\xE9 & <friends>";
    state.ScoreSummaryText = "You scored 2 out of 4 (50%)";
    // In the order the exam showed them.
    state.QuestionTable = {
        {"3", "Which of these are special in HTML? <b>not bold</b>", "1", "", address("/explain/3"),
         "", ""},
        {"1", "Pick the caf\xE9 price in \x80", "2", "", address("/explain/1?x=1&y=2"), "", ""},
        {"4", "Two lines:\r\nsecond line", "1", "", address("/explain/4"), "", ""},
        {"2", "A question with no answers, 'quoted'", "2", "", address("/explain/2"), "", ""},
    };
    state.QuestionCount = 4;
    // Shuffled across questions, as a load leaves them.
    state.AnswerTable = {
        {"4", "Alpha", "1"},
        {"3", "a < b", "1"},
        {"1", "caf\xE9 costs \x80 3", "1"},
        {"3", "a > b", "1"},
        {"0", "before the first question", "0"},
        {"3", "say \"hi\"", "1"},
        {"4", "Beta\r\nline two", "1"},
        {"1", "it's free", "0"},
        {"3", "R&D", "0"},
        {"3", "&lt; stays as typed", "1"},
        {"1", "none", "0"},
        {"4", "Gamma", "0"},
    };
    state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
    CreateAnswerMatrices(state, state.QuestionCount);
    state.SelectionMatrix[0][0] = true; // a < b
    state.SelectionMatrix[0][3] = true; // R&D
    state.SelectionMatrix[1][0] = true; // café costs € 3
    state.SelectionMatrix[2][0] = true; // Alpha
    state.SelectionMatrix[2][1] = true; // Beta
    state.ResultByQuestion = {0, 1, 1, 0};
    return state;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <app folder> <port>\n", argv[0]);
        return 2;
    }
    const std::string page = BuildResultsReport(BrowserExam(argv[1], argv[2]));
    QString reason;
    if (!WriteReportFile(QFile::decodeName(argv[1]) + "/Results.htm", page, reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
