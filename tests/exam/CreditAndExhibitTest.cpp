/*
 * Opens the credits and exhibit dialogs and checks them as a keyboard or screen reader user meets
 * them: accessible names, first focus, closing keys, and the caption under a picture. The fixture
 * supplies an exhibit window with a small picture, and its press() runs a dialog modally, sends
 * one key and reports the focus and whether the dialog closed. The last test loads a sample
 * picture instead and measures the contrast of its grey text as the window draws it.
 */
#include "exam/frmCredit.h"
#include "exam/frmExhibit.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// A key and whether it closes the window.
struct KeyCase
{
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
};

class CreditAndExhibitTest : public GuiTest
{
protected:
    // A fresh exhibit window showing a small picture.
    std::unique_ptr<frmExhibit> exhibit()
    {
        QImage picture(150, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder_.filePath(QStringLiteral("net.png"));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(picture.save(path));
        auto window = std::make_unique<frmExhibit>();
        EXPECT_TRUE(window->LoadPicture(path));
        return window;
    }

    // Shows window modally and presses the key once it is active.
    struct Outcome
    {
        QWidget* focused; // when the window became active
        bool closed;      // by the key
    };
    // exec() blocks until the window closes, so the key has to be sent from inside its event loop.
    // That is why the action is set up before exec() is called. The caller owns the window, so the
    // focused pointer can still be compared after the return.
    template <typename Window> Outcome press(Window& window, const KeyCase& key)
    {
        // Closed is assumed, and taken back only if the window is still visible after the key.
        Outcome outcome{nullptr, true};
        WhenModal<Window> act([&](Window& shown) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
            // The focus is read before the key is sent, since Tab may move it and a closing key
            // takes the window away.
            outcome.focused = QApplication::focusWidget();
            PressKey(&shown, key.key, key.modifiers);
            if (shown.isVisible()) {
                outcome.closed = false;
                // A key that left the window open would leave exec() running for good; rejecting
                // the dialog lets the test go on.
                shown.reject();
            }
        });
        window.exec();
        return outcome;
    }

    // The picture lives here, and the directory is removed together with the fixture. Repeated
    // calls of exhibit() write over the same picture.
    QTemporaryDir folder_;
};

TEST_F(CreditAndExhibitTest, ScreenReadersHearEveryControlByName)
{
    frmCredit credit(QStringLiteral("http://site.example"));
    credit.show();
    ExpectNodes(&credit, {
                             {"frmCredit", QAccessible::Dialog, "Credits"},
                             {"imgSmall", QAccessible::Graphic, "Proctora Gold"},
                             {"Command1", QAccessible::Button, "Close"},
                         });
    EXPECT_TRUE(UnnamedControls(&credit).isEmpty());
    // The shortcuts are given as the description, so that the button's name stays plain "Close".
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(credit.Command1)->text(QAccessible::Description),
        "Alt+C, C");
    // The author, a short name, is read once, with the words that lead to it.
    credit.setAuthor(QStringLiteral("Ana Ruiz"));
    ExpectNodes(&credit,
                {{"Label1", QAccessible::StaticText, "This question was written by... Ana Ruiz"}});
    EXPECT_TRUE(NodesNamed(AccessibleTree(&credit), QStringLiteral("lblAuthor")).isEmpty());

    const std::unique_ptr<frmExhibit> window = exhibit();
    window->show();
    ExpectNodes(window.get(), {
                                  {"frmExhibit", QAccessible::Dialog, "Exhibit"},
                                  {"imgExhibit", QAccessible::Graphic, "Exhibit picture"},
                              });
    EXPECT_TRUE(UnnamedControls(window.get()).isEmpty());
}

TEST_F(CreditAndExhibitTest, CreditOpensOnCloseWhichItsKeysRun)
{
    const KeyCase cases[] = {
        {"Alt+C", Qt::Key_C, Qt::AltModifier, true}, {"C", Qt::Key_C, {}, true},
        {"Enter", Qt::Key_Return, {}, true},         {"Space", Qt::Key_Space, {}, true},
        {"Escape", Qt::Key_Escape, {}, true},        {"Tab", Qt::Key_Tab, {}, false},
        {"another letter", Qt::Key_X, {}, false},
    };
    for (const KeyCase& c : cases) {
        // Each key gets a new window, so the first focus is checked afresh and no earlier key has
        // moved it.
        frmCredit window(QStringLiteral("http://site.example"));
        const Outcome outcome = press(window, c);
        EXPECT_EQ(outcome.focused, window.Command1) << c.what;
        EXPECT_EQ(outcome.closed, c.closes) << c.what;
    }
}

TEST_F(CreditAndExhibitTest, ExhibitTakesTheFocusItselfAndClosesOnEscapeOrEnter)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so a window that
    // handled just one of them would fail one of these cases.
    const KeyCase cases[] = {
        {"Escape", Qt::Key_Escape, {}, true},
        {"Enter", Qt::Key_Return, {}, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Tab", Qt::Key_Tab, {}, false},
        {"a letter", Qt::Key_E, {}, false},
    };
    for (const KeyCase& c : cases) {
        const std::unique_ptr<frmExhibit> window = exhibit();
        const Outcome outcome = press(*window, c);
        // The focus is on the window itself and not on a child, so the keys reach the dialog
        // directly.
        EXPECT_EQ(outcome.focused, window.get()) << c.what;
        EXPECT_EQ(outcome.closed, c.closes) << c.what;
    }
}

// A module's description names the picture and stands under it as a caption, wrapped to the
// window; without one, the window is as it always was.
TEST_F(CreditAndExhibitTest, ExhibitShowsItsDescriptionUnderThePicture)
{
    const std::unique_ptr<frmExhibit> plain = exhibit();
    plain->show();
    // The size without a description is the baseline: an empty description must leave it alone,
    // and a real one must make the window taller.
    const QSize plainSize = plain->size();
    EXPECT_FALSE(plain->lblCaption->isVisible());
    plain->setDescription(QString());
    EXPECT_EQ(plain->size(), plainSize);
    EXPECT_FALSE(plain->lblCaption->isVisible());
    EXPECT_EQ(plain->imgExhibit->accessibleName(), QStringLiteral("Exhibit picture"));

    // The text is far longer than a picture 150 pixels wide has room for on one line, and its
    // Cyrillic end shows that letters beyond Latin are kept.
    const QString description = QStringLiteral(
        "Branch office LAN: PC-A, 192.168.10.77/26, is connected to switch SW1, which is "
        "connected to router R1. The default gateway of PC-A is R1; Сеть филиала.");
    const std::unique_ptr<frmExhibit> window = exhibit();
    window->setDescription(description);
    window->show();
    ASSERT_TRUE(window->lblCaption->isVisible());
    EXPECT_EQ(window->lblCaption->text(), description);
    const QRect picture = window->imgExhibit->geometry();
    const QRect caption = window->lblCaption->geometry();
    EXPECT_GT(caption.top(), picture.bottom());
    EXPECT_EQ(caption.left(), picture.left());
    // heightForWidth gives the height the wrapped text needs at the label's actual width. A lower
    // label would cut off its last lines.
    EXPECT_GE(caption.height(), window->lblCaption->heightForWidth(caption.width()));
    EXPECT_TRUE(window->rect().contains(caption)) << "the caption is cut off";
    EXPECT_GT(window->height(), plainSize.height());
    // The description takes the place of the general name "Exhibit picture", so a screen reader
    // hears what the picture shows.
    ExpectNodes(window.get(), {
                                  {"frmExhibit", QAccessible::Dialog, "Exhibit"},
                                  {"imgExhibit", QAccessible::Graphic, description},
                              });
    EXPECT_TRUE(UnnamedControls(window.get()).isEmpty());
}

} // namespace

TEST_F(CreditAndExhibitTest, SamplePicturesGreyTextIsReadableOnTheirPaleBoxes)
{
    const QColor paleBox(222, 233, 245);
    frmExhibit window;
    ASSERT_TRUE(window.LoadPicture(QStringLiteral(SAMPLE_PICTURES "/subnet.png")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.imgExhibit->grab().toImage();
    // The greys are the addresses under the names; the palest of them counts.
    int greys = 0;
    // 21 is the highest contrast ratio there is, black on white, so a pixel found below can only
    // lower it.
    double weakest = 21.0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Equal channels make a grey. The box colour has unequal ones and drops out, and the
            // limit of 200 keeps white and near-white areas from counting as text.
            if (pixel.red() == pixel.green() && pixel.green() == pixel.blue() &&
                pixel.red() < 200) {
                ++greys;
                weakest = std::min(weakest, ContrastRatio(pixel, paleBox));
            }
        }
    }
    // Without this count a picture with no grey text would pass, because weakest would still be
    // 21.
    EXPECT_GT(greys, 100);
    // 4.5 to 1 is the usual accessibility minimum for text of normal size.
    EXPECT_GE(weakest, 4.5);
}
