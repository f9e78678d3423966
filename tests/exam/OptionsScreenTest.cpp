/*
 * Drives the options window, where the user picks how many questions to attempt, through real key
 * presses, clicks and mouse moves. Most tests start the program, load an exam of 35 questions and
 * act on the window, then look at its box and spin, the shared exam state, the messages shown or
 * the windows left open. Typing and continuing are checked apart: some texts draw a message while
 * they are typed, others are accepted in the box and refused only by Next. The last test builds
 * the window alone, without the program, and measures its painted text.
 */
#include "core/ExamState.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

class OptionsScreenTest : public ProgramTest
{
protected:
    frmStartTest& startWith35()
    {
        // The program has to be running before an exam can be loaded into it.
        startAndSettle();
        return loadExam(35);
    }

    // Types into the box as a user does: the whole text selected first, one key per character.
    static void type(frmStartTest& options, const QString& keys)
    {
        options.txtNum->setFocus();
        options.txtNum->selectAll();
        QTest::keyClicks(options.txtNum, keys);
    }
};

// One row of the typing table: the keys sent, then the text and the spin value expected after the
// last key. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct Typing
{
    const char* name;
    const char* keys;
    const char* box;
    int spin;
};

// GoogleTest finds this by argument lookup and prints the keys in its output instead of the raw
// bytes of the struct.
void PrintTo(const Typing& typing, std::ostream* out)
{
    *out << typing.keys;
}

class TypingTest : public OptionsScreenTest, public ::testing::WithParamInterface<Typing>
{
};

TEST_P(TypingTest, BoxAndSpinStayInStepWithoutAMessage)
{
    frmStartTest& options = startWith35();
    type(options, GetParam().keys);
    EXPECT_EQ(options.txtNum->text(), GetParam().box);
    EXPECT_EQ(options.spinValue(), GetParam().spin);
}

// Each key counts as a change of its own. After "3" the spin is at 3, and 3.5 rounds to 4, so the
// box becomes "4". After "2" the spin is at 2, and 2.5 rounds to 2 as well, so the box keeps
// "2.5". In "05" the leading zero disappears once the 5 arrives.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TypingTest,
    ::testing::Values(Typing{"Zero", "0", "0", 0}, Typing{"RoundsHalfUpToEven", "3.5", "4", 4},
                      Typing{"KeepsHalfDownToEven", "2.5", "2.5", 2},
                      Typing{"RoundsUp", "7.6", "8", 8}, Typing{"LeadingZero", "05", "5", 5},
                      Typing{"Top", "35", "35", 35}),
    [](const ::testing::TestParamInfo<Typing>& info) { return info.param.name; });

class OutOfRangeTest : public OptionsScreenTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OutOfRangeTest, TypingPutsBackNWithTheTextSelected)
{
    frmStartTest& options = startWith35();
    // Has to exist before the typing, because the message comes up while the keys are being sent.
    MessageAnswerer answers(Qt::Key_Return);
    type(options, GetParam());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), "You must choose a number between 1 and 35");
    EXPECT_EQ(options.txtNum->text(), "35");
    // The restored number is selected, so the next key replaces it.
    EXPECT_EQ(options.txtNum->selectedText(), "35");
    EXPECT_EQ(options.spinValue(), 35);
}

// "36" passes through a valid "3" first, so only its second key draws the message. The other two
// are not numbers at all.
INSTANTIATE_TEST_SUITE_P(Typed, OutOfRangeTest, ::testing::Values("36", "a", "-"));

TEST_F(OptionsScreenTest, ClickingIntoTheBoxSelectsItsWholeText)
{
    frmStartTest& options = startWith35();
    // Focus and selection are removed first, so that the selection found below can only come from
    // the click.
    options.txtNum->clearFocus();
    options.txtNum->deselect();
    ClickOn(options.txtNum);
    // Waits, as the selection need not be there the moment the click returns.
    EXPECT_TRUE(WaitFor([&] { return options.txtNum->selectedText() == "35"; }));
}

TEST_F(OptionsScreenTest, BackspaceToEmptyLeavesTheBoxEmptyAndTheSpinAtZero)
{
    frmStartTest& options = startWith35();
    options.txtNum->setFocus();
    // Puts the cursor at the end without marking anything. With the whole text selected, the first
    // Backspace would delete both digits and the step to 3 would be lost.
    options.txtNum->end(false);
    QTest::keyClick(options.txtNum, Qt::Key_Backspace);
    EXPECT_EQ(options.spinValue(), 3);
    QTest::keyClick(options.txtNum, Qt::Key_Backspace);
    EXPECT_EQ(options.txtNum->text(), "");
    EXPECT_EQ(options.spinValue(), 0);

    // An empty box brings no message while deleting; it is Next that refuses it, with a wording
    // different from the one for bad typing.
    MessageAnswerer answers(Qt::Key_Return);
    ClickOn(options.Clicker[0]);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), "You must enter a number between 1 and 35 before continuing");
}

class NextRefusesTest : public OptionsScreenTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(NextRefusesTest, NumbersOutsideOneToN)
{
    frmStartTest& options = startWith35();
    type(options, GetParam());
    MessageAnswerer answers(Qt::Key_Return);
    ClickOn(options.Clicker[0]);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0), "You must enter a number between 1 and 35 before continuing");
    EXPECT_EQ(options.txtNum->text(), "");
    EXPECT_EQ(state.QuestionCount, 35);
    // No matrices means that no exam was begun; the count also still holds the full 35.
    EXPECT_TRUE(state.CorrectMatrix.empty());
    EXPECT_TRUE(ProgramWindows::isShowing(&options));
}

INSTANTIATE_TEST_SUITE_P(Typed, NextRefusesTest, ::testing::Values("0", "0.5", "35.2"));

TEST_F(OptionsScreenTest, NextWithTwoAndAHalfStartsAnExamOfTwoQuestions)
{
    frmStartTest& options = startWith35();
    type(options, "2.5");
    ClickOn(options.Clicker[0]);
    // 2.5 lies between 1 and 35, so it is accepted and rounded to the even 2. Both matrices then
    // get two rows, with nothing chosen yet.
    EXPECT_EQ(state.QuestionCount, 2);
    ASSERT_EQ(state.CorrectMatrix.size(), 2u);
    ASSERT_EQ(state.SelectionMatrix.size(), 2u);
    for (const AnswerSlotRow& row : state.SelectionMatrix) {
        EXPECT_EQ(std::count(row.begin(), row.end(), true), 0);
    }
    EXPECT_FALSE(ProgramWindows::isShowing(&options));
    EXPECT_EQ(app->optionsWindow(), &options); // hidden, still loaded
    EXPECT_TRUE(app->mainWindow()->mnuCloseExam->isEnabled());
    // No wait cursor may be left behind once the exam has started.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(state.ExamLoaded, 1);
}

// Return in the box runs Next too: the refusal below shows it.
TEST_F(OptionsScreenTest, EnterOnTheKeypadInTheNumberBoxRunsNext)
{
    frmStartTest& options = startWith35();
    type(options, "3");
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so each needs its
    // own check.
    QTest::keyClick(options.txtNum, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(state.QuestionCount, 3);
    EXPECT_FALSE(ProgramWindows::isShowing(&options));
}

TEST_F(OptionsScreenTest, EnterWithoutANumberIsRefusedAsNextRefusesIt)
{
    frmStartTest& options = startWith35();
    // Typing 0 is allowed and shows no message, so the single message counted below comes from
    // Return.
    type(options, "0");
    MessageAnswerer answers(Qt::Key_Return);
    QTest::keyClick(options.txtNum, Qt::Key_Return);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().at(0),
              QStringLiteral("You must enter a number between 1 and 35 before continuing"));
    EXPECT_TRUE(ProgramWindows::isShowing(&options));
}

TEST_F(OptionsScreenTest, TheNumberBoxHasTheKeysAndIsNamedByItsQuestion)
{
    frmStartTest& options = startWith35();
    // Nothing has been clicked yet, so the window itself must have given the box the focus.
    EXPECT_EQ(QApplication::focusWidget(), options.txtNum);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(options.txtNum);
    EXPECT_EQ(box->text(QAccessible::Name),
              QStringLiteral("How many questions would you like to attempt?"));
    EXPECT_EQ(box->text(QAccessible::Description),
              QStringLiteral("(Choose a number between 1 and 35)"));
    for (const AccessibleNode& node : UnnamedControls(&options)) {
        ADD_FAILURE() << "unnamed: " << node.objectName.toStdString() << " role " << node.role;
    }
    // Selected text stands out from its selection in both boxes.
    for (const QLineEdit* edit : {options.txtNum, options.txtTimeLimit}) {
        EXPECT_GE(ContrastRatio(edit->palette().color(QPalette::Highlight),
                                edit->palette().color(QPalette::HighlightedText)),
                  4.5)
            << edit->objectName().toStdString();
    }
    // The spin beside it is heard as a spin of the number itself, which it holds reversed.
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(options.VScroll1);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    EXPECT_EQ(spin->text(QAccessible::Name), box->text(QAccessible::Name));
    ASSERT_NE(spin->valueInterface(), nullptr);
    EXPECT_EQ(spin->valueInterface()->currentValue().toInt(), 35);
    EXPECT_EQ(spin->valueInterface()->maximumValue().toInt(), 35);
    // The spin goes down to 0, the value it shows for an empty box, although an exam needs at
    // least one question.
    EXPECT_EQ(spin->valueInterface()->minimumValue().toInt(), 0);
    // Setting the value as a screen reader would must reach the box too. It must also leave the
    // focus in the box, where the Tab walk below begins.
    spin->valueInterface()->setCurrentValue(12);
    EXPECT_EQ(options.txtNum->text(), "12");
    // Tab runs from the box through the time limit and the toolbar, left to right.
    const std::vector<QWidget*> order{options.txtNum,     options.txtTimeLimit, options.Clicker[0],
                                      options.Clicker[1], options.Clicker[2],   options.Clicker[3]};
    for (size_t i = 0; i < order.size(); ++i) {
        // Looks at the focus before sending Tab, so the first round checks the starting point.
        // Where the last Tab leads is not checked.
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(OptionsScreenTest, EndLeavesOnlyTheMainWindowAndTheActiveMenu)
{
    frmStartTest& options = startWith35();
    // Becomes null when the window is destroyed. The deletion may come after the click has
    // returned, hence the wait below, after which options must not be used.
    QPointer<frmStartTest> closed = &options;
    ClickOn(options.Clicker[3]);
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return closed.isNull(); }));
    const QList<QMdiSubWindow*> children = app->mainWindow()->mdiArea->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.at(0)->widget(), app->activeMenu());
    EXPECT_TRUE(ProgramWindows::isShowing(app->activeMenu()));
    QWidgetList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The list of top-level widgets includes hidden ones, so only the visible ones are
        // gathered for the comparison.
        if (window->isVisible()) {
            shown.append(window);
        }
    }
    EXPECT_EQ(shown, QWidgetList{app->mainWindow()});
}

TEST_F(OptionsScreenTest, UserClosingTheWindowForgetsTheExam)
{
    frmStartTest& options = startWith35();
    // The parent is the frame that holds the form in the main window, so closing it is what the
    // user's close button does.
    options.parentWidget()->close();
    EXPECT_EQ(state.ExamLoaded, 0);
    EXPECT_TRUE(WaitFor([this] { return app->optionsWindow() == nullptr; }));
}

TEST_F(OptionsScreenTest, TheTimeLimitStartsAtTheModulesSuggestion)
{
    startAndSettle();
    std::vector<std::string> lines = ModuleLines(3);
    // Puts the suggested limit right after the first two characters of the module's first line;
    // the box must then open with 45.
    lines.front().insert(2, "~L45");
    open(writeModule("timed.prx", lines));
    ASSERT_NE(app->optionsWindow(), nullptr);
    EXPECT_EQ(app->optionsWindow()->txtTimeLimit->text(), QStringLiteral("45"));
}

TEST_F(OptionsScreenTest, SignUpButtonsOpenTheirPages)
{
    frmStartTest& options = startWith35();
    ClickOn(options.Clicker[1]);
    // Waiting for each launch before the next click keeps the two recorded launches in the order
    // of the clicks.
    ASSERT_TRUE(browser.waitForLaunches(1));
    ClickOn(options.Clicker[2]);
    ASSERT_TRUE(browser.waitForLaunches(2));
    EXPECT_EQ(browser.launches().at(0),
              QStringList{QString::fromStdString(SiteUrl() + "/sponsor/info.asp?aid=0")});
    EXPECT_EQ(browser.launches().at(1),
              QStringList{QString::fromStdString(SiteUrl() + "/signup.asp?aid=0")});
}

TEST_F(OptionsScreenTest, ToolbarHighlightIsResetByTheWindowOnly)
{
    frmStartTest& options = startWith35();
    MoveMouseOver(options.Clicker[1]);
    MoveMouseOver(options.Clicker[2]);
    // Entering one button takes the highlight from the other, so only one is lit at a time.
    EXPECT_FALSE(options.Clicker[1]->isHighlighted());
    EXPECT_TRUE(options.Clicker[2]->isHighlighted());
    EXPECT_EQ(options.Clicker[2]->textColor(), HighlightYellow);
    // The strip and a plain label leave it.
    MoveMouseOver(options.tbBack, QPoint(options.tbBack->width() - 5, 5));
    MoveMouseOver(options.Label4);
    EXPECT_TRUE(options.Clicker[2]->isHighlighted());
    // A point near the bottom right corner lies on the bare window, which clears every button.
    MoveMouseOver(&options, QPoint(options.width() - 5, options.height() - 5));
    for (LabelButton* button : options.Clicker) {
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(button->textColor(), WhiteText);
    }
}

// The columns in which the box shows dark text pixels.
std::pair<int, int> TextColumns(QLineEdit& box)
{
    const QImage shot = box.grab().toImage();
    // Starting values for a search that finds nothing: a box without dark pixels gives its width
    // and -1. Columns are visited from left to right, so the last dark one seen is the rightmost.
    int first = shot.width();
    int last = -1;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (qGray(shot.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = x;
            }
        }
    }
    return {first, last};
}

TEST(NumberBox, ShowsFiveDigitsWholeBesideTheSpinAndItsLabel)
{
    ExamState state;
    // The largest value of a signed 16-bit number, and so five digits wide.
    state.QuestionCount = 32767;
    frmStartTest options(state);
    options.FillOptions(QStringLiteral("Largest"), 32767);
    ASSERT_EQ(options.txtNum->text(), "32767");
    // The same text in a box wide enough for anything.
    QLineEdit wide(QStringLiteral("32767"));
    wide.setFont(options.txtNum->font());
    wide.setAlignment(options.txtNum->alignment());
    wide.setPalette(options.txtNum->palette());
    wide.resize(Twips(6000), options.txtNum->height());
    const auto [first, last] = TextColumns(*options.txtNum);
    const auto [wideFirst, wideLast] = TextColumns(wide);
    // Compares the width of the painted text and not its place, since the two boxes differ in
    // size. Digits cut off at an edge would make the first span shorter.
    EXPECT_EQ(last - first, wideLast - wideFirst);
    EXPECT_GT(first, 0);

    // QRect::right() is the last column inside the rectangle, so one more is where the spin must
    // begin, with no gap or overlap.
    EXPECT_EQ(options.txtNum->geometry().right() + 1, options.VScroll1->x());
    EXPECT_LT(options.lblEnterNum->geometry().right(), options.txtNum->x());
    EXPECT_EQ(options.txtNum->y(), Twips(4650));
    EXPECT_GE(options.txtNum->width(), Twips(555));
}

} // namespace
