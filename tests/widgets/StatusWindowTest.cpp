/*
 * Exercises the wait window frmStatus and its hold on the menu's controls, which starts when the
 * window is constructed and ends when it is closed or destroyed. The fixture turns each change of
 * the shared MenuControlsLock into an entry in a list, so a test can check how often and in what
 * order the controls went off and came back.
 */
#include "tests/support/GuiTest.h"
#include "widgets/MenuControlsLock.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/frmStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

class StatusWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The signal says locked and the list says enabled, hence the negation: locking appends
        // false.
        QObject::connect(&menuLock, &MenuControlsLock::lockedChanged,
                         [this](bool locked) { calls.push_back(!locked); });
    }

    MenuControlsLock menuLock;
    std::vector<bool> calls; // the menu's controls enabled (true) or disabled (false), in order
};

TEST_F(StatusWindowTest, ShowsWithoutBlockingAndDisablesTheMenuWhileLoaded)
{
    // Made with new because closing the window also deletes it; the QPointer turns null when that
    // happens.
    QPointer<frmStatus> status = new frmStatus(menuLock);
    EXPECT_EQ(calls, std::vector<bool>{false});
    status->Label1->setText(QStringLiteral("Opening Exam..."));
    status->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    EXPECT_FALSE(status->isModal());
    EXPECT_EQ(status->windowTitle(), QStringLiteral("Please Wait"));
    // At 15 twips to a pixel this is 219 by 50 pixels.
    EXPECT_EQ(status->size(), QSize(Twips(3285), Twips(750)));
    EXPECT_EQ(status->palette().color(QPalette::Window), ThemeBlue);
    EXPECT_EQ(status->Label1->geometry(), TwipsRect(780, 135, 2295, 480));
    EXPECT_EQ(status->imgRotate->geometry(), TwipsRect(100, 135, 480, 480));

    status->close();
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.isNull(); }));
    // The menu came back at close; the deletion that follows must not report it a second time.
    EXPECT_EQ(calls.size(), 2u);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // The base filter returns false, so the paint still reaches the widget after being
        // counted.
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(StatusWindowTest, ShowPaintedReturnsOnceTheWindowIsDrawn)
{
    frmStatus status(menuLock);
    // Installed before the window is shown, or the first paint would be missed.
    const PaintCounter counter(status);
    status.showPainted();
    ASSERT_NE(status.windowHandle(), nullptr);
    EXPECT_TRUE(status.windowHandle()->isExposed());
    EXPECT_GT(counter.paints, 0);
}

// A window the window manager never maps, as one never shown on screen: the wait gives up.
TEST_F(StatusWindowTest, ShowPaintedDoesNotWaitForeverForTheWindowManager)
{
    frmStatus status(menuLock);
    status.setAttribute(Qt::WA_DontShowOnScreen);
    status.showPainted();
    ASSERT_NE(status.windowHandle(), nullptr);
    EXPECT_FALSE(status.windowHandle()->isExposed());
    EXPECT_TRUE(status.isVisible());
}

TEST_F(StatusWindowTest, OnlyTheCallerClosesIt)
{
    frmStatus status(menuLock);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    QTest::keyClick(&status, Qt::Key_Escape);
    QCloseEvent byTheUser; // as the window manager sends it
    // Qt marks events from the window system as spontaneous. Without the mark this would look like
    // the program's own close(), which the window obeys.
    QSpontaneKeyEvent::setSpontaneous(&byTheUser);
    qApp->notify(&status, &byTheUser);
    EXPECT_FALSE(byTheUser.isAccepted());
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(StatusWindowTest, MenuComesBackWithTheLastOfOverlappingWindows)
{
    auto first = std::make_unique<frmStatus>(menuLock);
    auto second = std::make_unique<frmStatus>(menuLock);
    // The second window still holds the lock, so no change is reported. Its own construction added
    // no second false either.
    first.reset();
    EXPECT_EQ(calls, std::vector<bool>{false});
    second.reset();
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}
