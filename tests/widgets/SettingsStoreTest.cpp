#include "widgets/SettingsStore.h"

#include "core/ExamState.h"
#include "tests/support/GuiTest.h"

#include <QDir>
#include <QFile>

class SettingsStoreTest : public GuiTest
{
protected:
    QString read(const char* key) { return ReadSetting("MRP", QString::fromLatin1(key), "-"); }
};

TEST_F(SettingsStoreTest, MissingValuesGiveTheDefaults)
{
    ExamState state;
    state.AppFolder = "/opt/proctora";
    EXPECT_EQ(ModuleFolderSetting(state), QStringLiteral("/opt/proctora/Modules"));
    EXPECT_EQ(ResultsFolderSetting(state), QStringLiteral("/opt/proctora"));
    EXPECT_EQ(SiteUrlSetting(), QStringLiteral("http://www.proctora.example"));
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
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));

    QString error;
    EXPECT_FALSE(WriteSetting("MRP", "Directory", QStringLiteral("/srv/"), &error));
    EXPECT_EQ(error, QStringLiteral("the settings file %1 cannot be written").arg(file));

    // Remembering a folder does not interrupt: one line on standard error says why.
    ::testing::internal::CaptureStderr();
    RememberFolder(ResultsFolderKey, QStringLiteral("/srv/results/"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "proctora: RDirectory not remembered: " + error.toStdString() + "\n");

    ASSERT_TRUE(QDir().rmdir(file));
    EXPECT_TRUE(WriteSetting("MRP", "Directory", QStringLiteral("/srv/"), &error));
    EXPECT_EQ(read("Directory"), QStringLiteral("/srv/"));
}
