#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "results/ReportFile.h"
#include "results/ResultsReport.h"
#include "results/frmGraph.h"
#include "shell/CodePageText.h"
#include "shell/LabelButton.h"
#include "shell/MenuControlsLock.h"
#include "shell/SettingsStore.h"
#include "shell/Twips.h"
#include "shell/frmMessage.h"
#include "shell/frmStatus.h"
#include "tests/core/ModuleFixture.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A folder that no one may create files in, root included (unlike a folder without write
// permission): an installed program's folder, or a save folder that cannot be written.
const QString Unwritable = QStringLiteral("/proc/self");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points $XDG_DATA_HOME, and so the per-user data folder, at a temporary folder while it lives.
class ScopedDataHome
{
public:
    ScopedDataHome()
        : previous_(qgetenv("XDG_DATA_HOME")), hadOne_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    }
    ~ScopedDataHome()
    {
        if (hadOne_) {
            qputenv("XDG_DATA_HOME", previous_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }

    // Where the per-user report goes.
    static QString ReportPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
               QStringLiteral("/Results.htm");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadOne_;
};

} // namespace

class AnalysisReportPathTest : public ::testing::Test
{
protected:
    ScopedDataHome dataHome;
    QTemporaryDir programFolder;
};

TEST_F(AnalysisReportPathTest, ProgramFolderWhenItTakesTheFileElseThePerUserFolder)
{
    ASSERT_TRUE(ScopedDataHome::ReportPath().startsWith(dataHome.path() + "/"));
    const struct
    {
        const char* what;
        QString preferred;
        QString expected;
    } cases[] = {
        {"writable program folder", programFolder.filePath("Results.htm"),
         programFolder.filePath("Results.htm")},
        {"program folder no one may write to", Unwritable + "/Results.htm",
         ScopedDataHome::ReportPath()},
        {"vanished program folder", programFolder.filePath("gone/Results.htm"),
         ScopedDataHome::ReportPath()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalysisReportPath(c.preferred), c.expected) << c.what;
    }
    EXPECT_TRUE(QFileInfo(ScopedDataHome::ReportPath()).dir().exists()) << "created when needed";
    EXPECT_EQ(QDir(programFolder.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "the probe leaves nothing behind";
}

class ScoreCardTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        state.AppFolder = ToFileSystem(programFolder.path());
        state.SiteUrl = "http://www.proctora.example";
        state.BrowserPath = ToFileSystem(browser.path());
        const std::string module = Scramble({
            "**~NScore Card Exam",
            "!!~QWhich port does HTTPS use?~M0~E~Whttp://q.example/1~A~C",
            "+443",
            "80",
            "!!~QPick the <b>two</b> transport protocols~M1~E~Whttp://q.example/2~A~C",
            "+TCP",
            "+UDP",
            "IP",
        });
        ASSERT_EQ(LoadModuleBytes(module, state, 7).outcome, LoadOutcome::Loaded);
        CreateAnswerMatrices(state, state.QuestionCount);
        state.SelectionMatrix[0][0] = true;
        state.SelectionMatrix[1][2] = true;
        state.ResultByQuestion = {1, 0};
        state.ScoreSummaryText = "Out of 2 questions chosen, you have correctly answered 1";
        state.ExamLoaded = 1;

        QObject::connect(&menuLock, &MenuControlsLock::lockedChanged,
                         [this](bool locked) { menuEnabled.push_back(!locked); });
        card = new frmGraph(state, dialog, menuLock);
        // Stands in for the application's ResetExam.
        QObject::connect(card, &frmGraph::unloaded, [this] {
            ++unloads;
            state.ExamLoaded = 0;
        });
        card->setScore(QString::fromStdString(state.ScoreSummaryText),
                       QStringLiteral("To the nearest percent, you have scored 50%"));
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    }

    void TearDown() override
    {
        delete card.data();
        GuiTest::TearDown();
    }

    // The card has closed and unloaded, and is gone.
    void expectFinished()
    {
        EXPECT_TRUE(WaitFor([this] { return card.isNull(); }));
        EXPECT_EQ(unloads, 1);
        EXPECT_EQ(state.ExamLoaded, 0);
        EXPECT_EQ(menuEnabled, (std::vector<bool>{false, true}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(StatusShowing());
    }

    // The card is still up with both buttons, the exam not reset and the menu still off.
    void expectStillOpen()
    {
        ASSERT_FALSE(card.isNull());
        EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(card->cmdAnalyze->isVisible());
        EXPECT_TRUE(card->cmdSave->isVisible());
        EXPECT_EQ(unloads, 0);
        EXPECT_EQ(state.ExamLoaded, 1);
        EXPECT_EQ(menuEnabled, std::vector<bool>{false});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    QByteArray expectedReport() const
    {
        return QByteArray::fromStdString(BuildResultsReport(state)) + "\r\n";
    }

    static bool StatusShowing()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmStatus*>(window) && window->isVisible()) {
                return true;
            }
        }
        return false;
    }

    ScopedDataHome dataHome;
    QTemporaryDir programFolder;
    QTemporaryDir saveFolder;
    ExamState state;
    RecordingBrowser browser;
    ScriptedFileDialog dialog;
    MenuControlsLock menuLock;
    std::vector<bool>
        menuEnabled; // the Active Menu's controls enabled (true) or disabled, in order
    int unloads = 0;
    QPointer<frmGraph> card;
};

TEST_F(ScoreCardTest, LayoutAndTexts)
{
    EXPECT_EQ(card->windowTitle(), "Score Card");
    EXPECT_EQ(card->size(), QSize(Twips(7140), Twips(4440)));
    EXPECT_EQ(card->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(card->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(card->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(card->imgSmall->geometry(), TwipsRect(1598, 0, 3945, 1050));

    EXPECT_EQ(card->lblTellEm->text(), "Out of 2 questions chosen, you have correctly answered 1");
    EXPECT_EQ(card->lblpercent->text(), "To the nearest percent, you have scored 50%");
    EXPECT_EQ(card->lblTellEm->pos(), QPoint(Twips(165), Twips(1170)));
    EXPECT_EQ(card->lblpercent->pos(), QPoint(Twips(165), Twips(1695)));
    EXPECT_EQ(card->lblTellEm->palette().color(QPalette::WindowText), QColor(0, 0, 64));
    EXPECT_TRUE(card->lblTellEm->font().bold());
    EXPECT_EQ(card->lblTellEm->size(), card->lblTellEm->sizeHint()) << "sized to its text";
    card->setScore("<b>1</b> && 2", "x"); // shown as it stands
    EXPECT_EQ(card->lblTellEm->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->lblTellEm->text(), "<b>1</b> && 2");

    EXPECT_EQ(card->Label2->text(),
              "Click '&Analyze Now' to access FREE personalised training material that reviews "
              "your answers and provides explanations for this exam! (Requires Internet "
              "Connection)");
    EXPECT_EQ(card->Label1->text(),
              "If you do not currently have an Internet Connection, click '&Save && Close' to "
              "retain your current results for later analysis.");
    EXPECT_EQ(card->Label2->geometry().topLeft(), QPoint(Twips(165), Twips(2055)));
    EXPECT_EQ(card->Label2->width(), Twips(6870));
    EXPECT_EQ(card->Label1->geometry().topLeft(), QPoint(Twips(165), Twips(2925)));
    EXPECT_EQ(card->Label1->width(), Twips(6660));
    EXPECT_GT(card->Label2->height(), QFontMetrics(card->Label2->font()).height()) << "wrapped";
    EXPECT_EQ(card->Label2->buddy(), card->cmdAnalyze);
    EXPECT_EQ(card->Label1->buddy(), card->cmdSave);

    EXPECT_EQ(card->cmdAnalyze->caption(), "&Analyze");
    EXPECT_EQ(card->cmdSave->caption(), "&Save && Close");
    EXPECT_EQ(card->cmdAnalyze->geometry(), TwipsRect(1710, 3915, 1740, 285));
    EXPECT_EQ(card->cmdSave->geometry(), TwipsRect(3690, 3915, 1740, 285));
}

TEST_F(ScoreCardTest, OnlyItsCommandsCloseIt)
{
    QTest::keyClick(card, Qt::Key_Escape);
    QCloseEvent byTheUser; // as the window manager sends it
    QSpontaneKeyEvent::setSpontaneous(&byTheUser);
    qApp->notify(card, &byTheUser);
    EXPECT_FALSE(byTheUser.isAccepted());
    expectStillOpen();
}

TEST_F(ScoreCardTest, HoldsTheMenuLockUntilItUnloads)
{
    EXPECT_EQ(menuEnabled, std::vector<bool>{false});
    card->close(); // the program closing the exam windows
    EXPECT_EQ(menuEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(WaitFor([this] { return card.isNull(); }));
    EXPECT_EQ(unloads, 1);
}

TEST_F(ScoreCardTest, SaveAndCloseWritesTheReportWhereChosenAndRemembersTheFolder)
{
    const QString path = saveFolder.filePath("exam1"); // typed without an extension
    dialog.choose(path);
    ClickOn(card->cmdSave);

    ASSERT_EQ(dialog.requests().size(), 1);
    const FileDialogRequest& request = dialog.requests().at(0);
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, QString());
    EXPECT_EQ(request.filter, "Proctora Gold Results (*.htm)|*.htm");
    EXPECT_EQ(request.title, "Save your Proctora Gold results (*.htm)");
    EXPECT_EQ(request.initialFolder, programFolder.path()) << "RDirectory's default";

    EXPECT_EQ(ReadAll(path), expectedReport());
    EXPECT_EQ(QDir(saveFolder.path()).entryList(QDir::Files), QStringList{"exam1"});
    EXPECT_EQ(ResultsFolderSetting(state), saveFolder.path() + "/");
    expectFinished();
}

TEST_F(ScoreCardTest, NextSaveStartsInTheRememberedFolder)
{
    WriteSetting(SettingsSection, ResultsFolderKey, saveFolder.path() + "/");
    dialog.cancel();
    ClickOn(card->cmdSave);
    ASSERT_EQ(dialog.requests().size(), 1);
    EXPECT_EQ(dialog.requests().at(0).initialFolder, saveFolder.path() + "/");
}

TEST_F(ScoreCardTest, CancelledSaveKeepsTheCard)
{
    dialog.cancel();
    ClickOn(card->cmdSave);
    expectStillOpen();
    EXPECT_EQ(ResultsFolderSetting(state), programFolder.path()) << "RDirectory unchanged";
    EXPECT_TRUE(QDir(programFolder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ScoreCardTest, FailedSaveKeepsTheCardAndTheResultsForASecondTry)
{
    const QString bad = Unwritable + "/exam1.htm";
    const QString good = saveFolder.filePath("exam1.htm");
    dialog.choose(bad);
    dialog.choose(good);
    MessageAnswerer answers;
    answers.action([this](frmMessage& message) {
        // By the time the user reads it, the work is over.
        EXPECT_FALSE(StatusShowing());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(card->isVisible());
        QTest::keyClick(&message, Qt::Key_Return);
    });

    ClickOn(card->cmdSave);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).contains(bad)) << answers.texts().at(0).toStdString();
    EXPECT_TRUE(answers.texts().at(0).contains("Save & Close"))
        << answers.texts().at(0).toStdString();
    expectStillOpen();

    ClickOn(card->cmdSave);
    EXPECT_EQ(ReadAll(good), expectedReport());
    EXPECT_EQ(ResultsFolderSetting(state), saveFolder.path() + "/");
    expectFinished();
}

TEST_F(ScoreCardTest, AnalyzeWritesResultsIntoTheProgramFolderAndOpensIt)
{
    const QString report = programFolder.filePath("Results.htm");
    QFile old(report);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous exam's report, replaced without asking");
    old.close();

    ClickOn(card->cmdAnalyze);
    EXPECT_EQ(ReadAll(report), expectedReport());
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0), QStringList{report});
    EXPECT_TRUE(dialog.requests().isEmpty());
    expectFinished();
}

TEST_F(ScoreCardTest, AnalyzeWithAReadOnlyProgramFolderUsesThePerUserFolder)
{
    state.AppFolder = ToFileSystem(Unwritable);
    ClickOn(card->cmdAnalyze);
    const QString report = ScopedDataHome::ReportPath();
    ASSERT_TRUE(report.startsWith(dataHome.path()));
    EXPECT_EQ(ReadAll(report), expectedReport());
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0), QStringList{report});
    expectFinished();
}

TEST_F(ScoreCardTest, HoverHighlightsOneButtonUntilTheBackground)
{
    MoveMouseOver(card->cmdAnalyze);
    EXPECT_TRUE(card->cmdAnalyze->isHighlighted());
    EXPECT_FALSE(card->cmdSave->isHighlighted());
    MoveMouseOver(card->cmdSave);
    EXPECT_FALSE(card->cmdAnalyze->isHighlighted());
    EXPECT_TRUE(card->cmdSave->isHighlighted());
    EXPECT_TRUE(card->cmdSave->font().bold());

    MoveMouseOver(card->Label1); // a plain label is no reset surface
    MoveMouseOver(card->imgSmall);
    EXPECT_TRUE(card->cmdSave->isHighlighted());

    const QPoint background(5, card->height() - 5);
    ASSERT_EQ(card->childAt(background), nullptr);
    MoveMouseOver(card, background);
    EXPECT_FALSE(card->cmdAnalyze->isHighlighted());
    EXPECT_FALSE(card->cmdSave->isHighlighted());
}
