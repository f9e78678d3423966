/*
 * Runs the program and checks its menu window from the user's side: which page or report each
 * tile, link and logo opens, which controls light up under the mouse, what a screen reader meets
 * and where Tab goes. A test gets the window from menu(), acts on its controls, then reads what
 * the fixture's browser and dialog recorded. Those records build up during a test, so a count or
 * index covers every click made so far in it.
 */
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"
#include "widgets/SettingsStore.h"
#include "widgets/Theme.h"
#include "widgets/frmStatus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class ActiveMenuTest : public ProgramTest
{
protected:
    // Starts the program before handing out its menu, so a test calls this once, first, and keeps
    // the reference. The result of activeMenu() is dereferenced unchecked: a start that shows no
    // menu ends in a crash, not a failed expectation.
    frmMenu& menu()
    {
        startAndSettle();
        return *app->activeMenu();
    }
};

struct Page
{
    const char* name;
    // Position in lblLink and imgBullet when link is true, otherwise in lblManage and picMenu. The
    // caption and its picture share the same index.
    int index;
    std::string path; // after SiteUrl
    bool link = false;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Page. Without it a
// failure would print the parameter as raw bytes.
void PrintTo(const Page& page, std::ostream* out)
{
    *out << page.name;
}

class ActiveMenuPageTest : public ActiveMenuTest, public ::testing::WithParamInterface<Page>
{
};

TEST_P(ActiveMenuPageTest, CaptionAndPictureOpenTheSamePage)
{
    const Page& page = GetParam();
    frmMenu& window = menu();
    LabelButton* text = page.link ? window.lblLink[page.index] : window.lblManage[page.index];
    LabelButton* picture = page.link ? window.imgBullet[page.index] : window.picMenu[page.index];
    ClickOn(text);
    // Waiting here keeps the two launches in click order, so entry 0 belongs to the caption and
    // entry 1 to the picture.
    ASSERT_TRUE(browser.waitForLaunches(1));
    ClickOn(picture);
    ASSERT_TRUE(browser.waitForLaunches(2));
    // A launch is recorded as its argument list, so comparing with a one-item list also fails if
    // anything besides the address is passed.
    const QStringList expected{QString::fromStdString(SiteUrl() + page.path)};
    EXPECT_EQ(browser.launches().at(0), expected);
    EXPECT_EQ(browser.launches().at(1), expected);
}

// Indexes 0 and 6 open a file dialog and picture 7 is the logo, so they have tests of their own.
// The lambda turns each name into part of the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, ActiveMenuPageTest,
    ::testing::Values(Page{"SponsorTile", 1, "/sponsor/info.asp?aid=0"},
                      Page{"SignUpTile", 2, "/signup.asp?aid=0"},
                      Page{"DownloadsTile", 3, "/software.asp?aid=0"},
                      Page{"BulletinBoardTile", 4, "/discussion/discussion.asp?aid=0"},
                      Page{"MctsTile", 5, "/images/aid/pg7.asp?aid=0"},
                      Page{"VisitLink", 0, "/default.asp?aid=0", true},
                      Page{"AboutLink", 1, "/about.asp?aid=0", true}),
    [](const ::testing::TestParamInfo<Page>& info) { return info.param.name; });

TEST_F(ActiveMenuTest, LogoOpensTheSiteWithoutAQuery)
{
    frmMenu& window = menu();
    ClickOn(window.picMenu[7]);
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0), QStringList{QString::fromStdString(SiteUrl())});
}

TEST_F(ActiveMenuTest, TakeAnExamRunsOpen)
{
    frmMenu& window = menu();
    // The picture and the caption must each ask once; request 1 is the one made by the caption.
    ClickOn(window.picMenu[0]);
    ClickOn(window.lblManage[0]);
    ASSERT_EQ(dialog.requests().size(), 2);
    EXPECT_EQ(dialog.requests().at(1).title, "Choose an Proctora Gold exam module (*.prx)");
}

TEST_F(ActiveMenuTest, AnalysisOpensTheChosenReportAndRemembersItsFolder)
{
    frmMenu& window = menu();
    const QString report = writeFile("Saved.htm", "<html></html>");
    // Answers only the first request. The second click finds no choice waiting and so counts as
    // cancelled.
    dialog.choose(report);
    ClickOn(window.picMenu[6]);
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0), QStringList{report});
    ClickOn(window.lblManage[6]); // cancelled
    ASSERT_EQ(dialog.requests().size(), 2);
    const FileDialogRequest& first = dialog.requests().at(0);
    EXPECT_EQ(first.filter, "Proctora Gold Results (*.htm)|*.htm");
    EXPECT_EQ(first.title, "Analyze Proctora Gold results (*.htm)");
    EXPECT_EQ(first.initialFolder, QString::fromStdString(state.AppFolder));
    EXPECT_FALSE(first.save);
    // The second dialog starts in the folder of the report chosen in the first, with a trailing
    // slash. The setting is read after the cancelled dialog, so this also shows that cancelling
    // keeps the remembered folder.
    EXPECT_EQ(dialog.requests().at(1).initialFolder, folder.path() + "/");
    EXPECT_EQ(ReadSetting(SettingsSection, ResultsFolderKey, QString()), folder.path() + "/");
}

TEST_F(ActiveMenuTest, UserCannotCloseItButTheProgramCan)
{
    frmMenu& window = menu();
    // Becomes null when the menu is destroyed, so the test can ask about it without touching a
    // dead object.
    QPointer<frmMenu> alive = &window;
    app->mainWindow()->mdiArea->closeActiveSubWindow(); // what Ctrl+F4 does
    window.parentWidget()->close();
    // An accepted close may only schedule the deletion. Running the deferred deletions now makes a
    // menu that wrongly gave way show up as null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(ProgramWindows::isShowing(alive));

    app->mainWindow()->close();
    EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
}

TEST_F(ActiveMenuTest, StatusWindowDisablesTheNineteenControlsWhileLoaded)
{
    frmMenu& window = menu();
    QList<QWidget*> controls;
    for (auto* list : {&window.picMenu, &window.lblManage, &window.lblLink, &window.imgBullet}) {
        controls.append(QList<QWidget*>(list->begin(), list->end()));
    }
    // Eight pictures, seven captions, two links and two bullets make 19.
    ASSERT_EQ(controls.size(), 19);
    const auto enabledCount = [&] {
        return std::count_if(controls.begin(), controls.end(),
                             [](QWidget* control) { return control->isEnabled(); });
    };
    auto* status = new frmStatus(app->menuControlsLock(), app->mainWindow());
    status->show();
    EXPECT_EQ(enabledCount(), 0);
    status->close();
    // Read straight after close() without waiting for events, so the controls must be released by
    // the close itself and not by a later deletion.
    EXPECT_EQ(enabledCount(), 19);
}

TEST_F(ActiveMenuTest, HoverFollowsTilesAndLinks)
{
    frmMenu& window = menu();
    // Gives the indexes of all lit captions, so each comparison also proves that no other caption
    // stayed lit.
    const auto highlightedCaptions = [&] {
        QList<int> on;
        for (int i = 0; i < 7; ++i) {
            if (window.lblManage[i]->isHighlighted()) {
                on.append(i);
            }
        }
        return on;
    };
    const QPoint background(window.width() - 5, window.height() - 5);
    const QPoint sideBar(5, window.picLeft->height() - 5);

    MoveMouseOver(window.picMenu[2]); // an icon highlights its caption
    EXPECT_EQ(highlightedCaptions(), QList<int>{2});
    MoveMouseOver(window.lblManage[5]);
    EXPECT_EQ(highlightedCaptions(), QList<int>{5});
    MoveMouseOver(window.picMenu[7]); // the logo clears them
    EXPECT_EQ(highlightedCaptions(), QList<int>{});

    // The moves build on each other: caption 4 is lit first so that the bullet can be seen to
    // leave it alone, and link 1 stays lit until tile 0 has to clear it.
    MoveMouseOver(window.lblManage[4]);
    MoveMouseOver(window.imgBullet[1]); // a bullet lights its link, tiles untouched
    EXPECT_TRUE(window.lblLink[1]->isHighlighted());
    EXPECT_EQ(window.lblLink[1]->textColor(), HighlightYellow);
    EXPECT_EQ(highlightedCaptions(), QList<int>{4});
    MoveMouseOver(window.lblManage[0]); // a tile whitens the links
    EXPECT_FALSE(window.lblLink[1]->isHighlighted());

    MoveMouseOver(window.lblLink[0]);
    MoveMouseOver(&window, background); // the window whitens links and clears captions
    EXPECT_FALSE(window.lblLink[0]->isHighlighted());
    EXPECT_EQ(highlightedCaptions(), QList<int>{});

    // Lights the link again, because the move before has just cleared it and the next check would
    // otherwise prove nothing.
    MoveMouseOver(window.lblLink[0]);
    MoveMouseOver(window.picLeft, sideBar); // the side bar whitens the links
    EXPECT_FALSE(window.lblLink[0]->isHighlighted());
}

TEST_F(ActiveMenuTest, ScreenReadersMeetEachTileAndLinkOnceByItsCaption)
{
    frmMenu& window = menu();
    QList<ExpectedNode> expected;
    const char* links[] = {"Visit Proctora", "About Proctora"};
    for (int i = 0; i < 2; ++i) {
        expected.append(
            ExpectedNode{QStringLiteral("lblLink%1").arg(i), QAccessible::Link, links[i]});
    }
    const char* tiles[] = {"Take an Exam",
                           "Trellisweb Free Sign-Up",
                           "Proctora Free Sign-Up",
                           "Proctora Downloads",
                           "Bulletin Board",
                           "MCTs & CTECs",
                           "Analysis"};
    for (int i = 0; i < 7; ++i) {
        expected.append(
            ExpectedNode{QStringLiteral("lblManage%1").arg(i), QAccessible::Button, tiles[i]});
    }
    expected.append(
        ExpectedNode{QStringLiteral("picMenu7"), QAccessible::Button, "Proctora web site"});
    ExpectNodes(&window, expected);
    EXPECT_TRUE(UnnamedControls(&window).isEmpty());
    // The pictures beside a caption or link are not met a second time.
    const QList<AccessibleNode> tree = AccessibleTree(&window);
    // Stops at 6 because picture 7, the logo, has no caption beside it and is expected as a node
    // of its own.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(NodesNamed(tree, QStringLiteral("picMenu%1").arg(i)).isEmpty()) << i;
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(NodesNamed(tree, QStringLiteral("imgBullet%1").arg(i)).isEmpty()) << i;
    }
}

TEST_F(ActiveMenuTest, KeysStartOnTakeAnExamTabReadsSideBarThenTilesEnterRunsTheFocusedOne)
{
    frmMenu& window = menu();
    // Qt reports no focus widget while none of the program's windows is active, so activation must
    // come before the focus checks.
    window.window()->activateWindow(); // as the window manager does when the splash goes
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    EXPECT_EQ(QApplication::focusWidget(), window.lblManage[0]) << "Take an Exam";
    window.lblLink[0]->setFocus(Qt::TabFocusReason);
    // The Tab order is not the index order: caption 1 comes before caption 0.
    const QList<QWidget*> chain{window.lblLink[1],   window.lblManage[1], window.lblManage[0],
                                window.lblManage[2], window.lblManage[3], window.lblManage[4],
                                window.lblManage[5], window.lblManage[6]};
    for (QWidget* next : chain) {
        PressKey(&window, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // The chain ended on caption 6, so three steps back pass 5 and 4 and stop on 3, whose page is
    // the one expected below.
    for (int i = 0; i < 3; ++i) {
        PressKey(&window, Qt::Key_Backtab);
    }
    ASSERT_EQ(QApplication::focusWidget(), window.lblManage[3]);
    PressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0),
              QStringList{QString::fromStdString(SiteUrl() + "/software.asp?aid=0")});
}

} // namespace
