/*
 * Opens modules by path through OpenChosenModule(), without the file dialog, and checks that the
 * result matches the Open command's: the same remembered folder, options screen and corrupt-file
 * message. The cases are a path relative to the current folder, a file that is no module, and a
 * file name that is not valid UTF-8. The fixture puts the process's current folder back after each
 * test.
 */
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "widgets/CodePageText.h"
#include "widgets/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>

namespace {

// A module named on the command line goes the Open command's way once a file is chosen.
class OpenModuleFileTest : public ProgramTest
{
protected:
    // The current folder belongs to the whole process, so a change would carry over into later
    // tests. It is put back before the base class clears up, while the test's folder may still be
    // the current one.
    void TearDown() override
    {
        QDir::setCurrent(startFolder_);
        ProgramTest::TearDown();
    }

private:
    // Read when the fixture is built, before the test body can change the folder.
    QString startFolder_ = QDir::currentPath();
};

TEST_F(OpenModuleFileTest, RelativePathOpensFromTheCurrentFolderOnTheOptionsScreen)
{
    startAndSettle();
    writeModule("exam.prx", ModuleLines(4));
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    app->OpenChosenModule("exam.prx");

    const QString moduleFolder = QDir(folder.path()).absolutePath() + "/";
    EXPECT_EQ(state.ModulePath, (moduleFolder + "exam.prx").toStdString());
    EXPECT_EQ(state.ModuleFolder, moduleFolder.toStdString());
    EXPECT_EQ(ReadSetting(SettingsSection, ModuleFolderKey, QString()), moduleFolder);
    // The path was given, so the user must not be asked for one.
    EXPECT_TRUE(dialog.requests().isEmpty());
    EXPECT_EQ(state.ExamLoaded, 1);
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(ProgramWindows::isShowing(options));
    EXPECT_EQ(app->mainWindow()->mdiArea->activeSubWindow()->widget(), options);
    EXPECT_EQ(options->txtExamName->text(), "Test Exam exam.");
}

TEST_F(OpenModuleFileTest, FileThatIsNoModuleIsReportedAsTheOpenCommandReportsIt)
{
    startAndSettle();
    // Written as plain text and not through writeModule(), so it has no module header.
    const QString path = writeFile("notes.prx", "plain notes\r\n");
    MessageAnswerer answers(Qt::Key_Return);
    app->OpenChosenModule(path);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).startsWith("File Corrupt - Please download this exam"));
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(ProgramWindows::isShowing(app->optionsWindow()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The name's bytes as the file system has them, not as UTF-8 would read them.
TEST_F(OpenModuleFileTest, AModuleWhoseNameIsNoUtf8Opens)
{
    startAndSettle();
    const QString written = writeModule("exam.prx", ModuleLines(4));
    // In UTF-8 the byte E9 opens a three-byte sequence, which the space after it breaks, and FF
    // does not occur at all. A round trip through UTF-8 would lose both.
    const std::string bytes = QFile::encodeName(folder.path()).toStdString() + "/caf\xe9 \xff.prx";
    // Renamed with the C call, which takes the bytes as they are; a QString name would have to be
    // encoded first.
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(), bytes.c_str()), 0);
    app->OpenChosenModule(FromFileSystem(bytes));

    // Compared byte for byte: the path must survive the way into a QString and back.
    EXPECT_EQ(state.ModulePath, bytes);
    EXPECT_EQ(state.ExamLoaded, 1);
    frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(ProgramWindows::isShowing(options));
}

} // namespace
