/*
 * Checks that ProgramDataFolder picks the data folder relative to the program's folder if that
 * exists, else the program's folder itself, without a trailing slash.
 */
#include "shell/ProgramFolders.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramFoldersTest, InstalledTreeKeepsItsDataBesideTheProgramsWhereverItLies)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* prefix : {"first", "second/elsewhere"}) {
        const QString bin = root.filePath(QString::fromUtf8(prefix) + "/bin");
        // Cleaned because the expectations compare path strings, so a ".." left in would fail.
        const QString data = QDir::cleanPath(bin + '/' + QString::fromUtf8(DataFolderFromBin));
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(data));
        EXPECT_EQ(ProgramDataFolder(bin), data) << prefix;
        EXPECT_EQ(ProgramDataFolder(bin + '/'), data) << prefix;
    }
}

TEST(ProgramFoldersTest, BuildTreeKeepsItsDataBesideTheExecutable)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("build/bin");
    // Only bin is made: the missing data folder is what selects the fallback.
    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_EQ(ProgramDataFolder(bin), bin);
    EXPECT_EQ(ProgramDataFolder(bin + '/'), bin);
}

TEST(ProgramFoldersTest, RootFolderLosesItsSlashSoThatModulesCanBeAppended)
{
    // A machine that has this folder would take the other branch.
    ASSERT_FALSE(QDir("/" + QString::fromUtf8(DataFolderFromBin)).exists());
    EXPECT_EQ(ProgramDataFolder("/"), "");
}
