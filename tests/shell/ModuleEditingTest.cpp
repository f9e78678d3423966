/*
 * Drives the module editor from the main window's menus and from the review's edit request, and
 * checks the editor's window and the exam state it leads to. Where a menu asks for a file, the
 * path is queued in `dialog` before the trigger, since the request is answered during it. The
 * editor is then looked up among the top-level windows, text is typed into its exam name box, and
 * its undo stack tells whether changes are still unsaved.
 */
#include "editor/QuestionListModel.h"
#include "editor/frmModuleEditor.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ProgramTest.h"
#include "widgets/LabelButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

class ModuleEditingTest : public ProgramTest
{
protected:
    // Goes by type and visibility, so an editor that is closed but not yet destroyed is passed
    // over. Gives nullptr when none is showing, which callers assert on before they use it.
    frmModuleEditor* openEditor() const
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<frmModuleEditor*>(window);
                editor && editor->isVisible()) {
                return editor;
            }
        }
        return nullptr;
    }
};

TEST_F(ModuleEditingTest, NewModuleAsksWhereToSaveItAndOpensAnEmptyEditor)
{
    startAndSettle();
    // Chosen without an extension: the title expected below shows that ".prx" has been added.
    dialog.choose(folder.filePath(QStringLiteral("Fresh")));
    app->mainWindow()->mnuNewModule->trigger();
    ASSERT_EQ(dialog.requests().size(), 1);
    EXPECT_TRUE(dialog.requests()[0].save);
    frmModuleEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Module Editor - Fresh.prx"));
    EXPECT_EQ(editor->model().questionCount(), 0);
}

// Edit module, a change, Try this module: the saved module is the exam the options screen offers.
TEST_F(ModuleEditingTest, TryThisModuleStartsAnExamOfTheSavedModule)
{
    startAndSettle();
    const QString path = writeModule(QStringLiteral("Edited.prx"), ModuleLines(3));
    dialog.choose(path);
    app->mainWindow()->mnuEditModule->trigger();
    frmModuleEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Module Editor - Edited.prx"));
    // The keys land behind the name already there, so "Test Exam" becomes "Test Exam Mended".
    QTest::keyClicks(editor->txtExamName, QStringLiteral(" Mended"));
    ClickOn(editor->cmdTry);
    ASSERT_TRUE(WaitFor([this] { return state.ExamLoaded != 0; }));
    EXPECT_EQ(state.ExamName, "Test Exam Mended");
    // A clean stack while the typed change is in the loaded exam means Try saved it first.
    EXPECT_TRUE(editor->undoStack().isClean());
    EXPECT_TRUE(editor->isVisible()) << "the editor stays open beside the exam";
}

// The review's Edit this question: the editor opens on that question, or shows it when it is
// open on that module already.
TEST_F(ModuleEditingTest, EditThisQuestionOpensTheEditorAtTheQuestion)
{
    startAndSettle();
    const QString path = writeModule(QStringLiteral("Reviewed.prx"), ModuleLines(4));
    // The request counts questions from 1 and currentQuestion() from 0, so 3 is expected as 2 and
    // 4 as 3.
    emit app->historyFlows().editQuestionRequested(path, 3);
    frmModuleEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentQuestion(), 2);
    emit app->historyFlows().editQuestionRequested(path, 4);
    // The same pointer shows that the second request reused the open window.
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->currentQuestion(), 3);
}

// Exit with unsaved changes in the editor: No keeps the program and the changes, Yes ends it.
TEST_F(ModuleEditingTest, ExitAsksForTheEditorsUnsavedChangesAndNoKeepsThem)
{
    startAndSettle();
    dialog.choose(writeModule(QStringLiteral("Unsaved.prx"), ModuleLines(2)));
    app->mainWindow()->mnuEditModule->trigger();
    frmModuleEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->txtExamName, QStringLiteral(" Draft"));
    // Watches both exits below: the count is 0 after No and 1 after Yes.
    const QSignalSpy ended(app.get(), &Application::programEnded);
    {
        // The block ends this answerer before the next is made, so each Exit has its own answer.
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdNo"));
        app->mainWindow()->mnuExit->trigger();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(openEditor(), editor);
    EXPECT_FALSE(editor->undoStack().isClean());
    {
        MessageAnswerer answers;
        answers.click(QStringLiteral("cmdYes"));
        app->mainWindow()->mnuExit->trigger();
    }
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
