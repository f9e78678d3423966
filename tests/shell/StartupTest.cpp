/*
 * Starts the program through the ProgramTest fixture and checks its life from start to end: the
 * values set once, the splash and the windows loaded behind it, the menu tree, the web pages and
 * the two ways out. Tests that call start() look at the program from its first moment, while those
 * that need an exam call startAndSettle() before loadExam(). Results are read from the shared
 * state object, from the windows that app hands out and from the launches the browser member has
 * recorded.
 */
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "shell/frmSplash.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace {

using StartupTest = ProgramTest;

TEST_F(StartupTest, MainSetsTheValuesFixedForTheRun)
{
    start();
    EXPECT_EQ(state.SiteUrl, SiteUrl());
    EXPECT_EQ(state.AidValue, "0");
    EXPECT_EQ(state.SponsorInfoUrl, SiteUrl() + "/sponsor/info.asp?aid=0");
    EXPECT_EQ(state.SignUpUrl, SiteUrl() + "/signup.asp");
    EXPECT_EQ(state.AppFolder, QCoreApplication::applicationDirPath().toStdString());
    EXPECT_FALSE(state.AppFolder.ends_with('/'));
    EXPECT_EQ(state.BrowserPath, browser.path().toStdString());
    // A screen 960 pixels high gives 960 / 480 = 2; the float divisor keeps fractions, so 1080
    // gives 2.25.
    EXPECT_FLOAT_EQ(state.ScaleY, QGuiApplication::primaryScreen()->geometry().height() / 480.0f);
    EXPECT_EQ(state.ExamLoaded, 0);
}

TEST_F(StartupTest, SplashCoversTheStartThenBringsTheActiveMenuToTheFront)
{
    start();
    frmChooser* main = app->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->windowTitle(), "Proctora Gold");
    EXPECT_EQ(main->picHost->height(), Twips(1110));
    EXPECT_EQ(main->picHost->palette().color(QPalette::Window), ThemeBlue);

    // A QPointer turns null when the window is deleted, which is what the wait below looks for.
    QPointer<frmSplash> splash = app->splashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->parentWidget(), nullptr);
    EXPECT_EQ(splash->picBack->palette().color(QPalette::Window), ThemeBlue);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_TRUE(splash->Timer2->isActive());
    EXPECT_EQ(splash->Timer2->interval(), 1500);
    EXPECT_TRUE(splash->Timer2->isSingleShot());

    // Loaded, not shown yet.
    ASSERT_NE(app->activeMenu(), nullptr);
    EXPECT_FALSE(ProgramWindows::isShowing(app->activeMenu()));
    ASSERT_NE(app->optionsWindow(), nullptr);
    EXPECT_FALSE(ProgramWindows::isShowing(app->optionsWindow()));

    // Attached before the wait so that the timer's signal is not missed; the spy keeps its records
    // after the splash is gone.
    QSignalSpy fired(splash.data(), &frmSplash::Timer2Fired);
    // 4000 ms leaves room for the 1500 ms timer and the deletion that follows it.
    ASSERT_TRUE(WaitFor([&] { return splash.isNull(); }, 4000));
    // The timer died with its window, so it fired exactly once.
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(app->splashWindow(), nullptr);
    // Override cursors stack, so null here means each one that was set has been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ProgramWindows::isShowing(app->activeMenu()));
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), app->activeMenu());
    EXPECT_TRUE(main->mdiArea->activeSubWindow()->isMaximized());
    EXPECT_FALSE(ProgramWindows::isShowing(app->optionsWindow()));
}

// One expected or actual menu line; enabled defaults to true, so the tables below spell out only
// the disabled ones.
struct Entry
{
    QString name; // "-" for a separator
    QString caption;
    bool enabled = true;
};

// Flattens one menu level in display order. A submenu is listed by the object name of its QMenu
// rather than of its action, and its own entries are not descended into; separators become the
// fixed row {"-", "", true}, so their names and enabled state play no part.
std::vector<Entry> EntriesOf(QMenu* menu)
{
    std::vector<Entry> entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            entries.push_back({"-", "", true});
        } else if (action->menu()) {
            entries.push_back({action->menu()->objectName(), action->text(), action->isEnabled()});
        } else {
            entries.push_back({action->objectName(), action->text(), action->isEnabled()});
        }
    }
    return entries;
}

// The size check comes first because a mismatch could let the loop index past the shorter list.
// Being an ASSERT in a helper, it returns from here only, and the calling test goes on to its next
// menu.
void ExpectEntries(QMenu* menu, const std::vector<Entry>& expected)
{
    const std::vector<Entry> actual = EntriesOf(menu);
    ASSERT_EQ(actual.size(), expected.size()) << menu->title().toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].caption, expected[i].caption);
        EXPECT_EQ(actual[i].enabled, expected[i].enabled);
    }
}

TEST_F(StartupTest, MenuTreeHasEveryEntryWithItsStoredCaption)
{
    start();
    frmChooser* main = app->mainWindow();
    QList<QMenu*> top;
    for (QAction* action : main->menuBar()->actions()) {
        top.append(action->menu());
    }
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->title(), "&Proctora Gold");
    EXPECT_EQ(top[1]->title(), "&Training Resources");
    EXPECT_EQ(top[2]->title(), "&Help");

    // Captions are compared raw: & marks the access key and && shows one ampersand, so "&MCTs &&
    // CTECs" reads MCTs & CTECs on screen.
    ExpectEntries(top[0], {{"mnuExams", "&Exams"},
                           {"-", ""},
                           {"mnuAnalysis", "&Analysis"},
                           {"-", ""},
                           {"mnuSponsor0", "&Trellisweb"},
                           {"mnuMCT", "&MCTs && CTECs"},
                           {"mnuWeb", "&Web"},
                           {"-", ""},
                           {"mnuExit", "E&xit"}});
    // Review, History, the module editor and due practice come after the specified entries;
    // Review waits for a kept attempt.
    ExpectEntries(main->mnuExams, {{"mnuStartExam", "&Open exam..."},
                                   {"mnuCloseExam", "&End exam", false},
                                   {"-", ""},
                                   {"mnuReview", "&Review last exam...", false},
                                   {"mnuHistory", "&History..."},
                                   {"-", ""},
                                   {"mnuNewModule", "&New module..."},
                                   {"mnuEditModule", "E&dit module..."},
                                   {"mnuPractiseDue", "Practise d&ue questions..."},
                                   {"mnuIncludeNew", "Include new &questions"}});
    ExpectEntries(top[1], {{"mnuDownLoadExam", "Download Proctora &exams"},
                           {"-", ""},
                           {"mnuSponsor1", "&Trellisweb"},
                           {"-", ""},
                           {"mnuBB", "&Bulletin Board"},
                           {"mnuTWeb", "Training &Webs"}});
    ExpectEntries(
        top[2],
        {{"mnuGuide", "Proctora Gold &guide"}, {"-", ""}, {"mnuAbout", "&About Proctora Gold"}});
}

TEST_F(StartupTest, WebPageEntriesOpenTheirAddresses)
{
    start();
    frmChooser* main = app->mainWindow();
    const std::vector<std::pair<QAction*, std::string>> pages = {
        {main->mnuWeb, "/default.asp?aid=0"},
        {main->mnuTWeb, "/resources.asp?aid=0"},
        {main->mnuBB, "/discussion/discussion.asp?aid=0"},
        {main->mnuDownLoadExam, "/software.asp?aid=0"},
        {main->mnuGuide, "/proctora/guide.asp?aid=0"},
        {main->mnuMCT, "/images/aid/pg7.asp?aid=0"},
        {main->mnuSponsor0, "/sponsor/info.asp?aid=0"},
        {main->mnuSponsor1, "/sponsor/info.asp?aid=0"},
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].first->trigger();
        // Launches add up over the loop, so page i is entry i once i + 1 launches are in: the
        // third page waits for three and reads entry 2. Waiting before the next trigger keeps the
        // order fixed.
        ASSERT_TRUE(browser.waitForLaunches(static_cast<int>(i) + 1));
        EXPECT_EQ(browser.launches().at(static_cast<int>(i)),
                  QStringList{QString::fromStdString(SiteUrl() + pages[i].second)});
    }
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheProgramWithoutAQuestion)
{
    startAndSettle();
    loadExam(3);
    QSignalSpy ended(app.get(), &Application::programEnded);
    QPointer<frmMenu> menu = app->activeMenu();
    app->mainWindow()->close();
    // Counted with no wait, so the signal has to come during close() itself; the child windows may
    // take some event loop turns to go, hence the wait for them.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(WaitFor([&] { return menu.isNull() && app->optionsWindow() == nullptr; }));
    EXPECT_FALSE(app->mainWindow()->isVisible());
}

TEST_F(StartupTest, ExitForgetsTheExamAndClosesEveryWindow)
{
    startAndSettle();
    frmStartTest& options = loadExam(3);
    ClickOn(options.Clicker[0]); // Next: the exam runs
    // Shows that the exam really runs, so that the disabled entry checked after Exit is a change.
    ASSERT_TRUE(app->mainWindow()->mnuCloseExam->isEnabled());
    QSignalSpy ended(app.get(), &Application::programEnded);
    QPointer<frmMenu> menu = app->activeMenu();
    app->mainWindow()->mnuExit->trigger();
    // Exit has to reset the exam before trigger() returns, so nothing waits here.
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(app->mainWindow()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return menu.isNull() && app->optionsWindow() == nullptr; }));
}

} // namespace
