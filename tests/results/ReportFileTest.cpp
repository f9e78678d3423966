/*
 * Checks how a results page reaches the disk: its exact bytes, the full replacement of an older
 * file, the failure messages, and that a failed write leaves the earlier report untouched.
 * WriteReportFile takes a finished page, while SaveResultsReport builds it from an ExamState as it
 * writes, so its file is compared with BuildResultsReport's string. The fixture gives each test a
 * temporary folder of its own.
 */
#include "results/ReportFile.h"

#include "results/ResultsReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// A file that cannot be opened reads as empty. The tests compare with non-empty contents, so a
// missing report still fails them.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteOldReport(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An exam whose page runs over several pieces of the save and several of its background syncs:
// 400 questions of four answers, the texts full of characters that become entities, and one
// question text longer than a piece.
struct LargeExam
{
    LargeExam()
    {
        // The "<end>" tail shows whether the end of a text longer than one piece survives, escaped
        // like the rest.
        questionTexts.emplace_back(ReportPieceBytes + 4096, 'Q');
        questionTexts.back() += "<end>";
        // Starts at 2 because the long text above is question 1. The other 399 texts add over 5.5
        // million bytes.
        for (int q = 2; q <= 400; ++q) {
            questionTexts.push_back("Question " + std::to_string(q) + " & \"its\" <" +
                                    std::string(14000, 'q') + "> \x80\xE9");
        }
        for (int q = 1; q <= 400; ++q) {
            numbers.push_back(std::to_string(q));
        }
        answerTexts = {"it's A", "<B>", "C & D", std::string(900, 'a')};
        state.SiteUrl = "http://www.proctora.example";
        // The rows view the strings in the vectors above, so those must be complete by now: a
        // later push_back could move the strings and leave the views dangling.
        for (int q = 0; q < 400; ++q) {
            state.QuestionTable.push_back({numbers[q], questionTexts[q], "1", "",
                                           "http://www.proctora.example/q.htm", "", ""});
            for (const std::string& answer : answerTexts) {
                state.AnswerTable.push_back({numbers[q], answer, "0"});
            }
        }
        state.QuestionCount = 400;
        state.AnswerLineCount = static_cast<std::int32_t>(state.AnswerTable.size());
        CreateAnswerMatrices(state, 400);
        state.ResultByQuestion.assign(400, 0);
        // Marks questions 0, 3, ... 399 as correct, 134 in all, each with its second answer
        // chosen.
        for (int q = 0; q < 400; q += 3) {
            state.SelectionMatrix[q][1] = true;
            state.ResultByQuestion[q] = 1;
        }
    }

    // These own the characters that the rows in state view. A copied LargeExam would still view
    // the strings of the original.
    std::vector<std::string> questionTexts;
    std::vector<std::string> numbers;
    std::vector<std::string> answerTexts;
    ExamState state;
};

class ReportFileTest : public ::testing::Test
{
protected:
    // Must stay declared before path, whose initializer uses it.
    QTemporaryDir folder;
    QString path = folder.filePath("Results.htm");
    QString reason;
};

TEST_F(ReportFileTest, WritesThePageBytesAndOneLineBreak)
{
    const std::string page = "<html>caf\xE9 \x80 <b>x</b>\r\nline</html>";
    ASSERT_TRUE(WriteReportFile(path, page, reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("<html>caf\xE9 \x80 <b>x</b>\r\nline</html>\r\n"));
    EXPECT_TRUE(reason.isEmpty());
}

TEST_F(ReportFileTest, ReplacesALongerOldReportCompletely)
{
    // 5000 old bytes against 5 new ones: without truncation 4995 of the old would remain.
    WriteOldReport(path, QByteArray(5000, 'o'));
    ASSERT_TRUE(WriteReportFile(path, "new", reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("new\r\n"));
}

TEST_F(ReportFileTest, SavedReportIsThePageWrittenPieceByPiece)
{
    const LargeExam exam;
    const std::string page = BuildResultsReport(exam.state);
    ASSERT_GT(page.size(), 6 * ReportPieceBytes);
    ASSERT_TRUE(SaveResultsReport(path, exam.state, reason)) << reason.toStdString();
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of page.
    EXPECT_TRUE(ReadAll(path) == QByteArray::fromStdString(page + "\r\n"))
        << "the saved file differs from the page";
}

TEST_F(ReportFileTest, FailureNamesTheFileAndTheCause)
{
    struct Case
    {
        const char* what;
        QString target;
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken"));
    const Case cases[] = {
        {"missing folder", folder.filePath("missing/Results.htm")},
        {"a folder of that name", folder.filePath("taken")},
        // Refused even to root, unlike a folder without write permission.
        {"a folder no one may write to", "/proc/self/Results.htm"},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(WriteReportFile(c.target, "page", why)) << c.what;
        EXPECT_TRUE(why.contains(c.target)) << why.toStdString();
        // Beyond the path there must be more than 40 characters, so a message with little but the
        // file name fails.
        EXPECT_GT(why.size(), c.target.size() + 40) << "no cause given: " << why.toStdString();
    }
    // A failed write must not create the folder it lacked.
    EXPECT_FALSE(QFile::exists(folder.filePath("missing")));
}

// The file size limit makes the write fail part-way, as a full disk would: past the first piece
// of a page written as it is built, within a page written whole.
TEST_F(ReportFileTest, FailedWriteLeavesTheOldReportInPlace)
{
    const LargeExam exam;
    struct Case
    {
        const char* what;
        rlim_t fileLimit;
        std::function<bool(QString&)> write;
    };
    // With a limit of one and a half pieces the first piece fits and the second does not.
    const Case cases[] = {
        {"a page written whole", 4096,
         [this](QString& why) { return WriteReportFile(path, std::string(256 * 1024, 'n'), why); }},
        {"a page written as it is built", ReportPieceBytes + ReportPieceBytes / 2,
         [&](QString& why) { return SaveResultsReport(path, exam.state, why); }},
    };
    const QByteArray old = "<html>the good report</html>\r\n";
    for (const Case& c : cases) {
        WriteOldReport(path, old);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal kills the process when a write passes the limit. Ignored, it lets
        // the write fail with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the old value can be restored
        // without privileges.
        small.rlim_cur = c.fileLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString why;
        const bool written = c.write(why);
        // Restored before the checks, since the limit holds for the whole process and would also
        // hit the next case's files or a test log.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(written) << c.what;
        EXPECT_TRUE(why.contains(path)) << why.toStdString();
        // Qt gives this text when a device has no error recorded, for instance when the message is
        // built from the wrong object.
        EXPECT_FALSE(why.contains("Unknown error")) << "the cause is lost: " << why.toStdString();
        EXPECT_EQ(ReadAll(path), old) << c.what;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Results.htm"})
            << "no half-written file is left behind: " << c.what;
    }
}

} // namespace
