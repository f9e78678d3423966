/*
 * Drives the score card window with simulated clicks and keys and checks what it shows, what it
 * writes and opens, and when it gives the menu back. The main fixture loads a two-question module
 * into state_, marks the answers and shows a card that works with that state, a scripted file
 * dialog and a menu lock. Reports land in temporary folders and page launches go to a recording
 * browser. A test that saves queues the dialog's answer before the click, and many tests end in
 * one of two shared checks: the card finished and gone, or still open with nothing reset.
 */
#include "core/ExamState.h"
#include "core/ModuleLoader.h"
#include "results/ReportFile.h"
#include "results/ResultsReport.h"
#include "results/frmGraph.h"
#include "tests/core/ModuleFixture.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/StatusPaintProbe.h"
#include "widgets/CodePageText.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuControlsLock.h"
#include "widgets/SettingsStore.h"
#include "widgets/Twips.h"
#include "widgets/frmMessage.h"
#include "widgets/frmStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A folder that no one may create files in, root included (unlike a folder without write
// permission): an installed program's folder, or a save folder that cannot be written.
const QString Unwritable = QStringLiteral("/proc/self");

// A file that cannot be opened reads the same as an empty one. Comparisons with expectedReport()
// still fail then, because the expected bytes end in a line break and so are never empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points $XDG_DATA_HOME, and so the per-user data folder, at a temporary folder while it lives.
class ScopedDataHome
{
public:
    // qgetenv() returns an empty array both for an unset variable and for an empty one, so hadOne_
    // keeps the difference for the destructor.
    ScopedDataHome()
        : previous_(qgetenv("XDG_DATA_HOME")), hadOne_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    }
    // The body runs before dir_ is destroyed, so the variable stops pointing at the temporary
    // folder before that folder is removed.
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
        // Worked out on each call from the variable's present value, so it lies inside the
        // temporary folder only while a ScopedDataHome is alive. Qt may add folders for the
        // organisation and application names, which is why tests compare just the start of the
        // path with path().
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
    ScopedDataHome dataHome_;
    QTemporaryDir programFolder_;
};

TEST_F(AnalysisReportPathTest, ProgramFolderWhenItTakesTheFileElseThePerUserFolder)
{
    // Checked before the first call, so that a redirection that did not take hold stops the test
    // before a folder is created in the user's real data.
    ASSERT_TRUE(ScopedDataHome::ReportPath().startsWith(dataHome_.path() + "/"));
    const struct
    {
        const char* what;
        QString preferred;
        QString expected;
    } cases[] = {
        {"writable program folder", programFolder_.filePath("Results.htm"),
         programFolder_.filePath("Results.htm")},
        {"program folder no one may write to", Unwritable + "/Results.htm",
         ScopedDataHome::ReportPath()},
        {"vanished program folder", programFolder_.filePath("gone/Results.htm"),
         ScopedDataHome::ReportPath()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnalysisReportPath(c.preferred), c.expected) << c.what;
    }
    EXPECT_TRUE(QFileInfo(ScopedDataHome::ReportPath()).dir().exists()) << "created when needed";
    // Hidden entries are listed too, so a dot-named trial file would show up, and so would a
    // "gone" folder created to make the third path work.
    EXPECT_EQ(QDir(programFolder_.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "the probe leaves nothing behind";
}

// Holds a shown card and the objects it works with. Tests adjust state_ or script dialog_, act on
// card_, then call expectFinished() or expectStillOpen() for the outcome.
class ScoreCardTest : public GuiTest
{
protected:
    // Completes the exam state first, then builds the card, then waits for its window. A failed
    // ASSERT here skips the test body, but TearDown() still runs, possibly with no card.
    void SetUp() override
    {
        GuiTest::SetUp();
        state_.AppFolder = ToFileSystem(programFolder_.path());
        state_.SiteUrl = "http://www.proctora.example";
        state_.BrowserPath = ToFileSystem(browser_.path());
        // The order of the options fixes the indexes used in SelectionMatrix below, so adding or
        // moving one changes which answer counts as selected.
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
        ASSERT_EQ(LoadModuleBytes(module, state_, 7).outcome, LoadOutcome::Loaded);
        CreateAnswerMatrices(state_, state_.QuestionCount);
        // The row is the question and the column the option: [0][0] picks 443, which is right, and
        // [1][2] picks IP, which is wrong. ResultByQuestion says the same as {1, 0}, set by hand
        // because no scoring runs here; one right out of two gives the 50% passed to setScore().
        state_.SelectionMatrix[0][0] = true;
        state_.SelectionMatrix[1][2] = true;
        state_.ResultByQuestion = {1, 0};
        state_.ScoreSummaryText = "Out of 2 questions chosen, you have correctly answered 1";
        state_.ExamLoaded = 1;

        // Connected before the card exists, so that the lock it takes on opening is recorded as
        // the first entry, false.
        QObject::connect(&menuLock_, &MenuControlsLock::lockedChanged,
                         [this](bool locked) { menuEnabled_.push_back(!locked); });
        // The card deletes itself once it has closed, so it is made with new and watched through a
        // QPointer instead of being a member object.
        card_ = new frmGraph(state_, dialog_, menuLock_);
        // Stands in for the application's ResetExam.
        QObject::connect(card_, &frmGraph::unloaded, [this] {
            ++unloads_;
            state_.ExamLoaded = 0;
        });
        card_->setScore(QString::fromStdString(state_.ScoreSummaryText),
                        QStringLiteral("To the nearest percent, you have scored 50%"));
        card_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card_));
    }

    // Deletes a card that a test left open, before the state, dialog and lock it was given are
    // destroyed. If the card has already deleted itself, card_ is null and the delete does
    // nothing.
    void TearDown() override
    {
        delete card_.data();
        GuiTest::TearDown();
    }

    // The card has closed and unloaded, and is gone.
    void expectFinished()
    {
        // The deletion comes from the event loop some time after the card closes, so it has to be
        // waited for.
        EXPECT_TRUE(WaitFor([this] { return card_.isNull(); }));
        EXPECT_EQ(unloads_, 1);
        EXPECT_EQ(state_.ExamLoaded, 0);
        EXPECT_EQ(menuEnabled_, (std::vector<bool>{false, true}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(StatusShowing());
    }

    // The card is still up with both buttons, the exam not reset and the menu still off.
    void expectStillOpen()
    {
        // ASSERT leaves this helper and not the calling test, but it keeps the lines below from
        // using a null card.
        ASSERT_FALSE(card_.isNull());
        EXPECT_TRUE(card_->isVisible());
        EXPECT_TRUE(card_->cmdAnalyze->isVisible());
        EXPECT_TRUE(card_->cmdSave->isVisible());
        EXPECT_EQ(unloads_, 0);
        EXPECT_EQ(state_.ExamLoaded, 1);
        EXPECT_EQ(menuEnabled_, std::vector<bool>{false});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Built from state_ at the time of the call, so a test that changes the state gets a matching
    // report. It can be called after the card has unloaded, because the fixture's unloaded handler
    // changes ExamLoaded alone and leaves the questions and answers in place.
    QByteArray expectedReport() const
    {
        return QByteArray::fromStdString(BuildResultsReport(state_)) + "\r\n";
    }

    // Searches the top-level windows instead of asking a known instance, so it finds a status
    // window whoever made it. A hidden one that still exists does not count.
    static bool StatusShowing()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmStatus*>(window) && window->isVisible()) {
                return true;
            }
        }
        return false;
    }

    // Declared first and so destroyed last: the variable stays redirected while the other members
    // are torn down.
    ScopedDataHome dataHome_;
    QTemporaryDir programFolder_;
    QTemporaryDir saveFolder_;
    ExamState state_;
    RecordingBrowser browser_;
    ScriptedFileDialog dialog_;
    MenuControlsLock menuLock_;
    std::vector<bool>
        menuEnabled_; // the Active Menu's controls enabled (true) or disabled, in order
    int unloads_ = 0;
    QPointer<frmGraph> card_;
};

TEST_F(ScoreCardTest, LayoutAndTexts)
{
    EXPECT_EQ(card_->windowTitle(), "Score Card");
    EXPECT_EQ(card_->size(), QSize(Twips(7140), Twips(4440)));
    EXPECT_EQ(card_->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(card_->palette().color(QPalette::Window), QColor(255, 255, 255));
    // Centred on the design width: 1598 + 3945 / 2 is about 3570, half of 7140. The button pair
    // below has the same middle, (1710 + 3690 + 1740) / 2 = 3570.
    EXPECT_EQ(card_->imgSmall->geometry(), TwipsRect(1598, 0, 3945, 1050));

    EXPECT_EQ(card_->lblTellEm->text(), "Out of 2 questions chosen, you have correctly answered 1");
    EXPECT_EQ(card_->lblpercent->text(), "To the nearest percent, you have scored 50%");
    EXPECT_EQ(card_->lblTellEm->pos(), QPoint(Twips(165), Twips(1170)));
    EXPECT_EQ(card_->lblpercent->pos(), QPoint(Twips(165), Twips(1695)));
    EXPECT_EQ(card_->lblTellEm->palette().color(QPalette::WindowText), QColor(0, 0, 64));
    EXPECT_TRUE(card_->lblTellEm->font().bold());
    EXPECT_EQ(card_->lblTellEm->size(), card_->lblTellEm->sizeHint()) << "sized to its text";
    card_->setScore("<b>1</b> && 2", "x"); // shown as it stands
    EXPECT_EQ(card_->lblTellEm->textFormat(), Qt::PlainText);
    EXPECT_EQ(card_->lblTellEm->text(), "<b>1</b> && 2");

    const auto spoken = [](QLabel* label) {
        return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    };
    EXPECT_EQ(spoken(card_->Label2),
              "Click 'Analyze Now' to access FREE personalised training material that reviews "
              "your answers and provides explanations for this exam! (Requires Internet "
              "Connection)");
    EXPECT_EQ(spoken(card_->Label1),
              "If you do not currently have an Internet Connection, click 'Save & Close' to "
              "retain your current results for later analysis.");
    EXPECT_EQ(card_->Label2->geometry().topLeft(), QPoint(Twips(165), Twips(2055)));
    EXPECT_EQ(card_->Label2->width(), Twips(6870));
    EXPECT_EQ(card_->Label1->geometry().topLeft(), QPoint(Twips(165), Twips(2925)));
    EXPECT_EQ(card_->Label1->width(), Twips(6660));
    EXPECT_GT(card_->Label2->height(), QFontMetrics(card_->Label2->font()).height()) << "wrapped";

    EXPECT_EQ(card_->cmdAnalyze->caption(), "&Analyze");
    EXPECT_EQ(card_->cmdSave->caption(), "&Save && Close");
    EXPECT_EQ(card_->cmdAnalyze->geometry(), TwipsRect(1710, 3915, 1740, 285));
    EXPECT_EQ(card_->cmdSave->geometry(), TwipsRect(3690, 3915, 1740, 285));
}

// Renders each caption a second time in an ordinary QLabel with the same font, colours, size and
// alignment and compares the two pictures, so a misplaced underline or line break makes the test
// fail.
TEST_F(ScoreCardTest, CaptionsUnderlineTheButtonsLettersAsAPlainLabelWithABuddyDoes)
{
    const struct
    {
        QLabel* label;
        const char* caption;
    } cases[] = {
        {card_->Label2,
         "Click '&Analyze Now' to access FREE personalised training material that reviews your "
         "answers and provides explanations for this exam! (Requires Internet Connection)"},
        {card_->Label1, "If you do not currently have an Internet Connection, click '&Save && "
                        "Close' to retain your current results for later analysis."},
    };
    for (const auto& c : cases) {
        QLabel stock(c.caption, card_); // Qt's own way to show an access key in a label
        stock.setTextFormat(Qt::PlainText);
        // QLabel treats & as an access key only when it has a buddy. Which widget that is makes no
        // difference to the picture, so the Save button serves for both captions.
        stock.setBuddy(card_->cmdSave);
        stock.setFont(c.label->font());
        stock.setPalette(c.label->palette());
        stock.setWordWrap(true);
        stock.setAlignment(c.label->alignment());
        stock.resize(c.label->size());
        ASSERT_EQ(c.label->height(), stock.heightForWidth(c.label->width()));
        EXPECT_EQ(c.label->grab().toImage(), stock.grab().toImage())
            << c.label->objectName().toStdString();
    }
}

TEST_F(ScoreCardTest, WidensToShowLongSentencesWholeAndCentred)
{
    card_->setScore("Out of 32767 questions chosen, you have correctly answered 32767",
                    "To the nearest percent, you have scored 100%");
    const QRect sentence = card_->lblTellEm->geometry();
    EXPECT_EQ(sentence.size(), card_->lblTellEm->sizeHint());
    EXPECT_EQ(sentence.left(), Twips(165));
    EXPECT_GT(card_->width(), Twips(7140));
    // QRect::right() is left + width - 1, hence the extra 1. With left 10 and width 100, right()
    // is 109, and a card 120 wide leaves 120 - 109 - 1 = 10.
    EXPECT_EQ(card_->width() - sentence.right() - 1, Twips(165)) << "the same margin right";
    EXPECT_EQ(card_->height(), Twips(4440));

    const int middle = card_->width() / 2;
    // Halving whole pixels can lose half a pixel on either side, so the centre checks allow a
    // small difference.
    EXPECT_LE(std::abs(card_->imgSmall->geometry().center().x() - middle), 1);
    EXPECT_LE(std::abs((card_->cmdAnalyze->x() + card_->cmdSave->geometry().right()) / 2 - middle),
              1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(card_->frameGeometry().center().x() - screen.center().x()), 2);

    card_->setScore("Out of 2 questions chosen, you have correctly answered 2", "100%");
    EXPECT_EQ(card_->width(), Twips(7140)) << "never narrower than designed";
    EXPECT_EQ(card_->imgSmall->geometry(), TwipsRect(1598, 0, 3945, 1050));
}

TEST_F(ScoreCardTest, AsksForNoFrameButtonsAndRefusesToMinimise)
{
    const Qt::WindowFlags flags = card_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint));
    card_->showMinimized(); // as a window manager's own button would
    EXPECT_TRUE(WaitFor([this] { return !card_->isMinimized(); }));
    EXPECT_TRUE(card_->isVisible());
}

TEST_F(ScoreCardTest, OnlyItsCommandsCloseIt)
{
    QTest::keyClick(card_, Qt::Key_Escape);
    QCloseEvent byTheUser; // as the window manager sends it
    // A close event made in code looks like a call to close(), which the card obeys, as the next
    // test shows. The spontaneous mark makes it look like the window system's own, and it goes
    // through notify() because sendEvent() would clear that mark.
    QSpontaneKeyEvent::setSpontaneous(&byTheUser);
    qApp->notify(card_, &byTheUser);
    EXPECT_FALSE(byTheUser.isAccepted());
    expectStillOpen();
}

TEST_F(ScoreCardTest, HoldsTheMenuLockUntilItUnloads)
{
    EXPECT_EQ(menuEnabled_, std::vector<bool>{false});
    card_->close(); // the program closing the exam windows
    // The release and the unload happen inside close() itself; the deletion follows later and must
    // not report a second unload.
    EXPECT_EQ(menuEnabled_, (std::vector<bool>{false, true}));
    EXPECT_EQ(unloads_, 1);
    EXPECT_TRUE(WaitFor([this] { return card_.isNull(); }));
    EXPECT_EQ(unloads_, 1);
}

TEST_F(ScoreCardTest, SaveAndCloseWritesTheReportWhereChosenAndRemembersTheFolder)
{
    const QString path = saveFolder_.filePath("exam1"); // typed without an extension
    dialog_.choose(path);
    ClickOn(card_->cmdSave);

    ASSERT_EQ(dialog_.requests().size(), 1);
    const FileDialogRequest& request = dialog_.requests().at(0);
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.fileName, QString());
    EXPECT_EQ(request.filter, "Proctora Gold Results (*.htm)|*.htm");
    EXPECT_EQ(request.title, "Save your Proctora Gold results (*.htm)");
    EXPECT_EQ(request.initialFolder, programFolder_.path()) << "RDirectory's default";

    EXPECT_EQ(ReadAll(path), expectedReport());
    // The listing shows that the name was used as typed, with no .htm added and no other file left
    // beside it.
    EXPECT_EQ(QDir(saveFolder_.path()).entryList(QDir::Files), QStringList{"exam1"});
    EXPECT_EQ(ResultsFolderSetting(state_), saveFolder_.path() + "/");
    expectFinished();
}

TEST_F(ScoreCardTest, NextSaveStartsInTheRememberedFolder)
{
    WriteSetting(SettingsSection, ResultsFolderKey, saveFolder_.path() + "/");
    dialog_.cancel();
    ClickOn(card_->cmdSave);
    ASSERT_EQ(dialog_.requests().size(), 1);
    EXPECT_EQ(dialog_.requests().at(0).initialFolder, saveFolder_.path() + "/");
}

TEST_F(ScoreCardTest, CancelledSaveKeepsTheCard)
{
    dialog_.cancel();
    ClickOn(card_->cmdSave);
    expectStillOpen();
    EXPECT_EQ(ResultsFolderSetting(state_), programFolder_.path()) << "RDirectory unchanged";
    EXPECT_TRUE(QDir(programFolder_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ScoreCardTest, FailedSaveKeepsTheCardTheFolderAndTheResultsForASecondTry)
{
    const QString previous = programFolder_.path() + "/";
    WriteSetting(SettingsSection, ResultsFolderKey, previous);
    const QString bad = Unwritable + "/exam1.htm";
    const QString good = saveFolder_.filePath("exam1.htm");
    // Answers are handed out in order: the first click gets the bad path and the second the good
    // one.
    dialog_.choose(bad);
    dialog_.choose(good);
    MessageAnswerer answers;
    // Runs while the message is up, inside the first click. Its Return closes the message, without
    // which the click would not come back.
    answers.action([this](frmMessage& message) {
        // By the time the user reads it, the work is over.
        EXPECT_FALSE(StatusShowing());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(card_->isVisible());
        QTest::keyClick(&message, Qt::Key_Return);
    });

    ClickOn(card_->cmdSave);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().at(0).contains(bad)) << answers.texts().at(0).toStdString();
    EXPECT_TRUE(answers.texts().at(0).contains("Save & Close"))
        << answers.texts().at(0).toStdString();
    expectStillOpen();
    EXPECT_EQ(ResultsFolderSetting(state_), previous) << "RDirectory unchanged";

    ClickOn(card_->cmdSave);
    ASSERT_EQ(dialog_.requests().size(), 2);
    EXPECT_EQ(dialog_.requests().at(1).initialFolder, previous) << "not where saving failed";
    EXPECT_EQ(ReadAll(good), expectedReport());
    EXPECT_EQ(ResultsFolderSetting(state_), saveFolder_.path() + "/");
    expectFinished();
}

TEST_F(ScoreCardTest, AnalyzeWritesResultsIntoTheProgramFolderAndOpensIt)
{
    const QString report = programFolder_.filePath("Results.htm");
    // An older file is put there first, so the test covers replacement too: if some of its text
    // were left over, the comparison below would fail.
    QFile old(report);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous exam's report, replaced without asking");
    old.close();

    ClickOn(card_->cmdAnalyze);
    EXPECT_EQ(ReadAll(report), expectedReport());
    ASSERT_TRUE(browser_.waitForLaunches(1));
    EXPECT_EQ(browser_.launches().at(0), QStringList{report});
    EXPECT_TRUE(dialog_.requests().isEmpty());
    expectFinished();
}

TEST_F(ScoreCardTest, AnalyzeWithAReadOnlyProgramFolderUsesThePerUserFolder)
{
    // Changed after the card was built, so this test also needs the card to take the folder from
    // state_ at the click and not from a copy made earlier.
    state_.AppFolder = ToFileSystem(Unwritable);
    ClickOn(card_->cmdAnalyze);
    const QString report = ScopedDataHome::ReportPath();
    ASSERT_TRUE(report.startsWith(dataHome_.path()));
    EXPECT_EQ(ReadAll(report), expectedReport());
    ASSERT_TRUE(browser_.waitForLaunches(1));
    EXPECT_EQ(browser_.launches().at(0), QStringList{report});
    expectFinished();
}

struct ReportCommand
{
    const char* name;
    bool save; // Save & Close, else Analyze
};

// GoogleTest finds this overload by its argument type when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const ReportCommand& command, std::ostream* out)
{
    *out << command.name;
}

class StatusBeforeReportTest : public ScoreCardTest,
                               public ::testing::WithParamInterface<ReportCommand>
{
};

// The report is built and written without handing control to the event loop: whether its file
// exists at the status window's paint tells whether the work had started.
TEST_P(StatusBeforeReportTest, StatusWindowIsPaintedBeforeTheReportIsWritten)
{
    const bool save = GetParam().save;
    const QString report =
        save ? saveFolder_.filePath("exam1.htm") : programFolder_.filePath("Results.htm");
    // Gets one entry for each paint of the status window, true if the report's file was already
    // there.
    std::vector<bool> writtenWhenPainted;
    const StatusPaintProbe probe([&] { writtenWhenPainted.push_back(QFile::exists(report)); });
    if (save) {
        dialog_.choose(report);
        ClickOn(card_->cmdSave);
    } else {
        ClickOn(card_->cmdAnalyze);
    }
    // Shows that the watched path was the right one. With a wrong path the probe would record
    // false at every paint and the test would prove nothing.
    ASSERT_TRUE(QFile::exists(report));
    ASSERT_FALSE(writtenWhenPainted.empty()) << "never painted";
    // Just the first paint counts, since a later one may rightly come after the file is written.
    EXPECT_FALSE(writtenWhenPainted.front());
    expectFinished();
}

INSTANTIATE_TEST_SUITE_P(Commands, StatusBeforeReportTest,
                         ::testing::Values(ReportCommand{"Analyze", false},
                                           ReportCommand{"SaveAndClose", true}),
                         [](const ::testing::TestParamInfo<ReportCommand>& info) {
                             // Becomes the end of the test's name, where GoogleTest accepts
                             // letters, digits and underscores, hence SaveAndClose without spaces
                             // or an ampersand.
                             return std::string(info.param.name);
                         });

TEST_F(ScoreCardTest, HoverHighlightsOneButtonUntilTheBackground)
{
    MoveMouseOver(card_->cmdAnalyze);
    EXPECT_TRUE(card_->cmdAnalyze->isHighlighted());
    EXPECT_FALSE(card_->cmdSave->isHighlighted());
    MoveMouseOver(card_->cmdSave);
    EXPECT_FALSE(card_->cmdAnalyze->isHighlighted());
    EXPECT_TRUE(card_->cmdSave->isHighlighted());
    EXPECT_TRUE(card_->cmdSave->font().bold());

    MoveMouseOver(card_->Label1); // a plain label is no reset surface
    MoveMouseOver(card_->imgSmall);
    EXPECT_TRUE(card_->cmdSave->isHighlighted());

    const QPoint background(5, card_->height() - 5);
    // The point must hit the card itself, because a child there would receive the mouse move in
    // its place.
    ASSERT_EQ(card_->childAt(background), nullptr);
    MoveMouseOver(card_, background);
    EXPECT_FALSE(card_->cmdAnalyze->isHighlighted());
    EXPECT_FALSE(card_->cmdSave->isHighlighted());
}

TEST_F(ScoreCardTest, ScreenReadersHearEveryControlByName)
{
    ExpectNodes(card_, {
                           {"frmGraph", QAccessible::Dialog, "Score Card"},
                           {"imgSmall", QAccessible::Graphic, "Proctora Gold"},
                           {"cmdAnalyze", QAccessible::Button, "Analyze"},
                           {"cmdSave", QAccessible::Button, "Save & Close"},
                       });
    EXPECT_TRUE(UnnamedControls(card_).isEmpty());
    const struct
    {
        LabelButton* button;
        const char* keys;
    } buttons[] = {{card_->cmdAnalyze, "Alt+A, A"}, {card_->cmdSave, "Alt+S, S"}};
    // The keys go into the description, so the name stays short while a reader can still announce
    // both the Alt shortcut and the bare letter.
    for (const auto& b : buttons) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(b.button);
        EXPECT_EQ(reader->text(QAccessible::Description), b.keys);
    }
}

TEST_F(ScoreCardTest, OpensWithTheFocusOnSaveAndTabGoesBetweenTheTwoButtons)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(card_));
    EXPECT_EQ(QApplication::focusWidget(), card_->cmdSave);
    const QImage focused = card_->cmdSave->grab().toImage();
    // With two stops, Tab and Backtab lead to the same neighbour: from Save to Analyze, to Save,
    // and back to Analyze.
    PressKey(card_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card_->cmdAnalyze);
    EXPECT_NE(card_->cmdSave->grab().toImage(), focused) << "the focus mark goes with the focus";
    PressKey(card_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card_->cmdSave);
    PressKey(card_, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), card_->cmdAnalyze);
}

TEST_F(ScoreCardTest, SaveRunsOnItsKeysAndOtherKeysLeaveTheCardUp)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(card_));
    const struct
    {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool saves;
    } cases[] = {
        {"Alt+S", Qt::Key_S, Qt::AltModifier, true},
        {"S", Qt::Key_S, Qt::NoModifier, true},
        {"Enter on Save", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter on Save", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Space on Save", Qt::Key_Space, Qt::NoModifier, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"another letter", Qt::Key_X, Qt::NoModifier, false},
        {"Alt and another letter", Qt::Key_X, Qt::AltModifier, false},
    };
    // Running total of the dialogs expected. The five saving keys bring it to 5 and the last three
    // leave it there, so a key that wrongly opens a dialog is caught in its own round.
    qsizetype saves = 0;
    for (const auto& c : cases) {
        // Cancelling keeps the card open for the next key. Rounds that open no dialog leave their
        // cancel unused.
        dialog_.cancel();
        PressKey(card_, c.key, c.modifiers);
        saves += c.saves ? 1 : 0;
        EXPECT_EQ(dialog_.requests().size(), saves) << c.what;
        // The focus must come back to Save each time, because the Enter and Space cases act on the
        // focused button.
        EXPECT_EQ(QApplication::focusWidget(), card_->cmdSave) << c.what;
    }
    expectStillOpen();
}

TEST_F(ScoreCardTest, AnalyzeRunsOnAltA)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(card_));
    PressKey(card_, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(browser_.waitForLaunches(1));
    EXPECT_TRUE(dialog_.requests().isEmpty());
    expectFinished();
}
