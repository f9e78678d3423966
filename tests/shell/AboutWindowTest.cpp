/*
 * Opens the About window, drives it with clicks and keys, and checks its layout, its spoken names,
 * how it closes and which page a link opens. Tests that need the modal loop go through
 * execAndDo(), which queues the action before exec() blocks and hands back the result and whether
 * okClicked came in time. OK and its keys emit okClicked and give Accepted, while a link gives
 * Rejected without that signal and starts the browser, here a recorder that keeps the addresses.
 */
#include "core/ExamState.h"
#include "shell/frmAbout.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/RecordingBrowser.h"
#include "widgets/CodePageText.h"
#include "widgets/LabelButton.h"
#include "widgets/MousePointer.h"
#include "widgets/Twips.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

class AboutWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        state_.SiteUrl = "http://www.proctora.example";
        // Ends up in the page addresses: the value 0 gives the ?aid=0 that the link tests expect.
        state_.AidValue = "0";
        state_.BrowserPath = ToFileSystem(browser_.path());
    }

    // Shows the window modally as the application does; `act` runs once it is up. Returns what
    // exec() returned, and whether okClicked came while the window was still showing.
    std::pair<int, bool> execAndDo(frmAbout& about, const std::function<void()>& act)
    {
        // Stays false both when okClicked never comes and when it comes after the window was
        // hidden.
        bool okWhileShowing = false;
        QObject::connect(&about, &frmAbout::okClicked, [&] { okWhileShowing = about.isVisible(); });
        // Fires once the loop inside exec() is running, so it has to be set up before that call
        // blocks.
        QTimer::singleShot(0, &about, act);
        // -1 is neither Accepted nor Rejected, so a window that had to be forced shut fails in the
        // tests that check the result.
        QTimer::singleShot(5000, &about, [&] { about.done(-1); }); // never hang the run
        // Braced initialisers are evaluated from left to right, so okWhileShowing is read after
        // exec() has returned and the signal has had its chance to set it.
        return {about.exec(), okWhileShowing};
    }

    RecordingBrowser browser_;
    ExamState state_;
};

TEST_F(AboutWindowTest, LayoutAndCaptions)
{
    frmAbout about(state_);
    EXPECT_EQ(about.size(), QSize(Twips(6180), Twips(5535)));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.imgSmall->geometry(), TwipsRect(1118, 0, 3945, 1050));

    const struct
    {
        int index;
        const char* caption;
        int top;
    } links[] = {
        {0,
         "For help in using this product, please visit "
         "http://www.proctora.example/proctora/guide.asp",
         1230},
        {2, "For FREE online IT Training and Testing, please visit http://www.proctora.example",
         2640},
        {3,
         "To download more courses and exams, please visit "
         "http://www.proctora.example/proctora/downloads.asp",
         3345},
    };
    // Indexes 0, 2 and 3 are in use and 1 is not, so the size is 3 although the highest index is 3
    // too.
    ASSERT_EQ(about.lblHelp.size(), 3u);
    for (const auto& link : links) {
        const LabelButton* label = about.lblHelp.at(link.index);
        EXPECT_EQ(label->caption(), link.caption) << link.index;
        EXPECT_EQ(label->geometry(), TwipsRect(225, link.top, 5730, 435)) << link.index;
        EXPECT_EQ(label->kind(), LabelButtonKind::HelpLink);
        EXPECT_FALSE(label->isHighlighted());
    }
    EXPECT_EQ(about.Picture1->geometry(), TwipsRect(263, 3975, 5655, 58));
    EXPECT_EQ(about.lblDisclaimer->geometry(), TwipsRect(263, 4170, 4005, 525));
    EXPECT_TRUE(about.lblDisclaimer->text().contains("Corvanta"));
    EXPECT_EQ(about.Label1->geometry(), TwipsRect(263, 4800, 3630, 600));
    EXPECT_EQ(about.cmdOK->caption(), "&OK");
    EXPECT_EQ(about.cmdOK->geometry(), TwipsRect(4718, 5115, 1200, 285));
}

TEST_F(AboutWindowTest, OkEscapeAndEnterCloseItAfterSayingOk)
{
    const struct
    {
        const char* what;
        std::function<void(frmAbout&)> act;
    } cases[] = {
        {"OK", [](frmAbout& about) { ClickOn(about.cmdOK); }},
        {"Escape", [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"Enter", [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Return); }},
        {"keypad Enter", [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Enter); }},
        {"Alt+O",
         [](frmAbout& about) {
             // ASSERT in a lambda leaves just the lambda. If the window never becomes active, the
             // timer in execAndDo() closes it and the result check fails.
             ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
             PressKey(&about, Qt::Key_O, Qt::AltModifier);
         }},
        {"O",
         [](frmAbout& about) {
             ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
             PressKey(&about, Qt::Key_O);
         }},
    };
    for (const auto& c : cases) {
        frmAbout about(state_);
        int oks = 0;
        QObject::connect(&about, &frmAbout::okClicked, [&] { ++oks; });
        const auto [result, okWhileShowing] = execAndDo(about, [&] {
            QTest::keyClick(&about, Qt::Key_A); // other keys do nothing
            EXPECT_TRUE(about.isVisible()) << c.what;
            c.act(about);
        });
        EXPECT_EQ(result, QDialog::Accepted) << c.what;
        EXPECT_EQ(oks, 1) << c.what;
        EXPECT_TRUE(okWhileShowing) << c.what;
    }
    EXPECT_TRUE(browser_.launches().isEmpty());
}

TEST_F(AboutWindowTest, HelpLinksCloseTheWindowAndOpenTheirPages)
{
    const struct
    {
        int index;
        const char* address;
    } cases[] = {
        {0, "http://www.proctora.example/proctora/guide.asp?aid=0"},
        {2, "http://www.proctora.example/default.asp?aid=0"},
        {3, "http://www.proctora.example/software.asp?aid=0"}, // its caption names downloads
    };
    // The browser keeps its launches across the loop, so the count to wait for grows by one each
    // round and the newest entry is the one compared.
    int launches = 0;
    for (const auto& c : cases) {
        frmAbout about(state_);
        int oks = 0;
        QObject::connect(&about, &frmAbout::okClicked, [&] { ++oks; });
        // Gives the link a busy pointer to remove; without it the null check below would pass in
        // any case.
        SetBusyPointer();
        const auto [result, okWhileShowing] =
            execAndDo(about, [&] { ClickOn(about.lblHelp.at(c.index)); });
        EXPECT_EQ(result, QDialog::Rejected) << c.index;
        EXPECT_EQ(oks, 0) << c.index;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.index;
        ASSERT_TRUE(browser_.waitForLaunches(++launches)) << c.index;
        EXPECT_EQ(browser_.launches().constLast(), QStringList{c.address});
    }
}

TEST_F(AboutWindowTest, WindowIsClosedWhenThePageOpens)
{
    state_.BrowserPath = "None"; // the open shows a message, at the moment it opens
    frmAbout about(state_);
    MessageAnswerer answers;
    // Runs when the page open shows its message, the moment at which the About window must already
    // be hidden. Return then dismisses the message so that the run can go on.
    answers.action([&](frmMessage& message) {
        EXPECT_FALSE(about.isVisible());
        QTest::keyClick(&message, Qt::Key_Return);
    });
    execAndDo(about, [&] { ClickOn(about.lblHelp.at(0)); });
    // Also proves that the action above ran, and with it the visibility check.
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(AboutWindowTest, BackgroundResetsTheLinksFirstAndOkOnTheNextMove)
{
    frmAbout about(state_);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QPoint background(5, 5);
    // The point must belong to the window itself, since its own handling of mouse moves is under
    // test.
    ASSERT_EQ(about.childAt(background), nullptr);

    MoveMouseOver(about.lblHelp.at(2));
    MoveMouseOver(about.lblHelp.at(0));
    EXPECT_FALSE(about.lblHelp.at(2)->isHighlighted());
    EXPECT_TRUE(about.lblHelp.at(0)->isHighlighted());
    EXPECT_TRUE(about.lblHelp.at(0)->font().bold());
    MoveMouseOver(about.cmdOK);
    EXPECT_TRUE(about.lblHelp.at(0)->isHighlighted()) << "OK leaves the link alone";
    EXPECT_TRUE(about.cmdOK->isHighlighted());

    MoveMouseOver(about.lblDisclaimer); // the logo, the rule and the notices reset nothing
    MoveMouseOver(about.imgSmall);
    MoveMouseOver(about.Picture1);
    EXPECT_TRUE(about.lblHelp.at(0)->isHighlighted());

    SetBusyPointer();
    MoveMouseOver(&about, background);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the default pointer first";
    EXPECT_FALSE(about.lblHelp.at(0)->isHighlighted());
    EXPECT_TRUE(about.cmdOK->isHighlighted());
    // One pixel further, so that this is a new move and not a repeat of the same position. The
    // first move cleared the link and this second one clears OK.
    MoveMouseOver(&about, background + QPoint(1, 0));
    EXPECT_FALSE(about.cmdOK->isHighlighted());
}

TEST_F(AboutWindowTest, ScreenReadersHearTheWindowTheLinksByTheirPagesAndOk)
{
    frmAbout about(state_);
    about.show();
    // The links are announced by short page names, not by the long captions with addresses that
    // they show on screen.
    ExpectNodes(&about, {
                            {"frmAbout", QAccessible::Dialog, "About Proctora Gold"},
                            {"imgSmall", QAccessible::Graphic, "Proctora Gold"},
                            {"lblHelp0", QAccessible::Link, "Proctora Gold user guide"},
                            {"lblHelp2", QAccessible::Link, "Proctora web site"},
                            {"lblHelp3", QAccessible::Link, "Proctora downloads"},
                            {"cmdOK", QAccessible::Button, "OK"},
                        });
    EXPECT_TRUE(UnnamedControls(&about).isEmpty());
}

TEST_F(AboutWindowTest, OpensOnOkAndTabGoesThroughTheLinksWhereEnterOpensTheFocusedOne)
{
    frmAbout about(state_);
    int oks = 0;
    QObject::connect(&about, &frmAbout::okClicked, [&] { ++oks; });
    const auto [result, okWhileShowing] = execAndDo(about, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
        EXPECT_EQ(QApplication::focusWidget(), about.cmdOK);
        // Tab starts from OK, goes through links 0, 2 and 3, returns to OK and wraps round. The
        // six steps end on link 2, so the Return below must open the default.asp page.
        const QList<QWidget*> chain{about.lblHelp.at(0), about.lblHelp.at(2), about.lblHelp.at(3),
                                    about.cmdOK,         about.lblHelp.at(0), about.lblHelp.at(2)};
        for (QWidget* next : chain) {
            PressKey(&about, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        PressKey(&about, Qt::Key_Return);
    });
    // With the focus on OK, Return gives Accepted, so Rejected without okClicked shows that the
    // focused link took the key.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(oks, 0);
    ASSERT_TRUE(browser_.waitForLaunches(1));
    EXPECT_EQ(browser_.launches().at(0),
              QStringList{"http://www.proctora.example/default.asp?aid=0"});
}
