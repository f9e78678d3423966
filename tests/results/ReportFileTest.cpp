#include "results/ReportFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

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

class ReportFileTest : public ::testing::Test
{
protected:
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
    WriteOldReport(path, QByteArray(5000, 'o'));
    ASSERT_TRUE(WriteReportFile(path, "new", reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("new\r\n"));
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
        EXPECT_GT(why.size(), c.target.size() + 40) << "no cause given: " << why.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("missing")));
}

// The file size limit makes the write fail part-way, as a full disk would.
TEST_F(ReportFileTest, FailedWriteLeavesTheOldReportInPlace)
{
    const QByteArray old = "<html>the good report</html>\r\n";
    WriteOldReport(path, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteReportFile(path, std::string(256 * 1024, 'n'), reason);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
    EXPECT_FALSE(reason.contains("Unknown error")) << "the cause is lost: " << reason.toStdString();
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Results.htm"})
        << "no half-written file is left behind";
}

} // namespace
