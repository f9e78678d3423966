/*
 * Drives exams from the file dialog to the saved or analysed report, by mouse and by keyboard, and
 * checks that keys sent to the window area leave its windows in place. TakeExamTest goes through
 * options screen, question page and score card, then compares the written file with a report built
 * from the same state. ExamWindowsStayTest sends closing and cycling keys and checks that page,
 * focus and choice are as before. Modal messages are answered by helper objects, which have to be
 * created before the step that raises the message.
 */
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "results/ResultsReport.h"
#include "results/frmGraph.h"
#include "shell/Application.h"
#include "shell/frmAbout.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/WhenModal.h"
#include "widgets/LabelButton.h"
#include "widgets/SettingsStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <functional>

namespace {

// A file that cannot be opened reads as empty, which never equals expectedReport(), as that holds
// a line break at least.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Answering
{
    Right,
    Wrong,
    Blank
};

// A sample module taken to its score card as a user does: 3 questions chosen, the first answered
// right, the second wrong, the third left blank.
class TakeExamTest : public ProgramTest
{
protected:
    // Uses EXPECT and not ASSERT because GoogleTest's ASSERT returns without a value and cannot be
    // used in a function that returns a reference. The returned card belongs to the program and is
    // gone once the exam has been left by Save or Analyze.
    frmGraph& takeExamToTheScoreCard()
    {
        startAndSettle();
        // Has to follow the start, which sets AppFolder to the executable's folder; from here on
        // the report of Analyze lands in the temporary folder.
        state.AppFolder = QFile::encodeName(folder.path()).toStdString();
        open(QStringLiteral(PROCTORA_MODULES_DIR "/NetworkingFundamentals.prx"));
        frmStartTest* options = app->optionsWindow();
        EXPECT_NE(options, nullptr);
        options->txtNum->setFocus();
        options->txtNum->selectAll();
        QTest::keyClicks(options->txtNum, "3");
        ClickOn(options->Clicker[0]);
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(app->mainWindow()->mnuCloseExam->isEnabled());

        answer(*page, Answering::Right);
        ClickOn(page->Clicker[frmQuestions::Next]);
        answer(*page, Answering::Wrong);
        ClickOn(page->Clicker[frmQuestions::Next]);
        answer(*page, Answering::Blank);
        MessageAnswerer finish;
        finish.click("cmdYes");
        ClickOn(page->Clicker[frmQuestions::Next]); // Next on the last question ends the exam
        EXPECT_EQ(finish.texts(),
                  QStringList{"Do you want to finish this exam module and see your score?"});
        EXPECT_TRUE(WaitFor([this] { return app->questionPage() == nullptr; }));
        frmGraph* card = app->scoreCard();
        EXPECT_NE(card, nullptr);
        return *card;
    }

    // Clicks the boxes of the question on screen: every correct one, or the first wrong one.
    void answer(frmQuestions& page, Answering how)
    {
        const AnswerSlotRow& correct =
            state.CorrectMatrix[static_cast<size_t>(state.CurrentQuestion)];
        // Each slot has both a check box and an option button, of which a question shows one kind;
        // the first check box tells which.
        const bool multiple = page.chkAnswers.front()->isVisible();
        for (size_t slot = 0; slot < static_cast<size_t>(state.CurrentAnswerCount); ++slot) {
            // Blank makes both halves false, so nothing is clicked. With slots 0 and 2 correct,
            // Right clicks 0 and 2, while Wrong clicks 1 and stops there.
            const bool click = (how == Answering::Right && correct[slot]) ||
                               (how == Answering::Wrong && !correct[slot]);
            if (click) {
                ClickOn(multiple ? static_cast<QWidget*>(page.chkAnswers[slot])
                                 : page.optAnswers[slot]);
                if (how == Answering::Wrong) {
                    return;
                }
            }
        }
    }

    // One right answer of three is 33.3 percent, shown as 33; a wrong and a blank answer both
    // count 0 in ResultByQuestion.
    void expectScore(const frmGraph& card)
    {
        EXPECT_EQ(card.lblTellEm->text(),
                  "Out of 3 questions chosen, you have correctly answered 1");
        EXPECT_EQ(card.lblpercent->text(), "To the nearest percent, you have scored 33%");
        EXPECT_EQ(state.ScoreSummaryText,
                  "Out of 3 questions chosen, you have correctly answered 1");
        EXPECT_EQ(state.ResultByQuestion, (std::vector<std::int16_t>{1, 0, 0}));
    }

    // The exam is over: the card has gone, End exam is off and the start page is back in full.
    void expectBackAtTheActiveMenu()
    {
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() == nullptr; }));
        EXPECT_EQ(state.ExamLoaded, 0);
        EXPECT_FALSE(app->mainWindow()->mnuCloseExam->isEnabled());
        frmMenu* menu = app->activeMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->lblManage[0]->isEnabled());
        EXPECT_TRUE(menu->parentWidget()->isMaximized());
        EXPECT_TRUE(menu->isVisible());
    }

    // Built from the state at the moment of the call, plus the line break that ends the file. It
    // serves both before and after the card closes, since the results stay in the state when
    // ExamLoaded goes back to 0.
    QByteArray expectedReport() const
    {
        return QByteArray::fromStdString(BuildResultsReport(state)) + "\r\n";
    }
};

TEST_F(TakeExamTest, SaveAndCloseKeepsTheReportWhereTheUserChose)
{
    frmGraph& card = takeExamToTheScoreCard();
    expectScore(card);
    ASSERT_TRUE(QDir(folder.path()).mkdir("results"));
    const QString path = folder.filePath("results/exam1.htm");
    dialog.choose(path);
    ClickOn(card.cmdSave);
    expectBackAtTheActiveMenu();
    EXPECT_EQ(ReadAll(path), expectedReport());
    // The chosen file's folder is remembered with a closing slash, so results/exam1.htm leaves a
    // path ending in results/ in the settings.
    EXPECT_EQ(ReadSetting(SettingsSection, ResultsFolderKey, {}), folder.filePath("results/"));
    EXPECT_TRUE(browser.launches().isEmpty());
}

// Keys only, through the window that has the keyboard (an open menu's first).
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Looked up at each press, because the key before may have opened a menu or another window:
    // after Alt+P the letters go to the popup.
    QWidget* target = QApplication::activePopupWidget();
    if (!target) {
        target = QApplication::activeWindow();
    }
    ASSERT_NE(target, nullptr);
    PressKey(target, static_cast<Qt::Key>(key), modifiers);
}

TEST_F(TakeExamTest, AWholeExamWithTheKeyboardAlone)
{
    startAndSettle();
    state.AppFolder = QFile::encodeName(folder.path()).toStdString();
    app->mainWindow()->activateWindow();
    // Press falls back on the active window, which is null until the window system has activated
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));

    // Proctora Gold > Exams > Open exam..., and the module chosen in the file dialog.
    dialog.choose(QStringLiteral(PROCTORA_MODULES_DIR "/NetworkingFundamentals.prx"));
    // The letters are the access keys of &Proctora Gold, &Exams and &Open exam..., in that order.
    // The dialog's answer is set beforehand, as the last key opens it.
    Press(Qt::Key_P, Qt::AltModifier);
    Press(Qt::Key_E);
    Press(Qt::Key_O);
    ASSERT_TRUE(
        WaitFor([this] { return app->optionsWindow() && app->optionsWindow()->isVisible(); }));
    frmStartTest* options = app->optionsWindow();
    ASSERT_EQ(QApplication::focusWidget(), options->txtNum);
    Press(Qt::Key_3);
    Press(Qt::Key_Return);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(state.QuestionCount, 3);

    // Every question answered right: the arrows move from answer to answer (among option
    // buttons they move the choice along), Space chooses.
    const auto answerRight = [&] {
        // Starts from the first answer having the focus. A single-answer question with slot 2
        // correct gets Down, Down, Space; one with several answers, slots 0 and 2 correct out of
        // three, gets Space, Down, Down, Space, Down.
        const AnswerSlotRow& correct =
            state.CorrectMatrix[static_cast<size_t>(state.CurrentQuestion)];
        const bool multiple = page->chkAnswers.front()->isVisible();
        for (int slot = 0; slot < state.CurrentAnswerCount; ++slot) {
            if (correct[static_cast<size_t>(slot)]) {
                Press(Qt::Key_Space);
                // One more Down would move the choice off the right option.
                if (!multiple) {
                    return;
                }
            }
            Press(Qt::Key_Down);
        }
    };
    answerRight();
    Press(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(state.CurrentQuestion, 1);
    // Going back and forth also shows that the first answer is kept, as the score below needs all
    // three right.
    Press(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(state.CurrentQuestion, 0);
    Press(Qt::Key_N, Qt::AltModifier);
    answerRight();
    Press(Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(state.CurrentQuestion, 2);
    answerRight();
    {
        MessageAnswerer finish(Qt::Key_Y);
        // Alt+E ends the exam and raises the question, which the answerer meets with Y; it has to
        // exist before the key goes out.
        Press(Qt::Key_E, Qt::AltModifier);
    }
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() && app->scoreCard()->isActiveWindow(); }));
    EXPECT_EQ(state.ResultByQuestion, (std::vector<std::int16_t>{1, 1, 1}));
    EXPECT_EQ(app->scoreCard()->lblpercent->text(), "To the nearest percent, you have scored 100%");

    const QString path = folder.filePath("keys.htm");
    dialog.choose(path);
    const QByteArray report = expectedReport();
    Press(Qt::Key_S, Qt::AltModifier);
    expectBackAtTheActiveMenu();
    EXPECT_EQ(ReadAll(path), report);
}

TEST_F(TakeExamTest, AnalyzeWritesTheReportAndOpensIt)
{
    frmGraph& card = takeExamToTheScoreCard();
    expectScore(card);
    // No file dialog is answered here: the report goes to Results.htm in AppFolder, which the
    // fixture has pointed at the temporary folder.
    ClickOn(card.cmdAnalyze);
    expectBackAtTheActiveMenu();
    const QString path = folder.filePath("Results.htm");
    EXPECT_EQ(ReadAll(path), expectedReport());
    ASSERT_TRUE(browser.waitForLaunches(1));
    EXPECT_EQ(browser.launches().at(0), QStringList{path});
}

TEST_F(TakeExamTest, AFailedSaveKeepsTheResultsForASecondTry)
{
    frmGraph& card = takeExamToTheScoreCard();
    const QByteArray report = expectedReport();
    dialog.choose(QStringLiteral("/proc/self/exam1.htm")); // no one may create files there
    MessageAnswerer failure(Qt::Key_Return);
    ClickOn(card.cmdSave);
    ASSERT_EQ(failure.texts().size(), 1);
    EXPECT_TRUE(failure.texts().at(0).contains("/proc/self/exam1.htm"))
        << failure.texts().at(0).toStdString();
    ASSERT_EQ(app->scoreCard(), &card);
    EXPECT_TRUE(card.isVisible());
    EXPECT_TRUE(card.cmdAnalyze->isVisible());
    EXPECT_TRUE(card.cmdSave->isVisible());
    // The start page's first entry stays disabled until the results have been saved or analysed.
    EXPECT_FALSE(app->activeMenu()->lblManage[0]->isEnabled());

    const QString path = folder.filePath("exam1.htm");
    dialog.choose(path);
    ClickOn(card.cmdSave);
    expectBackAtTheActiveMenu();
    EXPECT_EQ(ReadAll(path), report);
}

TEST_F(TakeExamTest, EndExamFromTheMenuAsksAsTheEndButtonDoes)
{
    startAndSettle();
    open(QStringLiteral(PROCTORA_MODULES_DIR "/LinuxAdministration.prx"));
    ClickOn(app->optionsWindow()->Clicker[0]);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    {
        // The block removes this answerer before the next is created, so the two never wait for
        // messages together.
        MessageAnswerer no;
        no.click("cmdNo");
        app->mainWindow()->mnuCloseExam->trigger();
        EXPECT_EQ(no.texts().size(), 1);
    }
    EXPECT_EQ(app->questionPage(), page);
    EXPECT_EQ(app->scoreCard(), nullptr);
    MessageAnswerer yes;
    yes.click("cmdYes");
    app->mainWindow()->mnuCloseExam->trigger();
    ASSERT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
    // With the card showing there is no exam to end.
    app->EndExam();
    EXPECT_NE(app->scoreCard(), nullptr);
}

TEST_F(TakeExamTest, AboutOverASingleAnswerQuestionKeepsTheChosenOption)
{
    startAndSettle();
    open(QStringLiteral(PROCTORA_MODULES_DIR "/NetworkingFundamentals.prx"));
    ClickOn(app->optionsWindow()->Clicker[0]);
    frmQuestions* page = app->questionPage();
    ASSERT_NE(page, nullptr);
    // Relies on the module having a single-answer question; Next is called directly until option
    // buttons show.
    while (!page->optAnswers.front()->isVisible()) {
        page->ClickerClick(frmQuestions::Next);
    }
    // The second option, because a fall back to the first would otherwise go unseen.
    ClickOn(page->optAnswers[1]);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // The About window is modal, so its closing key must be arranged before the trigger. Both
        // keys are tried, and each must close it without changing the choice on the question page.
        WhenModal<frmAbout> close([key](frmAbout& about) { QTest::keyClick(&about, key); });
        app->mainWindow()->mnuAbout->trigger();
        EXPECT_TRUE(page->optAnswers[1]->isChecked());
        EXPECT_FALSE(page->optAnswers[0]->isChecked());
        EXPECT_TRUE(state.SelectionMatrix[static_cast<size_t>(state.CurrentQuestion)][1]);
    }
}

// The keys with which a window area closes, cycles or restores its children.
struct AreaKey
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Qt reports Shift+Tab as Key_Backtab, so the last row sends that key and not Key_Tab.
const AreaKey AreaKeys[] = {
    {"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
    {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
    {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
};

// The window area offers nothing that closes, cycles or restores its children: the running
// exam stays where it is until the program's own commands end it.
class ExamWindowsStayTest : public ProgramTest
{
protected:
    frmQuestions& startExam()
    {
        startAndSettle();
        loadExam(3);
        ClickOn(app->optionsWindow()->Clicker[0]);
        frmQuestions* page = app->questionPage();
        EXPECT_NE(page, nullptr);
        // QApplication has a focus widget only while one of its windows is active, and the focus
        // checks below depend on it.
        app->mainWindow()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
        return *page;
    }

    // The child shows, maximised and in front, as the only active one.
    void expectInFront(QWidget* window)
    {
        ASSERT_TRUE(ProgramWindows::isShowing(window));
        // The window area wraps each child in a QMdiSubWindow, its parent, so being maximised and
        // active are properties of that frame.
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(app->mainWindow()->mdiArea->activeSubWindow(), frame);
    }

    // Fits only the first question with its second option chosen, as the tests leave it: hence
    // option 1 and SelectionMatrix[0][1]. Callers first check that app still has this very page,
    // because a reference to a closed one must not be used.
    void expectPageAsLeft(frmQuestions& page, const QWidget* focused)
    {
        expectInFront(&page);
        EXPECT_EQ(state.ExamLoaded, 1);
        EXPECT_EQ(page.windowTitle(), "Question 1 of 3");
        for (int k = 0; k < state.CurrentAnswerCount; ++k) {
            EXPECT_TRUE(page.optAnswers[static_cast<size_t>(k)]->isVisible()) << k;
            EXPECT_TRUE(page.txtAnswer[static_cast<size_t>(k)]->isVisible()) << k;
        }
        EXPECT_TRUE(page.optAnswers[1]->isChecked());
        EXPECT_TRUE(state.SelectionMatrix[0][1]);
        EXPECT_EQ(QApplication::focusWidget(), focused);
    }

    void endExam(frmQuestions& page)
    {
        MessageAnswerer finish;
        finish.click("cmdYes");
        ClickOn(page.Clicker[frmQuestions::End]);
        EXPECT_EQ(finish.texts(),
                  QStringList{"Do you want to finish this exam module and see your score?"});
        EXPECT_TRUE(WaitFor([this] { return app->scoreCard() != nullptr; }));
        EXPECT_EQ(state.ResultByQuestion.size(), 3u);
    }
};

TEST_F(ExamWindowsStayTest, KeysOnTheFocusedAnswerLeaveThePageWhereItWas)
{
    frmQuestions& page = startExam();
    ClickOn(page.optAnswers[1]);
    ASSERT_EQ(QApplication::focusWidget(), page.optAnswers[1]);
    for (const AreaKey& key : AreaKeys) {
        SCOPED_TRACE(key.name);
        // Sent to the focused answer, from where an unhandled key travels up through its parents
        // towards the window area.
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        // Windows closed with deleteLater go only when this event is delivered; flushing it now
        // makes a closed page vanish before the pointer is compared, not after.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(app->questionPage(), &page);
        expectPageAsLeft(page, page.optAnswers[1]);
    }
    endExam(page);
}

TEST_F(ExamWindowsStayTest, CloseAndCycleThroughTheWindowAreaLeaveThePageWhereItWas)
{
    frmQuestions& page = startExam();
    ClickOn(page.optAnswers[1]);
    QMdiArea* area = app->mainWindow()->mdiArea;
    // These go straight to the child's frame and the area's viewport, past the page's own widgets.
    // The active child is looked up at each send, as a send before could have changed it.
    const std::function<void()> sends[] = {
        [&] { QTest::keySequence(area->activeSubWindow(), QKeySequence::Close); },
        [&] { QTest::keySequence(area->activeSubWindow(), QKeySequence(Qt::CTRL | Qt::Key_Tab)); },
        [&] { QTest::keyClick(area->viewport(), Qt::Key_Backtab, Qt::ControlModifier); },
    };
    for (const auto& send : sends) {
        send();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(app->questionPage(), &page);
        expectPageAsLeft(page, page.optAnswers[1]);
    }
    endExam(page);
}

TEST_F(ExamWindowsStayTest, TheMenuBarOffersNoButtonsForTheChildren)
{
    frmQuestions& page = startExam();
    QMenuBar* bar = app->mainWindow()->menuBar();
    // A menu bar corner is where Qt puts a maximised child's buttons; no widget there and a hidden
    // one both pass.
    for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
        const QWidget* controls = bar->cornerWidget(corner);
        EXPECT_TRUE(controls == nullptr || !controls->isVisible()) << corner;
    }
    for (QMdiSubWindow* child : app->mainWindow()->mdiArea->subWindowList()) {
        SCOPED_TRACE(child->widget()->objectName().toStdString());
        EXPECT_EQ(child->systemMenu(), nullptr);
        EXPECT_FALSE(
            child->windowFlags() &
            (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    }
    expectInFront(&page);
}

TEST_F(ExamWindowsStayTest, KeysOnTheOptionsScreenAndTheActiveMenuLeaveThemInFront)
{
    startAndSettle();
    app->mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    frmMenu* menu = app->activeMenu();
    for (const AreaKey& key : AreaKeys) {
        SCOPED_TRACE(key.name);
        QTest::keyClick(menu, key.key, key.modifiers);
        expectInFront(menu);
    }
    frmStartTest& options = loadExam(3);
    options.txtNum->setFocus();
    for (const AreaKey& key : AreaKeys) {
        SCOPED_TRACE(key.name);
        QTest::keyClick(options.txtNum, key.key, key.modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Stops before options is used again if the screen has been closed.
        ASSERT_EQ(app->optionsWindow(), &options);
        expectInFront(&options);
        EXPECT_EQ(state.ExamLoaded, 1);
    }
}

} // namespace
