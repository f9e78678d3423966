/*
 * Drives the settings store against a real INI file below XDG_CONFIG_HOME: values go in through
 * WriteSetting and come back through ReadSetting or through the readers for the module folder, the
 * results folder and the site address. The fault tests first put an obstacle at the store's path,
 * then compare both the value returned and the text on standard error, since a bad store is
 * expected to fall back to defaults and say why. The first test relies on a store that holds none
 * of the settings yet.
 */
#include "widgets/SettingsStore.h"

#include "core/ExamState.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

class SettingsStoreTest : public GuiTest
{
protected:
    // The "-" marks a key that is not stored, so an absent value can be told from a stored one.
    QString read(const char* key) { return ReadSetting("MRP", QString::fromLatin1(key), "-"); }
};

TEST_F(SettingsStoreTest, MissingValuesGiveTheDefaults)
{
    ExamState state;
    state.AppFolder = "/opt/proctora";
    EXPECT_EQ(ModuleFolderSetting(state), QStringLiteral("/opt/proctora/Modules"));
    EXPECT_EQ(ResultsFolderSetting(state), QStringLiteral("/opt/proctora"));
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://www.proctora.example"));
    // Using a default does not store it: ModuleFolderSetting has run by now, and the key still
    // reads as absent.
    EXPECT_EQ(read("Directory"), QStringLiteral("-"));
}

TEST_F(SettingsStoreTest, WrittenValuesAreReadBackAndReplaced)
{
    ExamState state;
    state.AppFolder = "/opt/proctora";
    WriteSetting("MRP", "Directory", QStringLiteral("/home/me/exams/"));
    WriteSetting("MRP", "RDirectory", QString::fromUtf8("/home/me/résultats/"));
    WriteSetting("MRP", "SiteUrl", QStringLiteral("http://mirror.test"));
    EXPECT_EQ(ModuleFolderSetting(state), QStringLiteral("/home/me/exams/"));
    EXPECT_EQ(ResultsFolderSetting(state), QString::fromUtf8("/home/me/résultats/"));
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://mirror.test"));

    // The address is read as SiteUrlFromSetting reads it.
    WriteSetting("MRP", "SiteUrl", QStringLiteral("http://mirror.test/"));
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://mirror.test"));
    // A null string counts as no address, so the reader goes back to the default instead of giving
    // an empty one.
    WriteSetting("MRP", "SiteUrl", QString());
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://www.proctora.example"));

    WriteSetting("MRP", "Directory", QStringLiteral("/srv/"));
    EXPECT_EQ(ModuleFolderSetting(state), QStringLiteral("/srv/"));
    // Sections are apart.
    EXPECT_EQ(ReadSetting("Other", "Directory", "none"), QStringLiteral("none"));
}

TEST_F(SettingsStoreTest, StoreIsAnIniFileUnderTheConfigFolder)
{
    WriteSetting("MRP", "Directory", QStringLiteral("/srv/modules/"));
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") +
               QStringLiteral("/Proctora Gold/Proctora Gold.ini"));
    // Nothing runs between the write and this open, so WriteSetting must have the value on disk by
    // the time it returns.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("[MRP]"));
    EXPECT_TRUE(content.contains("Directory=/srv/modules/"));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenSaysSo)
{
    // A folder where the file belongs cannot be written over, not even by root.
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") +
                         QStringLiteral("/Proctora Gold/Proctora Gold.ini");
    // mkpath cannot make a folder where a file of that name exists, so a store left there has to
    // go first.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));

    QString error;
    EXPECT_FALSE(WriteSetting("MRP", "Directory", QStringLiteral("/srv/"), &error));
    EXPECT_EQ(error, QStringLiteral("the settings file %1 cannot be written").arg(file));

    // Remembering a folder does not interrupt: one line on standard error says why.
    ::testing::internal::CaptureStderr();
    // The reason must be the one WriteSetting gave above, which is why its error text is reused in
    // the expected line.
    RememberFolder(ResultsFolderKey, QStringLiteral("/srv/results/"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "proctora: RDirectory not remembered: " + error.toStdString() + "\n");

    // rmdir removes only an empty folder, so this also shows that the failed writes left nothing
    // inside it.
    ASSERT_TRUE(QDir().rmdir(file));
    EXPECT_TRUE(WriteSetting("MRP", "Directory", QStringLiteral("/srv/"), &error));
    EXPECT_EQ(read("Directory"), QStringLiteral("/srv/"));
}

// What QSettings would open and read whole is looked at first: a FIFO would wait for a writer
// forever (the test's timeout catches it), a huge file take seconds.
TEST_F(SettingsStoreTest, AFileThatIsNoRegularFileOrHugeGivesTheDefaultsSayingWhy)
{
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") +
                         QStringLiteral("/Proctora Gold/Proctora Gold.ini");
    // Neither mkfifo nor QFile creates missing parent folders.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const auto fifo = [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; };
    const auto huge = [&] {
        QFile settings(file);
        return settings.open(QIODevice::WriteOnly) &&
               settings.write("[MRP]\nSiteUrl=http://a.test\n") > 0 &&
               settings.resize(2 * 1024 * 1024);
    };
    const std::pair<std::function<bool()>, QString> cases[] = {
        {fifo, QStringLiteral("is no regular file")},
        {huge, QStringLiteral("is larger than 1048576 bytes")},
    };
    for (const auto& [make, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        // Clears the FIFO of the first round; opening it for writing in the second would block
        // until a reader came.
        QFile::remove(file);
        ASSERT_TRUE(make());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://www.proctora.example"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "proctora: the settings file " + file.toStdString() + " " + why.toStdString() +
                      ": the defaults are used\n");
        QString error;
        // The write is refused too, with the same message as for a folder in the file's place.
        EXPECT_FALSE(WriteSetting("MRP", "Directory", QStringLiteral("/srv/"), &error));
        EXPECT_EQ(error, QStringLiteral("the settings file %1 cannot be written").arg(file));
    }
}

TEST_F(SettingsStoreTest, AValuePastASaneLengthIsIgnoredSayingSo)
{
    // The value has 7 + 100000 + 5 = 100012 characters: past the limit of 8192 for one value, yet
    // the file stays well below 1048576 bytes, so the check on the file's size does not answer
    // first.
    WriteSetting("MRP", "SiteUrl", "http://" + QString(100000, u'a') + ".test");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://www.proctora.example"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("the setting SiteUrl in "), std::string::npos) << told;
    EXPECT_NE(told.find(" is longer than 8192 characters: it is ignored"), std::string::npos);
}
