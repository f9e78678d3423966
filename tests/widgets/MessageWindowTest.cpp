/*
 * Tests the message window from its arithmetic up to its behaviour on screen. Layout is calculated
 * in twips from the size of the text, while line fitting works in pixels with a given font.
 * ShowMessage blocks until the message is answered, so each test first gives a MessageAnswerer a
 * key, a click or an action to run while the window is open, and an action has to finish by
 * answering. The answer comes back as the return value and in the shared state's MessageResult.
 * Two accessibility tests create the window directly and so do not block.
 */
#include "core/ExamState.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "widgets/LabelButton.h"
#include "widgets/MessageLayout.h"
#include "widgets/ShowMessage.h"
#include "widgets/Twips.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

// Layouts are in twips but widget geometry is in pixels, so expected rectangles pass through here
// before they are compared.
QRect InPixels(const QRect& twips)
{
    return TwipsRect(twips.left(), twips.top(), twips.width(), twips.height());
}

} // namespace

TEST(LayoutMessageTest, ShortMessageGetsTheMinimumLabelAndNarrowWindow)
{
    const MessageLayout layout = LayoutMessage(QStringLiteral("File saved."));
    // A short text gets the minimum label of 2400 by 600. Margins of 200 on both sides make the
    // window 2800 wide, and the height adds up to 2735.
    EXPECT_EQ(layout.label, QRect(200, 1250, 2400, 600));
    EXPECT_FALSE(layout.labelAutoSize);
    EXPECT_EQ(layout.window, QSize(2800, 1250 + 600 + 400 + 285 + 200));
    // The right-hand button ends 200 before the window's edge: 2800 - 200 - 1200 gives 1400. Its
    // top is 1250 + 600 + 400, which is 2250.
    EXPECT_EQ(layout.ok, QRect(1400, 2250, 1200, 285));
    // OK and No share one place, which works because a message shows either OK or the Yes and No
    // pair.
    EXPECT_EQ(layout.no, layout.ok);
    // Yes stands 200 to the left of No: 1400 - 200 - 1200 is 0, so in the narrowest window it
    // touches the left edge.
    EXPECT_EQ(layout.yes, QRect(0, 2250, 1200, 285));
    // The logo is wider than the window: centred, cut off at both sides.
    EXPECT_EQ(layout.logo, QRect((2800 - 3945) / 2, 0, 3945, 1050));
}

TEST(LayoutMessageTest, FiveLinesKeepTheirHeightWithButtonsBelow)
{
    const QString text = QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    const QSize measured = MessageTextSize(text);
    // Five lines must be taller than the minimum of 600, or the test would measure the minimum
    // label again and not the text.
    ASSERT_GT(measured.height(), 600);
    const MessageLayout layout = LayoutMessage(text);
    EXPECT_EQ(layout.label.height(), measured.height());
    EXPECT_EQ(layout.ok.top(), layout.label.top() + measured.height() + 400);
    EXPECT_EQ(layout.window.height(), layout.ok.top() + 285 + 200);
}

TEST(LayoutMessageTest, WideLabelKeepsItsWidthAndSetsTheWindowsWidth)
{
    // Passing a measured size in place of a text makes these numbers independent of the installed
    // fonts.
    const MessageLayout layout = LayoutMessage(QSize(6000, 900));
    EXPECT_TRUE(layout.labelAutoSize);
    EXPECT_EQ(layout.label.size(), QSize(6000, 900));
    EXPECT_EQ(layout.window.width(), 6400);
    // QRect's right is left + width - 1, hence the added one. No runs from 5000 up to 6200, which
    // leaves the margin of 200 in a window 6400 wide.
    EXPECT_EQ(layout.no.right() + 1, 6200);
    // This comes to 3600: the same gap of 200 between the buttons as in the narrow window.
    EXPECT_EQ(layout.yes.left(), 6200 - 1200 - 200 - 1200);
    EXPECT_EQ(layout.logo.left(), (6400 - 3945) / 2);
    // Only one dimension below the minimum still turns auto-size off.
    EXPECT_FALSE(LayoutMessage(QSize(6000, 300)).labelAutoSize);
}

TEST(FitMessageLinesTest, LinesWiderThanTheScreenBreakAtSpacesOrInsideAWordTooLong)
{
    QLabel label;
    // The font is read after this call, so the widths below are measured in the font that the
    // label has once a message text is set.
    SetMessageText(label, QString());
    const QFont font = label.font();
    const QFontMetrics metrics(font);
    const int maxPixels = 300;
    const QString words =
        QStringLiteral("The file cannot be opened because it is in use ").repeated(4);
    // The path has 131 characters and no space, so the only way to fit it is to break inside the
    // word.
    const QString path = QStringLiteral("/home/user/") + QStringLiteral("subfolder/").repeated(12);
    const struct
    {
        const char* name;
        QString text;
        QString joinedBy; // what the broken lines were cut at
    } cases[] = {
        {"words", words.trimmed(), QStringLiteral(" ")},
        {"one long word", path, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted =
            FitMessageLines(QStringLiteral("Short first line\n") + c.text, font, maxPixels);
        QStringList lines = fitted.split(u'\n');
        // More than two lines means the long text was split at least once. Without this check a
        // text that happened to fit would pass unnoticed.
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("Short first line"));
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), maxPixels) << line.toStdString();
        }
        // Joining the pieces must give the text back exactly: a break between words uses up one
        // space, while a break inside a word loses nothing.
        EXPECT_EQ(lines.join(c.joinedBy), c.text);
    }
    const QString fits = QStringLiteral("Line one\n  indented line two");
    // A text whose lines all fit comes back unchanged, with its own line break and the indentation
    // of the second line.
    EXPECT_EQ(FitMessageLines(fits, font, maxPixels), fits);
}

class MessageWindowTest : public GuiTest
{
protected:
    // ShowMessage writes its answer here. The test framework makes a new fixture for each test, so
    // no answer carries over from one to the next.
    ExamState state;
};

// A message opened far wider than its screen once: its OK button lay off the screen.
TEST_F(MessageWindowTest, MessageWiderThanTheScreenWrapsSoThatItAndItsButtonsFit)
{
    // The repeated folder makes one unbroken word of well over 340 characters, so wrapping at
    // spaces alone would not be enough.
    const QString text = QStringLiteral("The file ") +
                         QStringLiteral("/home/user/exams/").repeated(20) +
                         QStringLiteral("exam.prx cannot be opened: Permission denied");
    MessageAnswerer answers;
    answers.action([&](frmMessage& window) {
        // The available area leaves out panels and docks, so the window must not end up beneath
        // them either.
        const QRect screen = window.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.width();
        // The three buttons are checked although only OK is visible, since the layout places them
        // whichever ones are shown.
        for (const LabelButton* button : {window.cmdOK, window.cmdYes, window.cmdNo}) {
            EXPECT_TRUE(window.rect().contains(button->geometry()));
        }
        EXPECT_TRUE(window.rect().contains(window.lblMessage->geometry()));
        // Two line breaks or more, so the text really was wrapped to fit.
        EXPECT_GT(window.lblMessage->text().count(u'\n'), 1);
        QTest::keyClick(&window, Qt::Key_Return);
    });
    ShowMessage(state, text);
    // The recorded text is the message as it was passed in, without the line breaks that the label
    // needed.
    EXPECT_EQ(answers.texts(), QStringList{text});
}

TEST_F(MessageWindowTest, WindowIsLaidOutCentredWithoutTitleBar)
{
    const QString text = QStringLiteral("Line one\r\nLine two");
    MessageAnswerer answers;
    answers.action([&](frmMessage& window) {
        const MessageLayout layout = LayoutMessage(text);
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(window.size(),
                  QSize(Twips(layout.window.width()), Twips(layout.window.height())));
        EXPECT_EQ(window.lblMessage->geometry(), InPixels(layout.label));
        // Windows line ends are reduced to plain line feeds before the text reaches the label.
        EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Line one\nLine two"));
        EXPECT_EQ(window.cmdYes->geometry(), InPixels(layout.yes));
        EXPECT_EQ(window.cmdNo->geometry(), InPixels(layout.no));
        EXPECT_EQ(window.imgSmall->geometry(), InPixels(layout.logo));
        EXPECT_TRUE(window.cmdYes->isVisible() && window.cmdNo->isVisible());
        EXPECT_FALSE(window.cmdOK->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Halving odd sizes can move each centre by a pixel, so a combined offset of up to two
        // pixels counts as centred.
        EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);
        window.close(); // no close box: refused
        EXPECT_TRUE(window.isVisible());
        // Since closing was refused, a real answer is needed to let ShowMessage return. Enter
        // stands for Yes here.
        QTest::keyClick(&window, Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessage(state, text, MessageButtons::ffYesNo, MessageIcon::ffQuestion),
              MessageYes);
}

TEST_F(MessageWindowTest, ThinFrameIsUnbrokenOnAllFourSides)
{
    // The logo reaches the top, left and right edges of a short message's window.
    const QString texts[] = {QStringLiteral("Short"),
                             QStringLiteral("A message much wider than the logo at the top of "
                                            "the window, on one single line of text")};
    for (const QString& text : texts) {
        MessageAnswerer answers;
        answers.action([&](frmMessage& window) {
            const QImage shown = window.grab().toImage();
            // The frame is drawn in the palette's dark colour. In a short message the logo covers
            // the same edge pixels, so the frame has to come out on top of it.
            const QRgb frame = window.palette().color(QPalette::Dark).rgb();
            // Wrong pixels are added up, so a broken frame gives one failure with a count and not
            // one for every pixel. Corners are visited twice, which does not matter when zero is
            // expected.
            int broken = 0;
            for (int x = 0; x < shown.width(); ++x) {
                broken += shown.pixel(x, 0) != frame;
                broken += shown.pixel(x, shown.height() - 1) != frame;
            }
            for (int y = 0; y < shown.height(); ++y) {
                broken += shown.pixel(0, y) != frame;
                broken += shown.pixel(shown.width() - 1, y) != frame;
            }
            EXPECT_EQ(broken, 0) << text.toStdString();
            QTest::keyClick(&window, Qt::Key_Return);
        });
        ShowMessage(state, text);
    }
}

TEST_F(MessageWindowTest, KeysAnswerByTheButtonsShown)
{
    const struct
    {
        MessageButtons buttons;
        Qt::Key key;
        int result;
    } cases[] = {
        {MessageButtons::ffYesNo, Qt::Key_Return, MessageYes},
        {MessageButtons::ffYesNo, Qt::Key_Enter, MessageYes},
        {MessageButtons::ffYesNo, Qt::Key_Escape, MessageNo},
        {MessageButtons::ffYesNo, Qt::Key_Y, MessageYes},
        {MessageButtons::ffYesNo, Qt::Key_N, MessageNo},
        // A question whose Yes cannot be undone keeps with Enter; Yes takes its own key.
        {MessageButtons::ffYesNoKeepByDefault, Qt::Key_Return, MessageNo},
        {MessageButtons::ffYesNoKeepByDefault, Qt::Key_Y, MessageYes},
        {MessageButtons::ffOKOnly, Qt::Key_Return, MessageOK},
        {MessageButtons::ffOKOnly, Qt::Key_Escape, MessageOK},
        {MessageButtons::ffOKOnly, Qt::Key_O, MessageOK},
    };
    for (const auto& c : cases) {
        // Cleared so that the answer from the previous row cannot make this one pass.
        state.MessageResult = 0;
        MessageAnswerer answers(c.key);
        // Escape takes the answer that changes nothing: No where there is a choice, OK where there
        // is none. Letters answer by the button they belong to, wherever Enter leads.
        EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), c.buttons), c.result) << c.key;
        EXPECT_EQ(state.MessageResult, c.result);
    }
}

TEST_F(MessageWindowTest, UpperCaseLettersAnswerToo)
{
    MessageAnswerer answers;
    // Given a character, keyClick sends it as the typed text, so with Shift the window receives a
    // capital Y as it would from a keyboard.
    answers.action([](frmMessage& window) { QTest::keyClick(&window, 'Y', Qt::ShiftModifier); });
    EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), MessageButtons::ffYesNo), MessageYes);
}

// A hidden button must not answer through its letter, alone or with Alt. Otherwise pressing O
// could close a Yes or No question with an answer it does not offer.
TEST_F(MessageWindowTest, LettersOfHiddenButtonsAndOtherKeysDoNothing)
{
    const struct
    {
        MessageButtons buttons;
        QList<char> ignored;
        QList<Qt::Key> ignoredWithAlt;
        Qt::Key answer;
        int result;
    } cases[] = {
        {MessageButtons::ffYesNo, {'o', 'O', 'x', ' '}, {Qt::Key_O}, Qt::Key_Escape, MessageNo},
        {MessageButtons::ffOKOnly,
         {'y', 'n', 'N', 'q'},
         {Qt::Key_Y, Qt::Key_N},
         Qt::Key_Return,
         MessageOK},
    };
    for (const auto& c : cases) {
        MessageAnswerer answers;
        answers.action([&](frmMessage& window) {
            for (char typed : c.ignored) {
                QTest::keyClick(&window, typed);
            }
            // Keys with Alt are matched as shortcuts, and Qt does that for the active window.
            // Without the wait they could be ignored for the wrong reason.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            for (Qt::Key letter : c.ignoredWithAlt) {
                PressKey(&window, letter, Qt::AltModifier);
            }
            QTest::keyClick(&window, Qt::Key_Tab);
            // Still visible, so none of the keys above, Tab included, has answered the message.
            // The row's own key then does.
            EXPECT_TRUE(window.isVisible());
            QTest::keyClick(&window, c.answer);
        });
        EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), c.buttons), c.result);
    }
}

TEST_F(MessageWindowTest, ClickedButtonsAnswer)
{
    const struct
    {
        MessageButtons buttons;
        const char* button;
        int result;
    } cases[] = {
        {MessageButtons::ffOKOnly, "cmdOK", MessageOK},
        {MessageButtons::ffYesNo, "cmdYes", MessageYes},
        {MessageButtons::ffYesNo, "cmdNo", MessageNo},
    };
    for (const auto& c : cases) {
        MessageAnswerer answers;
        answers.click(QString::fromLatin1(c.button));
        EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), c.buttons), c.result) << c.button;
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Sure?")});
    }
}

TEST_F(MessageWindowTest, TextIsShownAsItStands)
{
    MessageAnswerer answers(Qt::Key_Return);
    // Angle brackets would be taken as rich text and the ampersand as an access key if the label
    // interpreted its text.
    ShowMessage(state, QStringLiteral("<b>&Save</b> 100%"));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("<b>&Save</b> 100%")});
}

TEST_F(MessageWindowTest, HoverMovesStraightFromYesToNo)
{
    MessageAnswerer answers;
    answers.action([](frmMessage& window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        MoveMouseOver(window.cmdYes);
        EXPECT_TRUE(window.cmdYes->font().bold());
        // The pointer goes from Yes to No without touching the background, so the window's hover
        // group has to clear Yes itself.
        MoveMouseOver(window.cmdNo);
        EXPECT_TRUE(window.cmdNo->font().bold());
        EXPECT_FALSE(window.cmdYes->font().bold());
        // The message text is not a reset surface; the background is.
        MoveMouseOver(window.lblMessage);
        EXPECT_TRUE(window.cmdNo->font().bold());
        // Two pixels from the bottom left corner is bare background, even where Yes starts at the
        // left edge, because the layout leaves 200 twips below the buttons.
        MoveMouseOver(&window, QPoint(2, window.height() - 2));
        EXPECT_FALSE(window.cmdNo->font().bold());
        QTest::keyClick(&window, Qt::Key_N);
    });
    EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), MessageButtons::ffYesNo), MessageNo);
}

TEST_F(MessageWindowTest, EachMessageStartsFreshAndKeepsTheLastAnswerUntilAButton)
{
    MessageAnswerer answers;
    // Actions are used up one per message, in the order given: the first answers First, the second
    // answers Second.
    answers
        .action([](frmMessage& window) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            MoveMouseOver(window.cmdOK);
            QTest::keyClick(&window, Qt::Key_Return);
        })
        .action([&](frmMessage& window) {
            // The first window was closed while its OK was highlighted, and that look must not
            // carry over to the next one.
            EXPECT_FALSE(window.cmdOK->font().bold());
            // Opening a message does not clear the result. Until a button answers, it still holds
            // OK from the first message, so it must not be read as the answer to the open one.
            EXPECT_EQ(state.MessageResult, MessageOK);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
    ShowMessage(state, QStringLiteral("First"));
    EXPECT_EQ(ShowMessage(state, QStringLiteral("Second"), MessageButtons::ffYesNo), MessageNo);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

TEST_F(MessageWindowTest, ScreenReadersHearTheWindowByItsFirstLineAndEveryButton)
{
    // Created and shown directly, the window does not block, so its accessible tree can be read in
    // the test itself.
    frmMessage window(QStringLiteral("Delete the file?\r\nIt cannot be undone."),
                      MessageButtons::ffYesNo);
    window.show();
    ExpectNodes(&window, {
                             {"frmMessage", QAccessible::Dialog, "Delete the file?"},
                             {"imgSmall", QAccessible::Graphic, "Proctora Gold"},
                             {"cmdYes", QAccessible::Button, "Yes"},
                             {"cmdNo", QAccessible::Button, "No"},
                         });
    EXPECT_TRUE(NodesNamed(AccessibleTree(&window), "cmdOK").isEmpty()) << "hidden";
    EXPECT_TRUE(UnnamedControls(&window).isEmpty());
    QAccessibleInterface* yes = QAccessible::queryAccessibleInterface(window.cmdYes);
    // The description lists the letter alone besides the Alt key, since both answer the message.
    EXPECT_EQ(yes->text(QAccessible::Description), "Alt+Y, Y");
}

TEST_F(MessageWindowTest, WindowIsNamedByTheFirstLineThatHasText)
{
    const struct
    {
        const char* text;
        const char* name;
    } cases[] = {
        {"File saved.", "File saved."},
        {"First line\r\nSecond line", "First line"},
        {"First line\nSecond line", "First line"},
        {"\r\n\r\n  After blank lines  \r\nMore", "After blank lines"},
        {"", "Message"},
    };
    // The name is the first line that has text, with the spaces around it removed, whichever line
    // ends are used. An empty message falls back to a fixed word, so the window always has a name.
    // The window need not be shown for this.
    for (const auto& c : cases) {
        frmMessage window(QString::fromUtf8(c.text), MessageButtons::ffOKOnly);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&window);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), c.name) << c.text;
    }
}

TEST_F(MessageWindowTest, KeysAnswerByTheFocusedButtonOrTheirLetter)
{
    const struct
    {
        const char* what;
        MessageButtons buttons;
        // How many times Tab is pressed before the key, counted from the button that has the focus
        // at the start.
        int tabs;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    } cases[] = {
        {"Enter on Yes, focused at the start",
         MessageButtons::ffYesNo,
         0,
         Qt::Key_Return,
         {},
         MessageYes},
        {"Enter on No", MessageButtons::ffYesNo, 1, Qt::Key_Return, {}, MessageNo},
        {"keypad Enter on No", MessageButtons::ffYesNo, 1, Qt::Key_Enter, Qt::KeypadModifier,
         MessageNo},
        {"Space on No", MessageButtons::ffYesNo, 1, Qt::Key_Space, {}, MessageNo},
        {"Tab goes round to Yes", MessageButtons::ffYesNo, 2, Qt::Key_Return, {}, MessageYes},
        {"Escape on Yes", MessageButtons::ffYesNo, 0, Qt::Key_Escape, {}, MessageNo},
        {"Alt+Y on No", MessageButtons::ffYesNo, 1, Qt::Key_Y, Qt::AltModifier, MessageYes},
        {"Alt+N", MessageButtons::ffYesNo, 0, Qt::Key_N, Qt::AltModifier, MessageNo},
        {"N", MessageButtons::ffYesNo, 0, Qt::Key_N, {}, MessageNo},
        {"Enter on OK", MessageButtons::ffOKOnly, 0, Qt::Key_Return, {}, MessageOK},
        {"Tab stays on OK", MessageButtons::ffOKOnly, 1, Qt::Key_Space, {}, MessageOK},
        {"Alt+O", MessageButtons::ffOKOnly, 0, Qt::Key_O, Qt::AltModifier, MessageOK},
    };
    for (const auto& c : cases) {
        MessageAnswerer answers;
        answers.action([&](frmMessage& window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            LabelButton* focused =
                c.buttons == MessageButtons::ffYesNo ? window.cmdYes : window.cmdOK;
            // The focus starts on Yes in a question and on OK otherwise, and the numbers of tabs
            // in the table rely on it.
            EXPECT_EQ(QApplication::focusWidget(), focused) << c.what;
            // Hidden buttons are skipped: in a question one Tab leads to No and a second back to
            // Yes, while with OK alone Tab stays where it is.
            for (int i = 0; i < c.tabs; ++i) {
                PressKey(&window, Qt::Key_Tab);
            }
            // Enter and Space go to the focused button. Escape and the letters do not depend on
            // the focus, so Alt+Y answers Yes even from No.
            PressKey(&window, c.key, c.modifiers);
        });
        EXPECT_EQ(ShowMessage(state, QStringLiteral("Sure?"), c.buttons), c.result) << c.what;
    }
}
