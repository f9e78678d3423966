/*
 * Drives the question page of an exam in a real main window with simulated clicks and keys, and
 * checks both what the widgets show and what the exam state records. A test adds its questions to
 * the tables, calls start() to size the matrices, open the window and load the page, and then acts
 * on the page. Message boxes and modal windows block the call that opens them, so their helpers
 * are set up before the click. The last tests build the credit window on its own and check the
 * size worked out for the exhibit window.
 */
#include "core/ExamState.h"
#include "exam/ExamSession.h"
#include "exam/frmCredit.h"
#include "exam/frmExhibit.h"
#include "exam/frmQuestions.h"
#include "shell/frmChooser.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/WhenModal.h"
#include "widgets/FocusMark.h"
#include "widgets/LabelButton.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Answer
{
    std::string text;
    // Written to the answer table as "1" or "0", from which the page fills CorrectMatrix.
    bool correct = false;
};

// A question of the test module; the rest of its row is filled by the fixture.
struct Question
{
    std::string text;
    // "0" and "2" show option buttons; other values, the empty text included, show check boxes.
    std::string mode;
    std::vector<Answer> answers;
    // A file name relative to the module's folder. Left empty, the question has no exhibit and the
    // Exhibit button is disabled.
    std::string exhibit;
    std::string author;
    std::string comment;
};

Question Q(std::string text, std::string mode, std::vector<Answer> answers,
           std::string exhibit = {}, std::string author = {}, std::string comment = {})
{
    return {std::move(text),    std::move(mode),   std::move(answers),
            std::move(exhibit), std::move(author), std::move(comment)};
}

// Makes "Answer 0", "Answer 1" and so on, with one of them right: Plain(2, 1) gives a wrong
// "Answer 0" and a right "Answer 1". The tests of marking rely on this index to know which click
// earns the point.
std::vector<Answer> Plain(int count, int correct = 0)
{
    std::vector<Answer> answers;
    for (int k = 0; k < count; ++k) {
        answers.push_back({"Answer " + std::to_string(k), k == correct});
    }
    return answers;
}

// The question page of an exam whose tables are given as a load would leave them (no shuffle),
// in a real main window, opened_ the way the application opens it.
class QuestionPageTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // At scale 1 the gaps between the answers have their designed size. A test that wants
        // another scale must set it before start(), which lays the page out.
        state_.ScaleY = 1.0f;
        state_.SiteUrl = "http://www.proctora.example";
        state_.BrowserPath = browser_.path().toStdString();
        // The folder ends in a slash because the exhibit's name is put right behind it; the
        // message about a missing picture shows the joined path.
        state_.ModuleFolder = folder_.path().toStdString() + "/";
    }

    void TearDown() override
    {
        // The page lives inside the main window and works on state_, so the window goes first,
        // while the state and the base fixture's set-up are still there.
        chooser_.reset();
        GuiTest::TearDown();
    }

    void add(const Question& question)
    {
        // Numbers start at 1 and are text, as the rows link an answer to its question by this
        // string. The size is read before the row is added, so the first question becomes "1".
        const std::string_view number = kept(std::to_string(state_.QuestionTable.size() + 1));
        state_.QuestionTable.push_back({number, kept(question.text), kept(question.mode),
                                        kept(question.exhibit),
                                        kept("http://q.example/" + std::string(number)),
                                        kept(question.author), kept(question.comment)});
        for (const Answer& answer : question.answers) {
            state_.AnswerTable.push_back({number, kept(answer.text), answer.correct ? "1" : "0"});
        }
        // The count must match the answer table, so it is set again after each question. A test
        // that fills AnswerTable by hand has to set it too.
        state_.AnswerLineCount = static_cast<std::int32_t>(state_.AnswerTable.size());
    }

    // What the options screen and StartExam do, then the page's Load.
    frmQuestions& start()
    {
        // The order matters: the matrices are sized from the question count, and the session and
        // the page then work on them. Questions added after this point would have no row, so add()
        // comes before start().
        state_.QuestionCount = static_cast<std::int16_t>(state_.QuestionTable.size());
        CreateAnswerMatrices(state_, state_.QuestionCount);
        state_.ExamLoaded = 1;
        chooser_ = std::make_unique<frmChooser>();
        // Shown before the page is added, so that the page is laid out in a window with its real
        // size.
        chooser_->showMaximized();
        session_ = std::make_shared<ExamSession>(
            ExamSession::Start(state_, {[] { return 0; }, [] { return 0; }}, std::string()));
        // The main window takes the page in as a child and deletes it with itself. The test
        // therefore keeps no owning pointer, and Load runs only once the page has its frame.
        opened_ = new frmQuestions(state_, session_);
        chooser_->addChild(opened_);
        opened_->Load();
        return *opened_;
    }

    // The answer boxes on screen, of the kind shown.
    std::vector<QAbstractButton*> boxes() const
    {
        // The page can hold check boxes and option buttons at the same time, with those of the
        // other kind hidden. Visibility is what tells the boxes of the present question from
        // leftovers, so this must be called while the window is shown.
        std::vector<QAbstractButton*> shown;
        for (auto* box : opened_->Picture1->findChildren<QAbstractButton*>()) {
            if (box->isVisible()) {
                shown.push_back(box);
            }
        }
        return shown;
    }

    const AnswerSlotRow& chosen(int question) const
    {
        // The question is counted from 0 here, while the numbers in the tables start at 1. The row
        // is a reference, so it shows later clicks as well.
        return state_.SelectionMatrix[static_cast<size_t>(question)];
    }

    static int Chosen(const AnswerSlotRow& row)
    {
        // Counts over the whole row, not just the answers in use, so a stray mark behind the last
        // answer would show up too.
        return static_cast<int>(std::count(row.begin(), row.end(), true));
    }

    // A question with so many long answers that the area overhangs the window.
    static Question Long()
    {
        std::vector<Answer> answers;
        // Sixteen answers are enough: at 240 twips a line the area would take 13725 twips, or 915
        // pixels. Check boxes are used, so moving the focus with the arrow keys does not change
        // the choice.
        for (int k = 0; k < 16; ++k) {
            answers.push_back({"A long answer line number " + std::to_string(k), k == 0});
        }
        return Q("Which one?", "1", answers);
    }

    // The texts the rows view, kept for the whole test.
    std::string_view kept(std::string text) { return texts_.emplace_back(std::move(text)); }

    // A deque, because adding at its end leaves the strings already there in place. In a vector,
    // growth would move them, and the views held by the table rows would point to freed memory.
    std::deque<std::string> texts_;
    ExamState state_;
    RecordingBrowser browser_;
    QTemporaryDir folder_;
    std::unique_ptr<frmChooser> chooser_;
    std::shared_ptr<ExamSession> session_;
    // Turns null when the page is deleted, which lets a test wait for the page to go without
    // touching a dead pointer.
    QPointer<frmQuestions> opened_;
};

TEST_F(QuestionPageTest, OpensMaximisedOnTheFirstQuestion)
{
    add(Q("First?", "0", Plain(3)));
    add(Q("Second?", "0", Plain(2)));
    frmQuestions& page = start();
    // The page's parent is the frame the main window put around it, and it is the frame that is
    // shown and maximised.
    auto* frame = qobject_cast<QMdiSubWindow*>(page.parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(page.windowTitle(), "Question 1 of 2");
    EXPECT_EQ(page.txtQuestion->text(), "First?");
    EXPECT_FALSE(page.Clicker[frmQuestions::Back]->isEnabled());
    // One result per question, 0 until the question is marked right.
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(page.tbBack->palette().color(QPalette::Window), ThemeBlue);
    EXPECT_EQ(page.tbBack->width(), page.width());
    EXPECT_EQ(page.tbBack->height(), Twips(355));
}

TEST_F(QuestionPageTest, TheModeDecidesTheKindOfBoxAndTheDirection)
{
    const std::string help =
        "Click the Explanation button on the toolbar for full, online help with this question...";
    // The mode is compared with the known values, so an unknown "x" and an empty mode fall to
    // check boxes, with the direction text to match.
    const struct
    {
        const char* mode;
        bool checkBoxes;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"x", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Two right answers, at indexes 1 and 3, are used for the option buttons as well:
        // CorrectMatrix follows the table whatever the kind of box.
        add(Q("Pick", c.mode, {{"w", false}, {"r1", true}, {"x", false}, {"r2", true}}));
        frmQuestions& page = start();
        const std::vector<QAbstractButton*> shown = boxes();
        ASSERT_EQ(shown.size(), 4u);
        for (QAbstractButton* box : shown) {
            EXPECT_EQ(qobject_cast<QCheckBox*>(box) != nullptr, c.checkBoxes);
        }
        EXPECT_EQ(page.lblDirection->text().toStdString(),
                  (c.checkBoxes ? "Choose ALL that apply.  " : "Choose the best answer.  ") + help);
        EXPECT_EQ(state_.CorrectMatrix[0][1], true);
        EXPECT_EQ(state_.CorrectMatrix[0][3], true);
        EXPECT_EQ(Chosen(state_.CorrectMatrix[0]), 2);
        // The page goes before the rows it shows are cleared. With the tables empty, the next
        // add() numbers its question "1" again, so each mode is tested on a first question.
        chooser_.reset();
        state_.QuestionTable.clear();
        state_.AnswerTable.clear();
    }
}

TEST_F(QuestionPageTest, AnswersFollowTheAnswerTableAndNameTheirControls)
{
    add(Q("One", "0", {}));
    add(Q("Two", "1", {}));
    // Answer rows of both questions, interleaved as a shuffle leaves them.
    state_.AnswerTable = {{"2", "two-a", "0"},
                          {"1", "one-a", "1"},
                          {"2", "two-b", "1"},
                          {"1", "one-b", "0"},
                          {"2", "two-c", "0"}};
    state_.AnswerLineCount = 5;
    frmQuestions& page = start();
    // Question 1 owns the second and fourth rows, so it has two answers. They are shown in the
    // order of the table, "one-a" before "one-b".
    EXPECT_EQ(state_.CurrentAnswerCount, 2);
    EXPECT_EQ(page.txtAnswer.at(0)->text(), "one-a");
    EXPECT_EQ(page.txtAnswer.at(1)->text(), "one-b");
    page.ClickerClick(frmQuestions::Next);
    EXPECT_EQ(state_.CurrentAnswerCount, 3);
    ASSERT_EQ(page.txtAnswer.size(), 3u);
    EXPECT_EQ(page.txtAnswer[2]->text(), "two-c");
    // An object name is the kind of control plus the index of the answer, counted from 0 within
    // the question.
    EXPECT_EQ(page.findChild<QCheckBox*>("chkAnswers2"), page.chkAnswers.at(2));
    EXPECT_EQ(page.findChild<QLabel*>("txtAnswer1"), page.txtAnswer[1]);
    // The index counts within the question: "two-b" is the third row of the table but the second
    // answer of its question, so the mark is at 1.
    EXPECT_EQ(state_.CorrectMatrix[1][1], true);
    EXPECT_TRUE(page.Clicker[frmQuestions::Back]->isEnabled());
}

TEST_F(QuestionPageTest, QuestionWithoutAnswersShowsOneEmptyBox)
{
    add(Q("Nothing to choose", "0", {}));
    frmQuestions& page = start();
    // The count stays 0 although one box is shown, so code that goes through the answers by this
    // count must not expect it to equal the number of boxes on screen.
    EXPECT_EQ(state_.CurrentAnswerCount, 0);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(page.txtAnswer[0]->isVisible());
    EXPECT_EQ(page.txtAnswer[0]->text(), "");
}

TEST_F(QuestionPageTest, AnswerBoxesStandOnThePagesWhite)
{
    add(Q("Boxes", "1", Plain(2)));
    add(Q("Options", "0", Plain(2)));
    frmQuestions& page = start();
    // Going from the check-box question to the option question makes both kinds exist. The check
    // box is hidden by now, but grab() paints a hidden widget too.
    page.ClickerClick(frmQuestions::Next);
    for (QWidget* box :
         {static_cast<QWidget*>(page.chkAnswers[0]), static_cast<QWidget*>(page.optAnswers[0])}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QImage shot = box->grab().toImage();
        // The two corners at the right end lie away from the box's mark at the left, so they show
        // the background the control paints for itself.
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, 0)).name(), WindowWhite.name());
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)).name(),
                  WindowWhite.name());
    }
}

TEST_F(QuestionPageTest, ModuleTextsAreShownAsTyped)
{
    const std::string typed = "<b>Bold</b> && <br>broken? A&B";
    // The text holds tags, a doubled ampersand and a single one, so it would change if it were
    // read as rich text or if an ampersand were taken for a shortcut. Just the line ending differs
    // on screen: CR LF becomes a single line feed.
    add(Q(typed + "\r\nSecond line", "0", {{typed, true}, {"plain", false}}));
    frmQuestions& page = start();
    for (const QLabel* label : {page.txtQuestion, page.txtAnswer[0]}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(page.txtQuestion->text(), QString::fromStdString(typed) + "\nSecond line");
    EXPECT_EQ(page.txtAnswer[0]->text(), QString::fromStdString(typed));
}

TEST_F(QuestionPageTest, ScreenReadersNameEachBoxByItsAnswer)
{
    add(Q("Pick one", "0", {{"Router", true}, {"Hub", false}, {"Switch", false}}));
    add(Q("Pick two", "1", {{"TCP", true}, {"UDP", true}}));
    frmQuestions& page = start();
    // The box itself carries no visible text, as the answer stands in a separate label. Its
    // accessible name must therefore be set from the answer, and set anew when the page moves to
    // another question.
    EXPECT_EQ(page.optAnswers[0]->accessibleName(), "Router");
    EXPECT_EQ(page.optAnswers[2]->accessibleName(), "Switch");
    page.ClickerClick(frmQuestions::Next);
    EXPECT_EQ(page.chkAnswers[0]->accessibleName(), "TCP");
    EXPECT_EQ(page.chkAnswers[1]->accessibleName(), "UDP");
}

TEST_F(QuestionPageTest, AnswersStandAtTheDesignedGapsScaledByTheScreen)
{
    // Twice the designed scale makes the scaled gaps easy to tell from the fixed ones: 200, 1000
    // and 100 twips between the controls.
    state_.ScaleY = 2.0f;
    add(Q("Q", "1", Plain(3)));
    frmQuestions& page = start();
    const auto near = [](int actual, double twips) {
        // Twips become whole pixels, so a gap may be off by one: 200 twips are 13.3 pixels and can
        // show as 13 or 14.
        EXPECT_LE(std::abs(actual - twips / TwipsPerPixel), 1.0) << actual << " vs " << twips;
    };
    const QRect question = page.txtQuestion->geometry();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. The
    // extra 1 turns the difference into the true gap; the checks below do the same.
    near(page.chkAnswers[0]->y() - question.bottom() - 1, 100 * 2);
    for (size_t k = 1; k < 3; ++k) {
        const QRect previous = page.txtAnswer[k - 1]->geometry();
        near(page.chkAnswers[k]->y() - previous.bottom() - 1, 500 * 2);
        near(page.txtAnswer[k]->y() - page.chkAnswers[k]->y(), 50 * 2);
    }
    // The margin under the last answer stays 300 at any scale, and so does the area's top, 455
    // twips below the page's top edge.
    near(page.Picture1->height() - page.txtAnswer[2]->geometry().bottom() - 1, 300);
    near(page.Picture1->y(), 355 + 100);
}

struct ScrollCase
{
    // The steps that go with the maximum: 160 / 16 + 1 = 11 and 160 / 4 + 1 = 41; for 10 the
    // whole-number divisions give 0 + 1 = 1 and 2 + 1 = 3.
    int maximum, small, large;
};

class ScrollKeysTest : public QuestionPageTest, public ::testing::WithParamInterface<ScrollCase>
{
};

TEST_P(ScrollKeysTest, ArrowsAndPageKeysMoveByTheStepsAndStopAtTheEnds)
{
    add(Long());
    frmQuestions& page = start();
    QScrollBar* bar = page.VScroll1;
    // Whether the bar is shown is told by its place: a bar that is not needed stands at or past
    // the right edge of the page.
    ASSERT_LT(bar->x(), page.width()) << "the bar is shown";
    // Puts a known range in place of the one that depends on fonts and screen, so that the
    // expected steps are fixed numbers. The keys must follow the new maximum, not steps worked out
    // when the page was loaded.
    bar->setMaximum(GetParam().maximum);
    QWidget* box = page.chkAnswers[0];
    const auto press = [&](Qt::Key key) {
        // The key goes to an answer box, not to the bar, so this covers the page's own handling of
        // keys sent to its controls.
        QTest::keyClick(box, key);
        return bar->value();
    };
    const int small = GetParam().small;
    const int large = GetParam().large;
    EXPECT_EQ(press(Qt::Key_Down), small);
    EXPECT_EQ(page.Picture1->y(), Twips(455 - small));
    // With a maximum of 160 the four presses go 11, 52, 41 and 0; with 10 they go 1, 4, 3 and 0.
    // The second Up finds the bar at 0 and must leave it there.
    EXPECT_EQ(press(Qt::Key_PageDown), std::min(small + large, GetParam().maximum));
    EXPECT_EQ(press(Qt::Key_Up), std::min(small + large, GetParam().maximum) - small);
    EXPECT_EQ(press(Qt::Key_PageUp), 0);
    EXPECT_EQ(press(Qt::Key_Up), 0);
    // Twenty large steps go past the end in both cases, 820 against 160 and 60 against 10, so the
    // value has to stop at the maximum.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_PageDown);
    }
    EXPECT_EQ(bar->value(), GetParam().maximum);
    EXPECT_EQ(press(Qt::Key_Down), GetParam().maximum);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScrollKeysTest,
                         ::testing::Values(ScrollCase{160, 11, 41}, ScrollCase{10, 1, 3}));

TEST_F(QuestionPageTest, TheFocusedAnswerStaysOnScreenAndPageKeysScrollFromTheToolbar)
{
    add(Long());
    frmQuestions& page = start();
    chooser_->activateWindow();
    // Keyboard focus exists only in an active window. Without this wait focusWidget() could be
    // null and the key presses below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    // The first row under the toolbar strip. The scrolled area can run beneath the strip, so an
    // answer above this row counts as hidden.
    const int top = page.tbBack->geometry().bottom() + 1;
    const auto focusedOnScreen = [&] {
        const QWidget* focused = QApplication::focusWidget();
        const auto k = std::find(page.chkAnswers.begin(), page.chkAnswers.end(), focused);
        // False also when the focus has left the answers, so a key that jumps to the toolbar too
        // early fails the check.
        if (k == page.chkAnswers.end()) {
            return false;
        }
        const QLabel* text = page.txtAnswer[static_cast<size_t>(k - page.chkAnswers.begin())];
        // The label moves with the scrolled area, so its place is mapped to the page before it is
        // compared with the page's edges. The whole text has to be visible, not just a part of it.
        const QRect shown(text->mapTo(&page, QPoint(0, 0)), text->size());
        return shown.top() >= top && shown.bottom() < page.height();
    };
    // Down scrolls and moves to the next answer; Tab moves on; Page Down only scrolls.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_PageDown}) {
        page.VScroll1->setValue(0);
        page.chkAnswers[0]->setFocus();
        // Fifteen moves lead from answer 0 to answer 15, the last of sixteen; one more would leave
        // the answers.
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            // Page Down leaves the focus where it is, so the focused answer may scroll out of view
            // and is not checked.
            EXPECT_TRUE(key == Qt::Key_PageDown || focusedOnScreen()) << key << " press " << i;
        }
    }
    // Back to an answer above the page: it comes into view again.
    page.chkAnswers[15]->setFocus();
    // The bar is put at the end by hand, which takes answer 0 out of view while the focus is
    // elsewhere. Focusing it must then scroll back up.
    page.VScroll1->setValue(page.VScroll1->maximum());
    page.chkAnswers[0]->setFocus();
    EXPECT_TRUE(focusedOnScreen());

    // A toolbar entry with the keyboard passes the page keys to the page, and only those.
    page.Clicker[frmQuestions::Next]->setFocus();
    page.VScroll1->setValue(0);
    QTest::keyClick(page.Clicker[frmQuestions::Next], Qt::Key_PageDown);
    EXPECT_EQ(page.VScroll1->value(), page.VScroll1->pageStep());
    QTest::keyClick(page.Clicker[frmQuestions::Next], Qt::Key_PageUp);
    EXPECT_EQ(page.VScroll1->value(), 0);
    // Down on a toolbar entry is not passed on: the bar stays at 0, where a passed-on arrow would
    // have moved it by one small step.
    QTest::keyClick(page.Clicker[frmQuestions::Next], Qt::Key_Down);
    EXPECT_EQ(page.VScroll1->value(), 0);
}

TEST_F(QuestionPageTest, ScrollRangeIsTheOverhangAndAResizeKeepsThePlaceInIt)
{
    add(Long());
    frmQuestions& page = start();
    QScrollBar* bar = page.VScroll1;
    // The steps come from the same rule as in the layout, and the added 1 keeps a short range from
    // getting a step of 0.
    EXPECT_EQ(bar->singleStep(), bar->maximum() / 16 + 1);
    EXPECT_EQ(bar->pageStep(), bar->maximum() / 4 + 1);
    bar->setValue(bar->maximum());
    // At the end of the range the lower edge of the area meets the lower edge of the page, within
    // the one pixel lost in turning twips into pixels.
    EXPECT_LE(std::abs(page.Picture1->geometry().bottom() + 1 - page.height()), 1);
    EXPECT_EQ(bar->x() + bar->width(), page.width());

    // The end stays in view, and the top stays at the top.
    chooser_->showNormal();
    const int before = bar->maximum();
    // Fewer rows make the overhang longer, so the maximum changes once the page has been laid out
    // again. A value at the old end has to move to the new one, or the last answer would drop out
    // of view.
    chooser_->resize(chooser_->width() - 50, chooser_->height() - 50);
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() != before; }));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_LE(std::abs(page.Picture1->geometry().bottom() + 1 - page.height()), 1);
    bar->setValue(0);
    chooser_->resize(chooser_->width() + 30, chooser_->height() + 30);
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() != before; }));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(page.Picture1->y(), Twips(455));
}

TEST_F(QuestionPageTest, AResizeLaysTheQuestionOutAtTheNewWidth)
{
    const std::string longAnswer =
        "An answer long enough to need more room than a narrow window has across it, so that "
        "it must wrap onto further lines to be read in full";
    add(Q("Which one?", "0", {{"Short", false}, {longAnswer, true}, {"Last", false}}));
    frmQuestions& page = start();
    chooser_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    // Makes a choice and gives the answer the focus before the resize, as a new layout must keep
    // both.
    ClickOn(page.optAnswers[1]);
    ASSERT_EQ(QApplication::focusWidget(), page.optAnswers[1]);
    const int atFullWidth = page.txtAnswer[1]->height();
    ASSERT_LT(page.txtAnswer[1]->geometry().right(), page.width());
    const int wide = page.width();

    chooser_->showNormal();
    // Half the width the answer takes on one line, so the text has to wrap and its label has to
    // grow.
    chooser_->resize(
        page.txtAnswer[1]->fontMetrics().horizontalAdvance(QString::fromStdString(longAnswer)) / 2,
        chooser_->height());
    const auto inside = [&](const QWidget* control) {
        // A control has to fit the area, and the area has to fit the page: a label inside an area
        // that is itself too wide would still be cut off.
        return control->geometry().right() < page.Picture1->width() &&
               page.Picture1->geometry().right() < page.width();
    };
    // The resize reaches the page through the event loop, so the checks wait until the page is
    // narrower.
    ASSERT_TRUE(WaitFor([&] { return page.width() < wide; }));
    EXPECT_GT(page.txtAnswer[1]->height(), atFullWidth);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(page.optAnswers[k]->isVisible());
        EXPECT_TRUE(page.txtAnswer[k]->isVisible());
        EXPECT_TRUE(inside(page.txtAnswer[k]));
        // Each box must start below the text before it. If the tops were kept from the wide
        // layout, the grown second answer would run into the third.
        EXPECT_GT(page.optAnswers[k]->y(), k == 0 ? page.txtQuestion->geometry().bottom()
                                                  : page.txtAnswer[k - 1]->geometry().bottom());
    }
    EXPECT_TRUE(inside(page.txtQuestion));
    // The label is exactly as high as its text needs at the new width, so no line is cut and no
    // empty space is left.
    EXPECT_EQ(page.txtAnswer[1]->height(),
              page.txtAnswer[1]->heightForWidth(page.txtAnswer[1]->width()));
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
    EXPECT_EQ(Chosen(chosen(0)), 1);
    EXPECT_EQ(QApplication::focusWidget(), page.optAnswers[1]);

    // Wider again, the answer takes the room back.
    chooser_->showMaximized();
    // Waits for the very width measured at first, so that the height can be compared with the
    // earlier one exactly.
    ASSERT_TRUE(WaitFor([&] { return page.width() == wide; }));
    EXPECT_EQ(page.txtAnswer[1]->height(), atFullWidth);
    EXPECT_TRUE(inside(page.txtAnswer[1]));
    EXPECT_GT(page.txtAnswer[1]->width(), wide / 2);
}

TEST_F(QuestionPageTest, AHiddenBarDoesNotScroll)
{
    add(Q("Short", "1", Plain(2)));
    frmQuestions& page = start();
    // A short question has nothing to scroll, so the bar stands outside the page at the right.
    EXPECT_GE(page.VScroll1->x(), page.width());
    // Even with a range, the keys leave a bar alone that is not shown.
    page.VScroll1->setMaximum(160);
    const int top = page.Picture1->y();
    QTest::keyClick(page.chkAnswers[0], Qt::Key_PageDown);
    QTest::keyClick(page.chkAnswers[0], Qt::Key_Down);
    EXPECT_EQ(page.VScroll1->value(), 0);
    EXPECT_EQ(page.Picture1->y(), top);
}

TEST_F(QuestionPageTest, CtrlAloneSwallowsTheKeyAndCtrlShiftDoesNot)
{
    add(Long());
    frmQuestions& page = start();
    QCheckBox* box = page.chkAnswers[0];
    const struct
    {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool reachesTheBox;
    } cases[] = {
        {"Ctrl", Qt::ControlModifier, false},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one page, so the bar and the box are put back first; otherwise the
        // second case could pass on what the first left behind.
        page.VScroll1->setValue(0);
        box->setChecked(false);
        QTest::keyClick(box, Qt::Key_Down, c.modifiers);
        EXPECT_EQ(page.VScroll1->value(), c.reachesTheBox ? page.VScroll1->singleStep() : 0);
        // Space tells whether the box itself gets the key, and Down whether the page scrolls. With
        // Ctrl alone neither happens, and the choice is not recorded either.
        QTest::keyClick(box, Qt::Key_Space, c.modifiers);
        EXPECT_EQ(box->isChecked(), c.reachesTheBox);
        EXPECT_EQ(chosen(0)[0], c.reachesTheBox);
    }
}

TEST_F(QuestionPageTest, EachQuestionsFirstAnswerTakesTheKeyboard)
{
    add(Long());
    add(Q("Options", "0", Plain(3)));
    add(Long());
    frmQuestions& page = start();
    chooser_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    EXPECT_EQ(QApplication::focusWidget(), page.chkAnswers[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(page.VScroll1->value(), page.VScroll1->pageStep());

    // Answer 5 does not exist in the next question, which has three. The focus must be handed on
    // when its box goes, or the keys would have no answer to act on.
    page.chkAnswers[5]->setFocus();
    page.ClickerClick(frmQuestions::Next); // the focused box is removed
    EXPECT_EQ(QApplication::focusWidget(), page.optAnswers[0]);
    page.ClickerClick(frmQuestions::Next); // the focused box is hidden
    EXPECT_EQ(QApplication::focusWidget(), page.chkAnswers[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(page.VScroll1->value(), page.VScroll1->pageStep());
    page.ClickerClick(frmQuestions::Back);
    EXPECT_EQ(QApplication::focusWidget(), page.optAnswers[0]);

    // A click on the page's background leaves the keys with the answer, whose keys the page
    // sees first; Tab never stops on the page.
    ClickOn(&page);
    // The answer keeps the focus, so the next Page Down or Space still works after a click beside
    // the controls.
    EXPECT_EQ(QApplication::focusWidget(), page.optAnswers[0]);
    // Twelve presses go once round and further: there are at most nine stops here, three option
    // buttons, five enabled toolbar entries and the flag box.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), &page) << i;
    }
}

TEST_F(QuestionPageTest, TabGoesThroughTheAnswersAsShownThenTheToolbar)
{
    add(Q("Many", "1", Plain(3)));
    add(Q("One", "0", Plain(4)));
    frmQuestions& page = start();
    chooser_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    // Next and Back make the option buttons of the second question and then show the check boxes
    // again, so the tab order has to be set for each question and cannot rest on the order of
    // creation.
    page.ClickerClick(frmQuestions::Next);
    page.ClickerClick(frmQuestions::Back);
    // Made in another order than shown: the second question's option buttons came first.
    const std::vector<QWidget*> expected{
        page.chkAnswers[0], page.chkAnswers[1], page.chkAnswers[2],
        page.Clicker[frmQuestions::Next], page.Clicker[frmQuestions::Explanation],
        page.Clicker[frmQuestions::Credits], page.Clicker[frmQuestions::End], page.chkFlag,
        // the wrap: never the page's frame
        page.chkAnswers[0]};
    // Back and Exhibit are missing from the expected stops because both are disabled: this is the
    // first question, and it has no exhibit.
    for (QWidget* next : expected) {
        EXPECT_EQ(QApplication::focusWidget(), next)
            << QApplication::focusWidget()->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The loop presses Tab once more after its last check, so the focus is on answer 1. The first
    // Backtab leads to answer 0 and the second wraps back to the flag box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), page.chkFlag);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), page.Clicker[frmQuestions::End]);

    // To a screen reader the frame is a nameless pane, never a stop, and the page's title is
    // the main window's.
    const QList<AccessibleNode> tree = AccessibleTree(chooser_.get());
    // The first node is the main window itself, which may carry the title and the window role, so
    // the search starts behind it.
    for (const AccessibleNode& node : tree.mid(1)) {
        EXPECT_NE(node.name, page.windowTitle()) << node.objectName.toStdString();
        EXPECT_NE(node.role, QAccessible::Window) << node.objectName.toStdString();
    }
    EXPECT_EQ(NodesNamed(tree, page.chkAnswers[0]->objectName()).size(), 1);
}

TEST_F(QuestionPageTest, TheFocusedAnswersTextIsFramedForItsSmallBox)
{
    add(Q("One", "0", Plain(3)));
    frmQuestions& page = start();
    chooser_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    // The mark is one widget inside the scrolled area, so it moves with the answers. The same one
    // is looked at for all three answers, which means it has to follow the focus.
    auto* mark = page.Picture1->findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    for (size_t k = 0; k < 3; ++k) {
        page.optAnswers[k]->setFocus();
        EXPECT_TRUE(mark->isVisible()) << k;
        const QRect text = page.txtAnswer[k]->geometry();
        // Checks the first 10 by 10 pixels of the text, where the words begin. The whole label
        // would not do, as it is wider than the words in it.
        EXPECT_TRUE(mark->geometry().contains(QRect(text.topLeft(), QSize(10, 10)))) << k;
        EXPECT_LT(mark->width(), text.width()) << k; // around the words, not the wrap width
    }
    page.Clicker[frmQuestions::Next]->setFocus();
    // With the focus on the toolbar no answer is framed; a mark left behind would point to an
    // answer that no longer gets the keys.
    EXPECT_FALSE(mark->isVisible());
    // Clicks on the text still reach it.
    ClickOn(page.txtAnswer[1]);
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
}

TEST_F(QuestionPageTest, ToolbarKeysWorkAndAreToldToScreenReaders)
{
    add(Q("First", "0", Plain(2)));
    add(Q("Second", "0", Plain(2)));
    add(Q("Third", "0", Plain(2)));
    frmQuestions& page = start();
    chooser_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser_.get()));
    const struct
    {
        frmQuestions::ToolbarCommand command;
        const char* keys;
    } cases[] = {{frmQuestions::Back, "Alt+B"},        {frmQuestions::Next, "Alt+N"},
                 {frmQuestions::Explanation, "Alt+X"}, {frmQuestions::Exhibit, "Alt+I"},
                 {frmQuestions::Credits, "Alt+C"},     {frmQuestions::End, "Alt+E"}};
    for (const auto& c : cases) {
        // The shortcut is read from the description, so the accessible name stays free for the
        // button's caption.
        QAccessibleInterface* reader =
            QAccessible::queryAccessibleInterface(page.Clicker[c.command]);
        EXPECT_EQ(reader->text(QAccessible::Description), QString::fromLatin1(c.keys));
    }

    QWidget* keys = QApplication::focusWidget();
    QTest::keyClick(keys, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(state_.CurrentQuestion, 1);
    // The focused widget is asked for anew before each key, because moving to another question
    // hands the focus to another box. The presses go from question 0 to 1, to 2 and back to 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(state_.CurrentQuestion, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(state_.CurrentQuestion, 1);
    {
        // Alt+E asks before it ends the exam, and the prepared N answers no. No answer left
        // pending proves that the question was asked, and the exam stays loaded.
        MessageAnswerer answers(Qt::Key_N);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(state_.ExamLoaded, 1);
}

TEST_F(QuestionPageTest, ScreenReadersMeetTheQuestionThenEachAnswerOnceAsItsBox)
{
    add(Q("Which layer routes?", "0", Plain(3)));
    add(Q("Which layers carry frames?", "1", Plain(2)));
    frmQuestions& page = start();
    // The second question is shown so that the hidden option buttons of the first exist as well. A
    // hidden box must not turn up among the area's children.
    page.ClickerClick(frmQuestions::Next);

    const QList<AccessibleNode> tree = AccessibleTree(&page);
    const QList<AccessibleNode> area = NodesNamed(tree, QStringLiteral("Picture1"));
    ASSERT_EQ(area.size(), 1);
    // A plain pane: the number and the question are read once, with the first answer.
    EXPECT_EQ(area[0].role, QAccessible::Pane);
    EXPECT_TRUE(area[0].name.isEmpty());
    for (const AccessibleNode& node : UnnamedControls(&page)) {
        ADD_FAILURE() << "unnamed: " << node.objectName.toStdString() << " role " << node.role;
    }
    // The area's children: the direction, the question and the two boxes, in that order.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(page.Picture1);
    // The direction, the question and two boxes make four. The labels of the answers are not
    // counted, as each box already carries its answer as its name and the text would be read
    // twice.
    ASSERT_EQ(reader->childCount(), 4);
    EXPECT_EQ(reader->child(1)->text(QAccessible::Name),
              QStringLiteral("Which layers carry frames?"));
    for (int k = 0; k < 2; ++k) {
        QAccessibleInterface* box = reader->child(2 + k);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Answer %1").arg(k));
        // The way back from a child to its index has to agree with the way down, since screen
        // readers use both to move between neighbours.
        EXPECT_EQ(reader->indexOfChild(box), 2 + k);
    }
    EXPECT_TRUE(NodesNamed(tree, QStringLiteral("txtAnswer0")).isEmpty());
    // Read with the answer that takes the keyboard.
    EXPECT_EQ(page.chkAnswers[0]->accessibleDescription(),
              QStringLiteral("Question 2 of 2. Which layers carry frames?"));
    // Just the first answer carries the number and the question. On each box they would be read
    // again with every step through the answers.
    EXPECT_TRUE(page.chkAnswers[1]->accessibleDescription().isEmpty());
}

TEST_F(QuestionPageTest, CheckBoxesAndTheirLabelsRecordEachChoice)
{
    add(Q("Which?", "1", Plain(4)));
    frmQuestions& page = start();
    ClickOn(page.chkAnswers[1]);
    EXPECT_TRUE(chosen(0)[1]);
    // The label acts for its box, so a click on the text switches the choice on and a second click
    // switches it off, in the widget and in SelectionMatrix alike.
    ClickOn(page.txtAnswer[2]);
    EXPECT_TRUE(page.chkAnswers[2]->isChecked());
    EXPECT_TRUE(chosen(0)[2]);
    ClickOn(page.txtAnswer[2]);
    EXPECT_FALSE(page.chkAnswers[2]->isChecked());
    EXPECT_FALSE(chosen(0)[2]);
    EXPECT_EQ(Chosen(chosen(0)), 1);
}

TEST_F(QuestionPageTest, OptionButtonsFormOneGroup)
{
    add(Q("Which?", "0", Plain(4)));
    frmQuestions& page = start();
    ClickOn(page.txtAnswer[1]);
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
    ClickOn(page.txtAnswer[3]);
    // Choosing one button clears the other, and the count below shows that the matrix follows: the
    // entry of the button switched off is cleared as well, not just the new one set.
    EXPECT_FALSE(page.optAnswers[1]->isChecked());
    EXPECT_TRUE(chosen(0)[3]);
    EXPECT_EQ(Chosen(chosen(0)), 1);
    ClickOn(page.optAnswers[0]);
    EXPECT_TRUE(chosen(0)[0]);
    EXPECT_EQ(Chosen(chosen(0)), 1);
}

TEST_F(QuestionPageTest, ReturningToAQuestionShowsItsChoicesAgain)
{
    add(Q("Options", "0", Plain(3)));
    add(Q("Boxes", "1", Plain(3)));
    add(Q("Options again", "0", Plain(4)));
    frmQuestions& page = start();
    // Three questions with different kinds of boxes and numbers of answers are used, so that
    // controls are taken over from one question to the next. The choices have to come from the
    // matrix and not from what the widgets showed last.
    ClickOn(page.optAnswers[0]);
    page.ClickerClick(frmQuestions::Next);
    ClickOn(page.chkAnswers[0]);
    ClickOn(page.chkAnswers[2]);
    page.ClickerClick(frmQuestions::Next);
    // A question answered nowhere shows nothing chosen, whatever the boxes showed before.
    EXPECT_EQ(std::count_if(page.optAnswers.begin(), page.optAnswers.end(),
                            [](QRadioButton* box) { return box->isChecked(); }),
              0);
    page.ClickerClick(frmQuestions::Back);
    EXPECT_TRUE(page.chkAnswers[0]->isChecked());
    EXPECT_FALSE(page.chkAnswers[1]->isChecked());
    EXPECT_TRUE(page.chkAnswers[2]->isChecked());
    page.ClickerClick(frmQuestions::Back);
    EXPECT_TRUE(page.optAnswers[0]->isChecked());
    EXPECT_FALSE(page.optAnswers[2]->isChecked());
    // Going back and forth neither adds nor loses a choice: one for the option question and two
    // for the check boxes.
    EXPECT_EQ(Chosen(chosen(0)), 1);
    EXPECT_EQ(Chosen(chosen(1)), 2);
}

TEST_F(QuestionPageTest, BackOnTheFirstQuestionMarksNothing)
{
    // Answer 1 is the right one and is chosen below. If Back marked the question here, its result
    // would be 1, so the zeros at the end prove that nothing was marked.
    add(Q("First", "0", Plain(2, 1)));
    add(Q("Second", "0", Plain(2)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[1]);
    page.ClickerClick(frmQuestions::Back);
    EXPECT_EQ(state_.CurrentQuestion, 0);
    EXPECT_EQ(page.txtQuestion->text(), "First");
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{0, 0}));
}

TEST_F(QuestionPageTest, AVerdictStaysAsLastMarkedAfterBackChangeBack)
{
    add(Q("First", "0", Plain(2, 0)));
    add(Q("Second", "0", Plain(3, 1)));
    add(Q("Third", "0", Plain(2, 0)));
    frmQuestions& page = start();
    page.ClickerClick(frmQuestions::Next);
    ClickOn(page.optAnswers[1]);
    page.ClickerClick(frmQuestions::Next); // marks the second question right
    page.ClickerClick(frmQuestions::Back);
    // The new choice is recorded, but Back does not mark. The verdict of 1 from the earlier Next
    // therefore stands.
    ClickOn(page.txtAnswer[2]); // changed to a wrong answer, never marked
    page.ClickerClick(frmQuestions::Back);
    EXPECT_EQ(state_.CurrentQuestion, 0);
    MessageAnswerer answers(Qt::Key_Return);
    // End marks just the question on screen, the first, which has no answer and stays 0. It does
    // not go through the other questions again, so the result is 0, 1, 0.
    page.ClickerClick(frmQuestions::End);
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{0, 1, 0}));
}

TEST_F(QuestionPageTest, EndAnsweredNoKeepsThePageAndTheChoice)
{
    add(Q("First", "0", Plain(3, 1)));
    add(Q("Second", "0", Plain(2)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[1]);
    QSignalSpy ended(&page, &frmQuestions::examEnded);
    // Escape counts as no. The answer is prepared before the click because the message box does
    // not return until it is closed.
    MessageAnswerer answers(Qt::Key_Escape);
    ClickOn(page.Clicker[frmQuestions::End]);
    ASSERT_EQ(answers.texts(),
              QStringList{"Do you want to finish this exam module and see your score?"});
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
    EXPECT_TRUE(chosen(0)[1]);
    // The chosen answer is right, so a mark made before the question was put would show as 1. End
    // marks only after a yes.
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(state_.ExamLoaded, 1);
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(QuestionPageTest, NextOnTheLastQuestionMarksItThenAsksToEnd)
{
    add(Q("Only", "0", Plain(2, 1)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[1]);
    MessageAnswerer answers(Qt::Key_N);
    ClickOn(page.Clicker[frmQuestions::Next]);
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(state_.CurrentQuestion, 0);
    // Unlike End, Next marks before it asks, so the result is 1 although the answer was no and the
    // page stays on the question.
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{1}));
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
}

TEST_F(QuestionPageTest, EndMarksScoresAndClosesThePage)
{
    add(Q("First", "0", Plain(2, 0)));
    add(Q("Second", "0", Plain(2, 1)));
    add(Q("Third", "1", Plain(2, 0)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[0]);
    page.ClickerClick(frmQuestions::Next);
    page.ClickerClick(frmQuestions::Next); // left blank
    ClickOn(page.chkAnswers[0]);
    QSignalSpy ended(&page, &frmQuestions::examEnded);
    QSignalSpy unloaded(&page, &frmQuestions::unloaded);
    // Return accepts the message, so the exam ends here.
    MessageAnswerer answers(Qt::Key_Return);
    page.ClickerClick(frmQuestions::End);
    ASSERT_EQ(ended.size(), 1);
    ASSERT_EQ(session_->phase(), ExamPhase::Marked);
    // Two of three are right: the blank question counts as wrong but still counts among the three.
    // 2 / 3 is 66.7%, shown as 67%.
    EXPECT_EQ(session_->finished()->score.text,
              "Out of 3 questions chosen, you have correctly answered 2");
    EXPECT_EQ(session_->finished()->score.percentText,
              "To the nearest percent, you have scored 67%");
    EXPECT_EQ(state_.ScoreSummaryText, "Out of 3 questions chosen, you have correctly answered 2");
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{1, 0, 1}));
    // The page tells once that it has closed; a second signal would run whatever is connected to
    // it twice.
    EXPECT_EQ(unloaded.size(), 1);
    EXPECT_EQ(state_.ExamLoaded, 0);
    // The copy of the option buttons is put back to a single false, so the choice of an ended exam
    // cannot be restored into the next one.
    EXPECT_EQ(state_.SavedSelections, std::vector<bool>{false});
    // The tables and choices stay for the score card and the report.
    EXPECT_EQ(Chosen(chosen(0)), 1);
    // The page is not deleted within the call that ends the exam. The wait lets the event loop run
    // until the pointer turns null, and only then is the main window expected to be empty.
    ASSERT_TRUE(WaitFor([this] { return opened_.isNull(); }));
    EXPECT_TRUE(chooser_->mdiArea->subWindowList().isEmpty());
}

TEST_F(QuestionPageTest, ToolbarCommandsCopyTheOptionButtonsFirst)
{
    add(Q("First", "0", Plain(3)));
    add(Q("Second", "0", Plain(2)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[2]);
    page.ClickerClick(frmQuestions::Explanation);
    ASSERT_TRUE(browser_.waitForLaunches(1));
    // One entry per option button, in order: the third is chosen, so the copy is false, false,
    // true.
    EXPECT_EQ(state_.SavedSelections, (std::vector<bool>{false, false, true}));
    // Indexes the copy lacks are left alone.
    state_.SavedSelections = {true};
    page.RestoreSelections();
    EXPECT_TRUE(page.optAnswers[0]->isChecked());
    EXPECT_TRUE(chosen(0)[0]);
    EXPECT_EQ(Chosen(chosen(0)), 1);
}

TEST_F(QuestionPageTest, ActivationPutsBackTheOptionButtonsAsThePageWasLeft)
{
    add(Q("Which?", "0", Plain(3)));
    frmQuestions& page = start();
    ClickOn(page.optAnswers[1]);
    auto* other = chooser_->addChild(new QWidget);
    other->show();
    // Leaving the page saves its option buttons, with button 1 chosen at this moment.
    chooser_->mdiArea->setActiveSubWindow(other);
    ClickOn(page.optAnswers[2]); // as a toolkit might, while the page is not active
    chooser_->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(page.parentWidget()));
    // Coming back restores the saved copy over the click made in between, and the matrix follows
    // the buttons. State and screen would disagree if just the widgets were set.
    EXPECT_TRUE(page.optAnswers[1]->isChecked());
    EXPECT_TRUE(chosen(0)[1]);
    EXPECT_EQ(Chosen(chosen(0)), 1);
    EXPECT_TRUE(page.parentWidget()->isMaximized());
}

TEST_F(QuestionPageTest, ExplanationOpensTheQuestionsAddressWithTheAid)
{
    add(Q("First", "0", Plain(2)));
    add(Q("Second", "0", Plain(2)));
    frmQuestions& page = start();
    page.ClickerClick(frmQuestions::Next);
    ClickOn(page.Clicker[frmQuestions::Explanation]);
    // The browser is started as a separate program, so its arguments can be read only after the
    // launch has been recorded.
    ASSERT_TRUE(browser_.waitForLaunches(1));
    // The address goes over as one argument, with "?aid=0" added to the text in the question's
    // row. Question 2 is shown, which proves that the row of the current question is used.
    EXPECT_EQ(browser_.launches().at(0), QStringList{"http://q.example/2?aid=0"});
    EXPECT_EQ(state_.CurrentQuestion, 1);
    // Looking at the explanation neither moves to another question nor marks this one.
    EXPECT_EQ(state_.ResultByQuestion, (std::vector<std::int16_t>{0, 0}));
}

TEST_F(QuestionPageTest, ExplanationReachesTheBrowserOnlyForWebAddresses)
{
    const struct
    {
        const char* explanation;
        bool opened;
    } cases[] = {
        {"HTTPS://q.example/a", true},
        {"http://q.example/b?x=1", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@q.example", false},
        {"/usr/share/doc/index.html", false},
    };
    add(Q("Only", "0", Plain(2)));
    frmQuestions& page = start();
    int launches = 0;
    for (const auto& c : cases) {
        // The row is changed while the page is open, so the page has to read the address at each
        // click. The row only views the text; these are literals, which live as long as the
        // program.
        state_.QuestionTable[0].explanation = c.explanation;
        const QString address = QString(c.explanation) + "?aid=0";
        if (c.opened) {
            page.ClickerClick(frmQuestions::Explanation);
            // Waits for the running total of launches, since the recorder keeps those of earlier
            // cases.
            ASSERT_TRUE(browser_.waitForLaunches(++launches)) << c.explanation;
            EXPECT_EQ(browser_.launches().back(), QStringList{address});
        } else {
            MessageAnswerer answers(Qt::Key_Return);
            page.ClickerClick(frmQuestions::Explanation);
            EXPECT_EQ(answers.texts(), QStringList{"Web Page not opened\nPlease try again or "
                                                   "manually open:\n" +
                                                   address + "in your web-browser"})
                << c.explanation;
        }
    }
    // Compares the total once more at the end: a refused address that started the browser after
    // all would raise it above the two allowed ones.
    EXPECT_EQ(browser_.launches().size(), launches);
}

TEST_F(QuestionPageTest, ExhibitIsOfferedOnlyWhereTheQuestionHasOne)
{
    add(Q("With", "0", Plain(2), "picture.png"));
    add(Q("Without", "0", Plain(2)));
    frmQuestions& page = start();
    EXPECT_TRUE(page.Clicker[frmQuestions::Exhibit]->isEnabled());
    page.ClickerClick(frmQuestions::Next);
    // The button is set for each question shown and not just at the start, so it goes off here and
    // comes on again after Back.
    EXPECT_FALSE(page.Clicker[frmQuestions::Exhibit]->isEnabled());
    page.ClickerClick(frmQuestions::Back);
    EXPECT_TRUE(page.Clicker[frmQuestions::Exhibit]->isEnabled());
}

TEST_F(QuestionPageTest, AMissingExhibitIsReportedWithItsFullPath)
{
    add(Q("With", "0", Plain(2), "missing.png"));
    frmQuestions& page = start();
    MessageAnswerer answers(Qt::Key_Return);
    ClickOn(page.Clicker[frmQuestions::Exhibit]);
    // The message names the full path, built from ModuleFolder and the name in the question's row.
    EXPECT_EQ(answers.texts(),
              QStringList{"Picture not found:\n" + folder_.path() + "/missing.png"});
    EXPECT_TRUE(page.isVisible());
}

// Opens the FIFO at path for writing should the test still wait on it after a few seconds: a
// reader blocked in open() then gets on, and the test fails instead of hanging.
class FifoWatchdog
{
public:
    // The thread starts in the initialiser, and its lambda holds its own copy of the path, so the
    // caller's string may go at once.
    explicit FifoWatchdog(std::string path)
        : thread_([this, path = std::move(path)] {
              std::unique_lock lock(mutex_);
              // With a predicate, wait_for returns false only when the five seconds have passed
              // and finished_ is still not set. Waking up early for no reason does not set off the
              // watchdog.
              if (!done_.wait_for(lock, std::chrono::seconds(5), [this] { return finished_; })) {
                  // Opening the FIFO for reading and writing does not wait for a partner on Linux.
                  // It gives the blocked reader its writer, and the close that follows at once
                  // lets the reader see the end of the data.
                  fired_ = true;
                  ::close(::open(path.c_str(), O_RDWR | O_NONBLOCK));
              }
          })
    {
    }
    ~FifoWatchdog()
    {
        {
            // The flag is set under the mutex, so the change cannot fall between the thread's
            // check and its going to sleep, where the notification would be lost.
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        // Joined before fired_ is read, so the result is final, and before the members the thread
        // uses are destroyed.
        thread_.join();
        EXPECT_FALSE(fired_) << "the exhibit waited on a FIFO";
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_ = false;
    // Has to stay the last member: members are made in the order they are declared, and the thread
    // uses the mutex, the condition and both flags as soon as it starts.
    std::thread thread_;
};

TEST_F(QuestionPageTest, AnExhibitThatIsNoRegularFileOrTooLargeIsRefusedAtOnceSayingWhy)
{
    const QString fifo = folder_.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A real picture, then a gigabyte of holes: readable as a picture, but far too large.
    const QString huge = folder_.filePath("huge.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(huge));
    QFile hugeFile(huge);
    // 1 << 30 is 1073741824 bytes, sixteen times the limit of 67108864. Growing a file this way
    // writes no data, so the test stays quick where the file system supports holes.
    ASSERT_TRUE(hugeFile.resize(qint64{1} << 30));
    add(Q("Pipe", "0", Plain(2), "pipe.png"));
    add(Q("Huge", "0", Plain(2), "huge.png"));
    frmQuestions& page = start();
    const std::pair<QString, QString> refusals[] = {
        {fifo, "it is a named pipe (FIFO), not a regular file"},
        {huge, "it is larger than 67108864 bytes"},
    };
    for (const auto& [path, why] : refusals) {
        SCOPED_TRACE(path.toStdString());
        // A window shown all the same is closed, so that the test goes on to fail.
        QTimer shown;
        // A modal window runs its own event loop, in which this timer still fires. Without it an
        // exhibit that opened would hold the test until somebody closed it.
        shown.callOnTimeout([] {
            if (auto* window = qobject_cast<frmExhibit*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the exhibit window showed";
                window->reject();
            }
        });
        shown.start(10);
        // Guards the second refusal too, although that one reads an ordinary file. It is declared
        // before the answerer and so ends after it, at the close of each round.
        const FifoWatchdog watchdog(QFile::encodeName(fifo).toStdString());
        MessageAnswerer answers(Qt::Key_Return);
        page.ClickerClick(frmQuestions::Exhibit);
        EXPECT_EQ(
            answers.texts(),
            QStringList{QStringLiteral("The picture %1 cannot be shown: %2.").arg(path, why)});
        // The pipe belongs to the first question and the large file to the second, so the page
        // moves on once, between the two.
        if (path == fifo) {
            page.ClickerClick(frmQuestions::Next);
        }
    }
}

TEST_F(QuestionPageTest, ExhibitWindowFitsAroundThePictureAndClosesByKey)
{
    QImage picture(150, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder_.filePath("net.png")));
    add(Q("With", "0", Plain(2), "net.png"));
    frmQuestions& page = start();
    // The size is asked for in twips, 15 to the pixel: 150 by 60 pixels are 2250 by 900. The
    // expected frame comes from the same function the window offers, and ExhibitWindow below
    // checks that function with fixed numbers.
    const QSize outer = frmExhibit::OuterSizeFor(QSize(150 * 15, 60 * 15));
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Set up before the click, since the click does not return while the window is open. The
        // check runs inside, and its last line closes the window with the key under test.
        WhenModal<frmExhibit> check([&](frmExhibit& window) {
            EXPECT_EQ(window.windowTitle(), "Exhibit");
            EXPECT_EQ(window.imgExhibit->size(), QSize(150, 60));
            EXPECT_EQ(window.imgExhibit->pos(), QPoint(Twips(100), Twips(100)));
            EXPECT_EQ(window.frameGeometry().size(),
                      QSize(Twips(outer.width()), Twips(outer.height())));
            QTest::keyClick(&window, key);
        });
        page.ClickerClick(frmQuestions::Exhibit);
        // No modal window is left after the click, so both keys really closed the exhibit.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(QuestionPageTest, AnExhibitNamedOutsideTheModulesFolderIsRefusedThoughItIsThere)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder_.filePath("net.png")));
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(picture.save(elsewhere.filePath("net.png")));
    // A link inside the module's folder that leads to a folder outside it. The name
    // "elsewhere/net.png" looks harmless as text, so the check has to follow links and cannot go
    // by the name alone.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder_.filePath("elsewhere")));
    // Each names a picture that exists.
    const QString outside[] = {
        "../" + QFileInfo(folder_.path()).fileName() + "/net.png",
        folder_.filePath("net.png"),
        "elsewhere/net.png",
    };
    for (const QString& name : outside) {
        // One question for each name. The first two names lead to a picture in the module's own
        // folder and are refused all the same, for the ".." and for the absolute path.
        add(Q("Outside", "0", Plain(2), name.toStdString()));
    }
    frmQuestions& page = start();
    for (const QString& name : outside) {
        SCOPED_TRACE(name.toStdString());
        QTimer shown;
        shown.callOnTimeout([] {
            if (auto* window = qobject_cast<frmExhibit*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the exhibit window showed";
                window->reject();
            }
        });
        shown.start(10);
        MessageAnswerer answers(Qt::Key_Return);
        page.ClickerClick(frmQuestions::Exhibit);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The exhibit " + name +
                              " is outside the module's folder, so it is not shown."});
        // No Next after the last name: on the last question it would ask whether to end the exam,
        // and no answer is prepared for that.
        if (name != outside[std::size(outside) - 1]) {
            page.ClickerClick(frmQuestions::Next);
        }
    }
}

// A windows-1252 module written where file names were windows-1252 too: the picture's name on
// disk is the module's bytes, which are no UTF-8.
TEST_F(QuestionPageTest, AnExhibitWhoseNameIsNoUtf8IsShown)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString saved = folder_.filePath("saved.png");
    ASSERT_TRUE(picture.save(saved));
    // The byte E9 would begin a longer sequence in UTF-8, but a full stop follows, so the name is
    // not valid UTF-8.
    const std::string name = "caf\xe9.png";
    // Renamed through the C function with raw bytes, because a QString built from this name might
    // not turn back into the same bytes.
    ASSERT_EQ(::rename(QFile::encodeName(saved).constData(),
                       (QFile::encodeName(folder_.path()).toStdString() + "/" + name).c_str()),
              0);
    add(Q("Latin", "0", Plain(2), name));
    frmQuestions& page = start();
    // The checks stand in a function that runs only if the window opens. Without this flag the
    // test would pass when no exhibit is shown at all.
    bool shown = false;
    WhenModal<frmExhibit> check([&](frmExhibit& window) {
        shown = true;
        EXPECT_EQ(window.imgExhibit->size(), QSize(20, 10));
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    page.ClickerClick(frmQuestions::Exhibit);
    EXPECT_TRUE(shown);
}

TEST_F(QuestionPageTest, AnExhibitLargerThanTheScreenIsScaledToFitIt)
{
    // The picture has to be larger than the screen the test runs on, or nothing would be scaled.
    QImage picture(2400, 3000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder_.filePath("huge.png")));
    add(Q("Huge", "0", Plain(2), "huge.png"));
    frmQuestions& page = start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    WhenModal<frmExhibit> check([&](frmExhibit& window) {
        checked = true;
        // The whole frame has to fit the space available to windows, not just the picture, so the
        // margins and the title count as well.
        EXPECT_TRUE(screen.contains(window.frameGeometry()))
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        const QSize shown = window.imgExhibit->size();
        // Sets a lower bound, as a picture shrunk to a few pixels would fit the screen too.
        EXPECT_GT(shown.height(), screen.height() / 2);
        // Its proportions kept.
        EXPECT_NEAR(shown.width() * 3000.0 / shown.height(), 2400.0, 2400.0 / 100);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    page.ClickerClick(frmQuestions::Exhibit);
    EXPECT_TRUE(checked);
}

TEST_F(QuestionPageTest, CreditsShowTheAuthorOrTheDesignedCaptions)
{
    add(Q("With author", "0", Plain(2), "", "<b>Ann</b> && Co", ""));
    // Has a comment but no author. The missing author alone brings up the designed captions, and
    // the comment is left out.
    add(Q("Without", "0", Plain(2), "", "", "Never shown"));
    frmQuestions& page = start();
    WhenModal<frmCredit> withAuthor([](frmCredit& window) {
        // The author's text comes from the module, so tags and ampersands are shown as typed here
        // too.
        EXPECT_EQ(window.lblAuthor->text(), "<b>Ann</b> && Co");
        EXPECT_EQ(window.lblAuthor->textFormat(), Qt::PlainText);
        EXPECT_EQ(window.lblComments->text(), "");
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    ClickOn(page.Clicker[frmQuestions::Credits]);
    page.ClickerClick(frmQuestions::Next);
    WhenModal<frmCredit> designed([](frmCredit& window) {
        EXPECT_EQ(window.Label1->text(), "This question was written by...");
        EXPECT_EQ(window.lblAuthor->text(), "Corvanta");
        // The address in this caption is the SiteUrl set by the fixture.
        EXPECT_EQ(window.lblComments->text(),
                  "Please visit http://www.proctora.example for FREE IT Training!");
        ClickOn(window.Command1);
    });
    ClickOn(page.Clicker[frmQuestions::Credits]);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QuestionPageTest, ToolbarHighlightIsResetByThePageAndTheStripOnly)
{
    add(Q("Q", "0", Plain(2)));
    frmQuestions& page = start();
    for (QWidget* reset : {static_cast<QWidget*>(page.tbBack), static_cast<QWidget*>(&page)}) {
        // The pointer goes from one entry straight to the next, and the highlight has to move
        // along: two entries are never lit together.
        MoveMouseOver(page.Clicker[frmQuestions::Next]);
        MoveMouseOver(page.Clicker[frmQuestions::Credits]);
        EXPECT_FALSE(page.Clicker[frmQuestions::Next]->isHighlighted());
        EXPECT_TRUE(page.Clicker[frmQuestions::Credits]->isHighlighted());
        EXPECT_EQ(page.Clicker[frmQuestions::Credits]->textColor(), HighlightYellow);
        // The question's text does not reset the highlight, so the entry stays lit although the
        // pointer has left it.
        MoveMouseOver(page.txtQuestion);
        EXPECT_TRUE(page.Clicker[frmQuestions::Credits]->isHighlighted());
        // A point near the lower right corner. On the page it lies far below the strip, so the two
        // rounds test two different widgets.
        MoveMouseOver(reset, QPoint(reset->width() - 30, reset->height() - 5));
        EXPECT_FALSE(page.Clicker[frmQuestions::Credits]->isHighlighted());
        EXPECT_EQ(page.Clicker[frmQuestions::Credits]->textColor(), WhiteText);
    }
}

TEST(ExhibitWindow, OuterSizeGrowsFromThePicture)
{
    // The room around the picture grows with it and is no fixed border: 300 and 250 twips are
    // added here, 400 and 750 for the larger picture below.
    EXPECT_EQ(frmExhibit::OuterSizeFor(QSize(2000, 1000)), QSize(2300, 1250));
    EXPECT_EQ(frmExhibit::OuterSizeFor(QSize(4000, 3000)), QSize(4400, 3750));
}

class CreditWindowTest : public GuiTest
{
};

TEST_F(CreditWindowTest, ThinFrameRunsOverThePanelAndTheLogoOnAllFourSides)
{
    frmCredit window("http://site.example");
    // The window is never shown, as grab() lays it out and paints it into an image by itself.
    const QImage shot = window.grab().toImage();
    const QColor frame = window.palette().color(QPalette::Dark);
    // The last column and row of the image, where a frame one pixel wide has to be.
    const int right = shot.width() - 1;
    const int bottom = shot.height() - 1;
    // The logo and the panel reach to the edges, so the points are taken level with their middles,
    // where either could paint over the frame.
    const int logoMiddle = window.imgSmall->geometry().center().x();
    const int panelMiddle = window.Picture1->geometry().center().y();
    const struct
    {
        const char* side;
        QPoint at;
    } edges[] = {
        {"top, over the logo", {logoMiddle, 0}},
        {"left, beside the panel", {0, panelMiddle}},
        {"right, beside the panel", {right, panelMiddle}},
        {"bottom", {shot.width() / 2, bottom}},
    };
    for (const auto& edge : edges) {
        EXPECT_EQ(QColor(shot.pixel(edge.at)).name(), frame.name()) << edge.side;
    }
}

TEST_F(CreditWindowTest, CloseButtonHighlightIsResetByTheTexts)
{
    frmCredit window("http://site.example");
    window.show();
    for (QWidget* reset : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.imgSmall),
                           window.Picture1, static_cast<QWidget*>(window.lblAuthor)}) {
        // Lights the button anew in each round, so that each widget has to reset it by itself.
        MoveMouseOver(window.Command1);
        EXPECT_TRUE(window.Command1->isHighlighted());
        EXPECT_TRUE(window.Command1->font().bold());
        // Two pixels in from the corner, so the point lies inside the widget and off its edge.
        MoveMouseOver(reset, QPoint(2, 2));
        EXPECT_FALSE(window.Command1->isHighlighted()) << reset->objectName().toStdString();
    }
    EXPECT_EQ(window.Command1->palette().color(QPalette::Window), ThemeBlue);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
}

} // namespace
