/*
 * Opens exam modules through the Open command and checks the options screen, the remembered
 * folder, the status window and the messages of a failed load. A test starts the program, writes a
 * module into the test's folder, queues the answers that the messages will need and opens the
 * file. It then reads the outcome from `state`, from the windows and from the settings store. Two
 * parameterised fixtures repeat the same steps over a table of site settings and a table of broken
 * modules. Answers are queued before the action, because an Open over a loaded exam first asks
 * whether to close it.
 */
#include "core/ModuleHash.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/ExamRoad.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/StatusPaintProbe.h"
#include "widgets/CodePageText.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuControlsLock.h"
#include "widgets/SettingsStore.h"
#include "widgets/frmMessage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace {

using OpenExamTest = ProgramTest;

// Turns the messages' CR LF line ends into plain LF, so that the expected texts can be written
// with "\n" alone.
QString Lines(QString text)
{
    return text.replace("\r\n", "\n");
}

// Answers a message with OK after checking that no status window is loaded: the Active Menu's
// controls are enabled exactly while there is none.
MessageAnswerer::Action OkWithoutStatusWindow(Application& app)
{
    // The action holds a reference to the application, so it may run only while that lives. The
    // check comes before the click, while the message is still up.
    return [&app](frmMessage& window) {
        EXPECT_TRUE(app.activeMenu()->lblManage[0]->isEnabled());
        ClickOn(window.findChild<QWidget*>("cmdOK"));
    };
}

TEST_F(OpenExamTest, DialogAsksForAModuleInTheModulesFolder)
{
    startAndSettle();
    app->OpenExam(); // cancelled
    // The request is recorded although the dialog was cancelled, so its fields can be checked
    // without loading anything.
    ASSERT_EQ(dialog.requests().size(), 1);
    const FileDialogRequest& request = dialog.requests().at(0);
    EXPECT_EQ(request.filter, "Proctora Gold Modules (*.prx)|*.prx");
    EXPECT_EQ(request.title, "Choose an Proctora Gold exam module (*.prx)");
    EXPECT_EQ(request.initialFolder, QCoreApplication::applicationDirPath() + "/Modules");
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_FALSE(request.save);
}

TEST_F(OpenExamTest, LoadedModuleFillsAndShowsTheOptionsScreen)
{
    startAndSettle();
    frmStartTest& options = loadExam(35);
    EXPECT_TRUE(ProgramWindows::isShowing(&options));
    EXPECT_EQ(app->mainWindow()->mdiArea->activeSubWindow()->widget(), &options);
    EXPECT_EQ(options.txtExamName->text(), "Test Exam exam.");
    EXPECT_EQ(options.txtNumberOfQuestions->text(), "35 questions");
    EXPECT_EQ(options.lblEnterNum->text(), "(Choose a number between 1 and 35)");
    EXPECT_EQ(options.txtNum->text(), "35");
    // The spin value starts at the full question count, which is also its upper end: the first
    // step below leaves it at 35.
    EXPECT_EQ(options.spinValue(), 35);
    // The up arrow stops at N, the down arrow goes one lower.
    options.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(options.spinValue(), 35);
    // The bar runs opposite to the number: adding a step to the bar takes one off the number, so
    // 35 becomes 34 and the text box follows.
    options.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(options.spinValue(), 34);
    EXPECT_EQ(options.txtNum->text(), "34");

    EXPECT_EQ(state.QuestionCount, 35);
    // Override cursors form a stack for the whole application; nullptr means that each one set
    // during the load was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A loaded module alone does not enable Close exam. It takes a started exam, as in
    // YesThenCancelClosesTheExamWindowsAndLoadsNothing.
    EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
}

TEST_F(OpenExamTest, ExamNameIsShownAsTyped)
{
    startAndSettle();
    std::vector<std::string> lines = ModuleLines(2);
    // Holds tags, entities and a double ampersand after the name mark. A label left to detect its
    // text format could render these as markup instead of showing them.
    lines[0] = "**~N<b>CCNA</b> &lt;Routing&gt; && <br>";
    open(writeModule("markup.prx", lines));
    const frmStartTest* options = app->optionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->txtExamName->textFormat(), Qt::PlainText);
    EXPECT_EQ(options->txtExamName->text(), "<b>CCNA</b> &lt;Routing&gt; && <br> exam.");
}

TEST_F(OpenExamTest, ModuleOfOneQuestionOffersOneToOne)
{
    startAndSettle();
    frmStartTest& options = loadExam(1);
    // The lower bound is fixed at 1 and the upper one is the question count, so both ends meet
    // here.
    EXPECT_EQ(options.lblEnterNum->text(), "(Choose a number between 1 and 1)");
    EXPECT_EQ(options.txtNum->text(), "1");
}

TEST_F(OpenExamTest, NextOpenStartsInTheFolderOfTheLastModule)
{
    startAndSettle();
    const QString path = writeModule("first.prx", ModuleLines(2));
    open(path);
    // The local name hides the fixture's `folder`, hence the `this->`. The trailing slash is part
    // of the value that is stored and compared.
    const QString folder = QDir(this->folder.path()).absolutePath() + "/";
    EXPECT_EQ(state.ModulePath, path.toStdString());
    EXPECT_EQ(state.ModuleFolder, folder.toStdString());
    EXPECT_EQ(ReadSetting(SettingsSection, ModuleFolderKey, QString()), folder);

    // An exam is loaded by now, so the second Open asks to close it first. Without the Yes the
    // dialog would not be reached and there would be no second request.
    MessageAnswerer answers(Qt::Key_Y);
    app->OpenExam(); // cancelled
    ASSERT_EQ(dialog.requests().size(), 2);
    EXPECT_EQ(dialog.requests().at(1).initialFolder, folder);
}

// The loader runs without handing control to the event loop: a module's question count seen at
// the status window's paint tells whether the load had started.
TEST_F(OpenExamTest, StatusWindowIsPaintedBeforeEachLoad)
{
    startAndSettle();
    std::vector<int> countsWhenPainted;
    // Notes the question count at each paint of the status window. The first entry is the one that
    // matters, since later paints may come after the load.
    const StatusPaintProbe probe([&] { countsWhenPainted.push_back(state.QuestionCount); });
    open(writeModule("first.prx", ModuleLines(2)));
    ASSERT_EQ(state.QuestionCount, 2);
    ASSERT_FALSE(countsWhenPainted.empty()) << "never painted";
    // Still 0 at the first paint, so the window was on screen before the module's 2 questions were
    // in.
    EXPECT_EQ(countsWhenPainted.front(), 0);

    countsWhenPainted.clear();
    // Agrees to close the first module, which is still loaded.
    MessageAnswerer answers(Qt::Key_Y);
    open(writeModule("second.prx", ModuleLines(3)));
    ASSERT_EQ(state.QuestionCount, 3);
    ASSERT_FALSE(countsWhenPainted.empty()) << "never painted on reopening";
    // The first paint may see the old count or a cleared one; only 3, the new module's count,
    // would mean that the load came first.
    EXPECT_NE(countsWhenPainted.front(), 3);
}

TEST_F(OpenExamTest, ModuleInAFolderNamedOutsideTheCodePageLoads)
{
    startAndSettle();
    // Cyrillic letters, written as escapes so that the test does not depend on the encoding of its
    // source.
    const QString name = QStringLiteral("\u042d\u043a\u0437\u0430\u043c\u0435\u043d\u044b");
    ASSERT_TRUE(QDir(folder.path()).mkdir(name));
    const QString path = writeModule(name + "/exam.prx", ModuleLines(3));
    open(path);
    EXPECT_EQ(state.ExamLoaded, 1);
    EXPECT_EQ(state.QuestionCount, 3);
    // The folder must come back from the settings letter for letter, or the next Open could not
    // start there.
    EXPECT_EQ(ReadSetting(SettingsSection, ModuleFolderKey, QString()),
              QDir(folder.path()).absolutePath() + "/" + name + "/");
}

// After every open the keyboard is back in the main window, on the number box, and the title
// names the screen from its first show.
TEST_F(OpenExamTest, EveryOpenLeavesTheNumberBoxWithTheKeyboardAndTheTitle)
{
    startAndSettle();
    const QString module = writeModule(QStringLiteral("exam.prx"), ModuleLines(3));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Made anew in each round. Round 0 has no exam loaded and gets no question; rounds 1 to 4
        // find the module of the round before and need a Yes to close it.
        MessageAnswerer closeIt;
        if (state.ExamLoaded != 0) {
            closeIt.click("cmdYes");
        }
        open(module);
        frmStartTest* options = app->optionsWindow();
        ASSERT_NE(options, nullptr);
        // Activation and focus are settled by window events, so both are waited for instead of
        // being read at once.
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == app->mainWindow(); }));
        EXPECT_TRUE(WaitFor([options] { return options->txtNum->hasFocus(); }));
        EXPECT_EQ(app->mainWindow()->windowTitle(), "Proctora Gold - [Information & Options]");
    }
}

TEST_F(OpenExamTest, AnsweringNoChangesNothing)
{
    startAndSettle();
    frmStartTest& options = loadExam(3);
    MessageAnswerer answers(Qt::Key_N);
    app->mainWindow()->mnuStartExam->trigger();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(Lines(answers.texts().at(0)),
              "This action will close the current exam module.\nAre you sure you want to "
              "continue?");
    EXPECT_EQ(dialog.requests().size(), 1); // only the first Open's
    // The address is compared as well, to tell a window left alone from one that was closed and
    // loaded again.
    EXPECT_EQ(app->optionsWindow(), &options);
    EXPECT_TRUE(ProgramWindows::isShowing(&options));
    EXPECT_EQ(state.ExamLoaded, 1);
}

TEST_F(OpenExamTest, YesThenCancelClosesTheExamWindowsAndLoadsNothing)
{
    startAndSettle();
    frmStartTest& options = loadExam(3);
    ClickOn(options.Clicker[0]); // Next: the exam runs
    ASSERT_TRUE(app->mainWindow()->mnuCloseExam->isEnabled());
    // Becomes null when the window is destroyed, so the end of the window can be seen without
    // touching `options`, which is no longer valid by then.
    QPointer<frmStartTest> closed = &options;

    // Yes lets the exam close. No path is queued for the dialog, so the Open that follows is
    // cancelled with nothing loaded.
    MessageAnswerer answers(Qt::Key_Y);
    app->mainWindow()->mnuStartExam->trigger();
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(WaitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(app->optionsWindow(), nullptr);
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
    EXPECT_TRUE(ProgramWindows::isShowing(app->activeMenu()));
}

TEST_F(OpenExamTest, OpenWithoutAnExamAsksNothingAndReloadsTheOptionsWindow)
{
    startAndSettle();
    loadExam(3);
    app->ResetExam(); // as after a finished exam
    // The options window of the first module may still exist here. The text "5" below shows that
    // it was filled from the new module and not left at 3.
    open(writeModule("second.prx", ModuleLines(5)));
    EXPECT_EQ(state.ExamLoaded, 1);
    ASSERT_NE(app->optionsWindow(), nullptr);
    EXPECT_EQ(app->optionsWindow()->txtNum->text(), "5");
}

TEST_F(OpenExamTest, CorruptModuleShowsTheDownloadAddress)
{
    startAndSettle();
    std::vector<std::string> lines = ModuleLines(2);
    // The name line starts with "*-" where a proper module has "**". The line itself can be read,
    // so this leads to the single corrupt-file message and not to the numbered error pair that
    // LoadFailureTest expects.
    lines[0] = "*-~NNot a module";
    const QString path = writeModule("corrupt.prx", lines);
    MessageAnswerer answers;
    answers.action(OkWithoutStatusWindow(*app));
    open(path);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0),
              QString::fromStdString("File Corrupt - Please download this exam from " + SiteUrl() +
                                     "/downloads"));
    EXPECT_EQ(state.ExamLoaded, 0);
    // The name must not be taken over from a file that was turned down.
    EXPECT_TRUE(state.ExamName.empty());
    EXPECT_FALSE(ProgramWindows::isShowing(app->optionsWindow()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// One case: what the settings store holds for the site, and the site that the message must then
// name.
struct SiteSetting
{
    const char* name;
    const char* value; // nullptr: no setting at all
    const char* site;  // what the messages and addresses use
};

// GoogleTest finds this by argument type and prints the case's name in its reports in place of the
// struct's bytes.
void PrintTo(const SiteSetting& setting, std::ostream* out)
{
    *out << setting.name;
}

class SiteSettingTest : public ProgramTest, public ::testing::WithParamInterface<SiteSetting>
{
};

TEST_P(SiteSettingTest, CorruptModuleMessageNamesTheSiteOnce)
{
    // Written before the start, so it is in place whenever the program reads it. With nullptr
    // nothing is written, which is a different case from writing an empty text.
    if (GetParam().value) {
        WriteSetting(SettingsSection, SiteUrlKey, GetParam().value);
    }
    startAndSettle();
    std::vector<std::string> lines = ModuleLines(2);
    lines[0] = "*-~NNot a module";
    MessageAnswerer answers(Qt::Key_Return);
    open(writeModule("corrupt.prx", lines));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), QString("File Corrupt - Please download this exam from ") +
                                         GetParam().site + "/downloads");
}

// A trailing slash is dropped, so that just one stands before "downloads". An empty value and one
// without a scheme both fall back to the same site as no setting at all.
INSTANTIATE_TEST_SUITE_P(
    Values, SiteSettingTest,
    ::testing::Values(SiteSetting{"None", nullptr, "http://www.proctora.example"},
                      SiteSetting{"AsTyped", "https://x.example", "https://x.example"},
                      SiteSetting{"TrailingSlash", "http://x.example/", "http://x.example"},
                      SiteSetting{"Empty", "", "http://www.proctora.example"},
                      SiteSetting{"NoScheme", "x.example", "http://www.proctora.example"}),
    [](const ::testing::TestParamInfo<SiteSetting>& info) { return info.param.name; });

// One broken module: how to build the file, and the error number and timing with which its load
// must fail.
struct Failure
{
    const char* name;
    // Expected after "Error Number: " in the second message.
    int number;
    std::vector<std::string> lines; // scrambled as a module is
    QByteArray raw;                 // then these bytes as they stand
    bool missing = false;           // no file at all
    bool pastHeader = true;         // found past the header, so with the status window up
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

class LoadFailureTest : public ProgramTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(LoadFailureTest, ShowsBothMessagesAndForgetsTheExam)
{
    const Failure& failure = GetParam();
    startAndSettle();
    QString path = folder.filePath("bad.prx");
    // For a missing file the path is still opened below, but nothing is written there.
    if (!failure.missing) {
        writeModule("bad.prx", failure.lines);
        // Appending puts the raw bytes behind the scrambled lines, untouched by the scrambling.
        // The file is closed at the end of the block, so the bytes are on disk before the module
        // is opened.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(failure.raw);
    }
    // Latches on the first lock. The lock is released again before the messages show, so its state
    // after the open would not tell whether the status window had been up.
    bool statusShown = false;
    QObject::connect(&app->menuControlsLock(), &MenuControlsLock::lockedChanged,
                     [&](bool locked) { statusShown = statusShown || locked; });
    MessageAnswerer answers;
    // The answers are used in order: the action takes the first message and checks that the status
    // window is gone, and Return closes the second.
    answers.action(OkWithoutStatusWindow(*app)).key(Qt::Key_Return);
    open(path);
    // A fault found without reading past the header is reported before the status window shows.
    EXPECT_EQ(statusShown, failure.pastHeader);
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(Lines(answers.texts().at(0)),
              "An unexpected exception has occurred.\nPlease try again.\n\nIf this problem "
              "persists, please contact Corvanta through www.proctora.example and report the "
              "following number and message...");
    const QString second = Lines(answers.texts().at(1));
    EXPECT_TRUE(second.startsWith(QString("Error Number: %1\nDescription: ").arg(failure.number)))
        << second.toStdString();
    EXPECT_GT(second.size(), QString("Error Number: 1\nDescription: ").size());
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
    EXPECT_EQ(app->optionsWindow(), nullptr); // Open closed it, the load did not bring it back
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Where it was chosen from is remembered even though the load failed.
    EXPECT_EQ(state.ModulePath, path.toStdString());
}

TEST_F(OpenExamTest, FailureNamesAFolderOutsideTheCodePageAsItIsNamed)
{
    startAndSettle();
    // The subfolder is never made, so the load fails as for a missing file. The message must carry
    // the whole path with its umlaut intact.
    const QString missing = folder.filePath(QStringLiteral("Pr\u00fcfungen/gone.prx"));
    MessageAnswerer answers;
    // Two keys, one for each of the two messages of a failed load.
    answers.key(Qt::Key_Return).key(Qt::Key_Return);
    open(missing);
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts().at(1).contains(missing)) << answers.texts().at(1).toStdString();
}

// The first three cases fail at or before the header and expect no status window; the others keep
// the default of `pastHeader`. With no lines, the raw bytes are themselves the header; behind
// "**~NX" the same kind of bytes is the second line. TagsOutOfOrder has ~E before ~M0, NoQuestion
// has answers with no question line above them, and NoAnswer has a question with nothing below it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadFailureTest,
    ::testing::Values(Failure{"Missing", 1, {}, {}, true, false},
                      Failure{"Empty", 2, {}, {}, false, false},
                      Failure{"UndecodableHeader", 3, {}, "--\x02\r\n", false, false},
                      Failure{"Undecodable", 3, {"**~NX"}, "\x01\r\n"},
                      Failure{"TagsOutOfOrder", 4, {"**~NX", "!!~Qq~E~M0~W~A~C", "+a"}, {}},
                      Failure{"NoQuestion", 9, {"**~NX", "+a", "b"}, {}},
                      Failure{"NoAnswer", 10, {"**~NX", "!!~Qq~M0~E~W~A~C"}, {}}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

// The hash worked out after an Open must be the module's that is started, not one opened before.
TEST_F(OpenExamTest, StartedExamCarriesTheHashOfTheModuleOnScreen)
{
    startAndSettle();
    // Different question counts give the two files different contents, and so different hashes to
    // tell them apart.
    const QString first = writeModule("first.prx", ModuleLines(3));
    const QString second = writeModule("second.prx", ModuleLines(5));
    open(first);
    MessageAnswerer answers(Qt::Key_Y);
    open(second);
    ASSERT_EQ(answers.texts().size(), 1);
    // Starts the exam, which creates the session that carries the hash.
    ClickOn(app->optionsWindow()->Clicker[0]);

    const ExamSession* session = app->examRoad().session();
    ASSERT_NE(session, nullptr);
    // Worked out here from the file itself, so the session's value is compared with an independent
    // one.
    const std::string expected = ModuleHash(ToFileSystem(second));
    // The length check keeps two empty hashes from passing as equal.
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_NE(expected, ModuleHash(ToFileSystem(first)));
    EXPECT_EQ(session->moduleHash(), expected);
}

} // namespace
