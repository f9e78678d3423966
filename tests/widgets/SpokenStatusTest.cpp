#include "widgets/SpokenStatus.h"

#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"

#include <QTest>
#include <QWidget>

// Whether a screen reader speaks it is for the screen-reader check: here, what it is told.
class SpokenStatusTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window.resize(200, 100);
        window.show();
    }

    QWidget window;
};

TEST_F(SpokenStatusTest, IsANotificationNamedByTheLastMessageOnceItHasSpoken)
{
    auto* status = new SpokenStatus(&window);
    // Silent and out of the tree until it has something to say.
    EXPECT_TRUE(NodesNamed(AccessibleTree(&window), status->objectName()).isEmpty());
    status->announce(QStringLiteral("5 minutes left"));
    status->announce(QStringLiteral("1 minute left"));
    ExpectNodes(&window, {{status->objectName(), QAccessible::Notification, "1 minute left"}});
    // Nothing to click or to focus, and nothing drawn over the window.
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(status->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_LE(status->width() * status->height(), 1);
}

TEST_F(SpokenStatusTest, AWindowSpeaksThroughOneStatusOfItsOwn)
{
    SpokenStatus::AnnounceAfterFocus(&window, QStringLiteral("Your results are saved."));
    SpokenStatus::AnnounceAfterFocus(&window,
                                     QStringLiteral("Your analysis opens in your browser."));
    const QList<SpokenStatus*> statuses = window.findChildren<SpokenStatus*>();
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_TRUE(statuses.front()->message().isEmpty()); // not yet: the focus is read first
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return statuses.front()->message() == "Your analysis opens in your browser."; }));
}
