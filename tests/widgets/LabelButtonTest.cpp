/*
 * Tests a label that behaves as a button and the group that moves a highlight among such labels.
 * Captions, looks and accessibility are read from a lone button, with no window around it. Focus
 * and access keys need an active window, so LabelButtonKeysTest waits for one in SetUp.
 * HoverGroupTest builds its window on request, then sends mouse moves over buttons, a picture or
 * the background and reads back which buttons are highlighted and whether the group counts as
 * hovered.
 */
#include "widgets/LabelButton.h"

#include "tests/support/GuiTest.h"
#include "widgets/HoverGroup.h"
#include "widgets/Theme.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

TEST(LabelButtonTest, CaptionsShowAccessKeysUnderlinedAndDoubleAmpersandsOnce)
{
    // A single ampersand marks the next character as the access key, a doubled one stands for
    // itself, and one at the very end is dropped. The shown text is rich text, so ampersands and
    // angle brackets from the caption have to be escaped or Qt would read them as markup. In the
    // second case S is underlined and the pair becomes one escaped ampersand.
    const struct
    {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"&OK", "<u>O</u>K"},
        {"&Save && Close", "<u>S</u>ave &amp; Close"},
        {"MCTs && CTECs", "MCTs &amp; CTECs"},
        {"a<b>", "a&lt;b&gt;"},
        {"End&", "End"},
    };
    for (const auto& c : cases) {
        LabelButton button(LabelButtonKind::DialogButton, QString::fromUtf8(c.caption), nullptr);
        EXPECT_EQ(button.text(), QString::fromUtf8(c.shown)) << c.caption;
        // The caption is handed back raw, markers included, although the label's text now holds
        // the markup made from it.
        EXPECT_EQ(button.caption(), QString::fromUtf8(c.caption));
    }
}

TEST(LabelButtonTest, KindsHaveTheirNormalAndHighlightedLooks)
{
    const struct
    {
        LabelButtonKind kind;
        QColor normalColour;
        bool normalBold;
        QColor highlightColour;
        bool highlightBold;
    } cases[] = {
        {LabelButtonKind::DialogButton, WhiteText, false, WhiteText, true},
        {LabelButtonKind::ToolbarEntry, WhiteText, false, HighlightYellow, true},
        {LabelButtonKind::TileCaption, NavyText, false, NavyText, true},
        {LabelButtonKind::SideBarLink, WhiteText, true, HighlightYellow, true},
        {LabelButtonKind::HelpLink, ThemeBlue, false, ThemeBlue, true},
    };
    // DialogButton, TileCaption and HelpLink keep their colour and turn bold, ToolbarEntry changes
    // both, and SideBarLink is bold from the start, so its colour alone shows the highlight.
    for (const auto& c : cases) {
        LabelButton button(c.kind, QStringLiteral("Caption"), nullptr, QStringLiteral("cmd"));
        EXPECT_EQ(button.objectName(), QStringLiteral("cmd"));
        EXPECT_EQ(button.cursor().hotSpot(), QPoint(12, 1));
        // Without mouse tracking Qt delivers moves only while a mouse button is held, and hovering
        // would go unnoticed.
        EXPECT_TRUE(button.hasMouseTracking());
        EXPECT_EQ(button.textColor(), c.normalColour);
        EXPECT_EQ(button.font().bold(), c.normalBold);
        button.setHighlighted(true);
        EXPECT_EQ(button.textColor(), c.highlightColour);
        EXPECT_EQ(button.font().bold(), c.highlightBold);
        button.setHighlighted(false);
        // Clearing the highlight has to bring back the kind's own colour, which for ToolbarEntry
        // means from yellow to white.
        EXPECT_EQ(button.textColor(), c.normalColour);
    }
}

TEST(LabelButtonTest, ScreenReadersHearAButtonNamedByItsCaption)
{
    // The same captions as in the rich text test, but a reader needs plain characters: markers are
    // taken out, a doubled ampersand is read as one, and nothing is escaped, so the angle brackets
    // come through unchanged.
    const struct
    {
        const char* caption;
        const char* name;
    } cases[] = {
        {"&OK", "OK"},
        {"&Save && Close", "Save & Close"},
        {"MCTs && CTECs", "MCTs & CTECs"},
        {"a<b>", "a<b>"},
        {"End&", "End"},
    };
    for (const auto& c : cases) {
        LabelButton button(LabelButtonKind::ToolbarEntry, QString::fromUtf8(c.caption), nullptr);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(reader, nullptr) << c.caption;
        EXPECT_EQ(reader->role(), QAccessible::Button) << c.caption;
        EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST(LabelButtonTest, ScreenReaderFollowsTheCaptionAndCanPressTheButton)
{
    LabelButton button(LabelButtonKind::DialogButton, QStringLiteral("&Next"), nullptr);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(reader, nullptr);
    // The interface was fetched before this change, so the name has to be worked out from the
    // current caption on each query and not stored when the interface is made.
    button.setCaption(QStringLiteral("&Finish"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Finish"));
    // A name set explicitly takes precedence over the one derived from the caption.
    button.setAccessibleName(QStringLiteral("Finish the exam"));
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Finish the exam"));

    QAccessibleActionInterface* actions = reader->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicks(&button, &LabelButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    // The press action must respect the enabled state just as the mouse and keys do, so the count
    // stays at one.
    button.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

TEST(LabelButtonTest, FilledKindsCarryTheThemeColour)
{
    LabelButton dialog(LabelButtonKind::DialogButton, QStringLiteral("&OK"), nullptr);
    LabelButton tile(LabelButtonKind::TileCaption, QStringLiteral("Analysis"), nullptr);
    EXPECT_TRUE(dialog.autoFillBackground());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), ThemeBlue);
    EXPECT_EQ(dialog.frameShape(), QFrame::Box);
    // No geometry was set, so this is the size a DialogButton gives itself.
    EXPECT_EQ(dialog.size(), QSize(80, 19));
    // A tile caption does not fill its background, so whatever lies behind it shows through.
    EXPECT_FALSE(tile.autoFillBackground());
}

// Bold text takes more room, so an auto-sized entry has to measure itself again when its highlight
// changes. With the old width the end of the bold caption would be cut off.
TEST(LabelButtonTest, AutoSizedEntryGrowsWhenItTurnsBold)
{
    LabelButton entry(LabelButtonKind::ToolbarEntry, QStringLiteral("Explanation"), nullptr);
    entry.setAutoSize(true);
    const int normalWidth = entry.width();
    entry.setHighlighted(true);
    EXPECT_GT(entry.width(), normalWidth);
}

// A window with two label buttons and a plain field, shown and active, for the keyboard.
class LabelButtonKeysTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base class's SetUp, so it has to call it itself.
        GuiTest::SetUp();
        window.resize(300, 100);
        // Qt's default tab order follows the order in which the children are created: field, ok,
        // save. The Tab test starts on the field and expects ok next, so creating these in another
        // order would break it.
        field = new QLineEdit(&window);
        field->setGeometry(10, 40, 100, 20);
        ok = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), &window);
        ok->setGeometry(10, 10, 80, 19);
        save = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Save && Close"),
                               &window);
        save->setGeometry(100, 10, 80, 19);
        window.show();
        window.activateWindow();
        // A widget reports focus, and window shortcuts fire, only in an active window. A failure
        // here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The window owns the three widgets below, which are created on the heap as its children and
    // deleted with it.
    QWidget window;
    QLineEdit* field = nullptr;
    LabelButton* ok = nullptr;
    LabelButton* save = nullptr;
};

TEST_F(LabelButtonKeysTest, TabReachesTheButtonsAndSpaceOrEnterClicksTheFocusedOne)
{
    field->setFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(ok->hasFocus());
    QSignalSpy clicks(ok, &LabelButton::clicked);
    // Return and the keypad's Enter are separate keys in Qt, so both are tried besides Space. One
    // click each gives three.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(ok, key);
    }
    EXPECT_EQ(clicks.count(), 3);
    // Held down, a key clicks once: its repeats do nothing.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // The event's last argument marks it as an auto-repeat. It is built by hand because keyClick
    // sends a fresh press.
    QCoreApplication::sendEvent(ok, &repeated);
    EXPECT_EQ(clicks.count(), 3);
    ok->setEnabled(false);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(LabelButtonKeysTest, AMouseClickLeavesNoFocusMark)
{
    field->setFocus();
    ClickOn(ok);
    // The click must not move the focus: the button takes it by Tab or from code, while the mouse
    // leaves it with the field.
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(LabelButtonKeysTest, OnlyTheFocusedButtonShowsADottedMarkInsideItsBorder)
{
    field->setFocus();
    // Grabbing paints the widget in its present state, so the two images differ by what the focus
    // adds.
    const QImage unfocused = ok->grab().toImage();
    ok->setFocus();
    const QImage focused = ok->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // The border and the pixels just inside it stay as designed.
    for (int x = 0; x < unfocused.width(); ++x) {
        // Rows 0 to 2 and the last row must match across the full width. With a height of 19 that
        // leaves rows 3 to 17 for the mark.
        for (const int y : {0, 1, 2, unfocused.height() - 1}) {
            EXPECT_EQ(focused.pixel(x, y), unfocused.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(LabelButtonKeysTest, AltAndTheCaptionLetterClickFromAnywhereInTheWindow)
{
    field->setFocus();
    QSignalSpy okClicks(ok, &LabelButton::clicked);
    QSignalSpy saveClicks(save, &LabelButton::clicked);
    // The key is sent to the field and not to the button, which shows that the access key works
    // for the whole window.
    QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saveClicks.count(), 1);
    // Without Alt the letter is the field's.
    QTest::keyClick(field, Qt::Key_S);
    EXPECT_EQ(saveClicks.count(), 1);
    // A single s also proves that the earlier Alt+S typed nothing into the field.
    EXPECT_EQ(field->text(), QStringLiteral("s"));

    // From here on S without Alt clicks save as well, as long as the focus is on something that
    // does not take text, such as the other button.
    save->acceptLetterAlone();
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_S);
    EXPECT_EQ(saveClicks.count(), 2);
    // A text field with the focus still takes its letters.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_S);
    EXPECT_EQ(saveClicks.count(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("ss"));

    // A hidden button's key is free.
    ok->hide();
    QTest::keyClick(field, Qt::Key_O, Qt::AltModifier);
    // This spy has been counting since the start of the test, so zero also shows that none of the
    // earlier keys clicked OK.
    EXPECT_EQ(okClicks.count(), 0);
}

TEST_F(LabelButtonKeysTest, AddedKeysClickAndScreenReadersAreToldEveryKey)
{
    save->addAccessKey(QKeySequence(Qt::ALT | Qt::Key_X));
    QSignalSpy clicks(save, &LabelButton::clicked);
    QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);

    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(save);
    ASSERT_NE(reader, nullptr);
    // The accelerator names just the key from the caption. The description lists every key, the
    // caption's first and then those added, so a reader can announce Alt+X too.
    EXPECT_EQ(reader->text(QAccessible::Accelerator), QStringLiteral("Alt+S"));
    EXPECT_EQ(reader->text(QAccessible::Description), QStringLiteral("Alt+S, Alt+X"));
    EXPECT_TRUE(reader->state().focusable);
}

TEST(LabelButtonTest, ClickNeedsPressAndReleaseOnTheLabel)
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), &window);
    button->setGeometry(10, 10, 80, 19);
    window.show();
    QSignalSpy clicks(button, &LabelButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(button, Qt::LeftButton);
    // The point is relative to the button, and (150, 60) lies outside its 80 by 19 pixels. A press
    // that ends elsewhere is no click, which lets the user change their mind.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(clicks.count(), 1);
}

// A window with three buttons, a plain label, a picture that stands for the first button, and
// the window's background as the reset surface.
class HoverGroupTest : public GuiTest
{
protected:
    // Builds the window a test asks for. With exclusive set, a new highlight clears the others in
    // the group; with backgroundResets, a move over bare window clears them as well. Tests have to
    // call this first, because the pointers below are not set before it.
    void build(bool exclusive, bool backgroundResets = true)
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new LabelButton(LabelButtonKind::ToolbarEntry,
                                         QStringLiteral("Entry %1").arg(i), window.get());
            // The buttons start at 10, 110 and 210 and are 90 wide, so there are gaps of 10 pixels
            // between them.
            buttons[i]->setGeometry(10 + 100 * i, 10, 90, 20);
        }
        plain = new QLabel(QStringLiteral("plain"), window.get());
        plain->setGeometry(10, 100, 90, 20);
        picture = new QLabel(window.get());
        picture->setGeometry(200, 100, 32, 32);
        group = new HoverGroup(window.get(), exclusive);
        for (LabelButton* button : buttons) {
            // The first button alone gets the picture as a second surface that highlights it.
            group->addButton(button,
                             button == buttons[0] ? QList<QWidget*>{picture} : QList<QWidget*>{});
        }
        if (backgroundResets) {
            group->addResetSurface(window.get());
        }
        // Shown last, so that the children made above appear with it. One added later has to be
        // shown by itself.
        window->show();
        // A failed assertion here leaves build but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Takes the state of the three buttons at once and in order, so a comparison also catches a
    // highlight that should have gone.
    std::vector<bool> highlighted() const
    {
        return {buttons[0]->isHighlighted(), buttons[1]->isHighlighted(),
                buttons[2]->isHighlighted()};
    }

    // The point lies near the bottom right corner, clear of the buttons, the label and the
    // picture.
    void moveOverBackground() { MoveMouseOver(window.get(), QPoint(390, 190)); }

    std::unique_ptr<QWidget> window;
    LabelButton* buttons[3];
    QLabel* plain;
    QLabel* picture;
    HoverGroup* group;
};

TEST_F(HoverGroupTest, MovingStraightFromButtonToButtonLeavesOnlyTheLastHighlighted)
{
    build(true);
    MoveMouseOver(buttons[1]);
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(group->isHovered());
    // No move over the background comes in between, so entering the third button has to clear the
    // second by itself.
    MoveMouseOver(buttons[2]);
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(buttons[1]->textColor(), WhiteText);
    EXPECT_EQ(buttons[2]->textColor(), HighlightYellow);
}

TEST_F(HoverGroupTest, NonExclusiveGroupKeepsEarlierHighlights)
{
    build(false);
    MoveMouseOver(buttons[0]);
    MoveMouseOver(buttons[1]);
    // Nothing clears the first button when the second is entered, so both stay lit.
    EXPECT_EQ(highlighted(), (std::vector<bool>{true, true, false}));
}

TEST_F(HoverGroupTest, BackgroundResetsOnlyWhileTheFlagIsSet)
{
    build(true);
    MoveMouseOver(buttons[1]);
    moveOverBackground();
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(group->isHovered());

    // With the flag clear the surface does nothing, even to a highlight set from code.
    buttons[2]->setHighlighted(true);
    // Highlighting a button directly does not mark the group as hovered. The flag was cleared by
    // the first background move, so this one finds nothing to reset and the button stays lit.
    moveOverBackground();
    EXPECT_TRUE(buttons[2]->isHighlighted());
}

TEST_F(HoverGroupTest, SurfacesOutsideTheGroupLeaveTheHighlight)
{
    build(true);
    MoveMouseOver(buttons[0]);
    // The plain label lies on the window, which is a reset surface, but a move over the label must
    // not count as a move over the window itself.
    MoveMouseOver(plain);
    EXPECT_TRUE(buttons[0]->isHighlighted());
    EXPECT_TRUE(group->isHovered());
}

TEST_F(HoverGroupTest, PictureHighlightsItsButtonWithoutReachingTheBackground)
{
    build(true);
    MoveMouseOver(buttons[2]);
    MoveMouseOver(picture);
    // Hovering the picture acts as hovering the first button, so the exclusive group also takes
    // the highlight from the third.
    EXPECT_EQ(highlighted(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(group->isHovered());
}

TEST_F(HoverGroupTest, MoveOverAPictureWithItsOwnRuleDoesNotCountForTheBackgroundBelow)
{
    // As the Active Menu's logo: its rule runs, and the move it ignores goes on to the window
    // without resetting the group there.
    build(true);
    int logoMoves = 0;
    // Giving a widget its own rule does not make it part of the group: the rule runs once for the
    // move, while highlight and flag stay as they were.
    group->onMouseMove(plain, [&] { ++logoMoves; });
    MoveMouseOver(buttons[1]);
    MoveMouseOver(plain);
    EXPECT_EQ(logoMoves, 1);
    EXPECT_TRUE(buttons[1]->isHighlighted());
    EXPECT_TRUE(group->isHovered());
}

TEST_F(HoverGroupTest, SurfaceWithItsOwnRuleResetsOneGroupAtATime)
{
    // The About window's background: help links first, then OK on the next move.
    build(true, false);
    HoverGroup okGroup(window.get());
    auto* ok = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), window.get());
    ok->setGeometry(300, 100, 80, 19);
    // The window is already visible, and a child created after that stays hidden until it is shown
    // itself.
    ok->show();
    okGroup.addButton(ok);
    HoverGroup& links = *group;
    // The result of reset tells whether there was a highlight to clear. If the links had one, the
    // rule stops there and OK keeps its highlight until a later move finds the links already
    // clear.
    okGroup.onMouseMove(window.get(), [&] {
        if (!links.reset()) {
            okGroup.reset();
        }
    });
    MoveMouseOver(buttons[0]);
    MoveMouseOver(ok);
    // Being exclusive holds within one group, so moving on to OK leaves the first link lit. Both
    // must be lit here or the next steps would prove nothing.
    ASSERT_TRUE(buttons[0]->isHighlighted() && ok->isHighlighted());

    // First move: the links had a highlight, so their reset succeeds and OK is left alone.
    MoveMouseOver(window.get(), QPoint(380, 10));
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_TRUE(ok->isHighlighted());
    // Second move, one pixel on so that the position really changes: the links have nothing left
    // to clear, and OK's turn comes.
    MoveMouseOver(window.get(), QPoint(381, 10));
    EXPECT_FALSE(ok->isHighlighted());
}
