/*
 * The tests drive the module editor window through its widgets, by clicks and by keys, and judge
 * it by the document in its model, its undo stack and the files it writes. The fixture's Open
 * shows an editor on a given document with a path in a temporary folder, and its Type and Key send
 * input to whatever has the focus. Message boxes are answered by a MessageAnswerer that is set up
 * before the action, and file choices come from a scripted dialog. TearDown marks the changes as
 * saved before closing, because an editor with changes asks first.
 */
#include "core/ExamState.h"
#include "core/ModuleReader.h"
#include "editor/QuestionListModel.h"
#include "editor/frmModuleEditor.h"
#include "tests/support/GuiTest.h"
#include "tests/support/MessageAnswerer.h"
#include "tests/support/ScriptedFileDialog.h"
#include "widgets/LabelButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

namespace {

// The bytes the document would be saved as, taken without saving. Comparing them catches a change
// in any stored part, whichever widget made it.
std::string Bytes(frmModuleEditor& editor)
{
    return DocumentModuleBytes(editor.model().document()).bytes;
}

// A module of two questions, the second with a problem: no correct answer.
ModuleDocument TwoQuestions()
{
    // The second question's fault is wanted: tests that need to save must first mark one of its
    // answers as correct, and the refusal test relies on it.
    ModuleDocument document;
    document.fields.examName = "Networks";
    EditedQuestion first;
    first.text = "First?";
    first.answers = {{"A", true}, {"B", false}, {"C", false}};
    EditedQuestion second;
    second.text = "Second?";
    second.answers = {{"D", false}, {"E", false}};
    document.questions = {{first}, {second}};
    return document;
}

// Owns what an editor works with and closes the last one opened. A test that opens several closes
// the earlier ones itself, since editor_ remembers just the latest.
class ModuleEditorWindowTest : public GuiTest
{
protected:
    // An editor shown on `document`, saving to Module.prx in a folder of the test's own.
    frmModuleEditor* Open(ModuleDocument document, const QString& path = {})
    {
        // An empty path stands for the default file in the temporary folder; a test passes its own
        // to make saving fail.
        editor_ = new frmModuleEditor(
            state_, dialog_, path.isEmpty() ? folder_.filePath(QStringLiteral("Module.prx")) : path,
            std::move(document));
        editor_->show();
        editor_->activateWindow();
        // Keys go to the application's focus widget, and there is none until a window is active,
        // so typing must not begin before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor_));
        return editor_;
    }

    void TearDown() override
    {
        // A QPointer turns null when its window is deleted, so an editor that is already gone is
        // not touched here.
        if (editor_) {
            // Without this, closing an editor with changes would bring up a question that nobody
            // answers.
            editor_->undoStack().setClean();
            editor_->close();
        }
        GuiTest::TearDown();
    }

    // Keys typed into whatever has the keyboard, which the first of them may move (into a table
    // cell's editor).
    static void Type(const QString& text)
    {
        for (const QChar c : text) {
            // The focus widget is looked up again for every character: the first one may open a
            // cell editor, and the rest must go there and not to the table.
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PressKey(QApplication::focusWidget(), key, modifiers);
    }

    ExamState state_;
    // Stands in for the file dialog: a test gives it a path with choose() before clicking the
    // button that asks for a file.
    ScriptedFileDialog dialog_;
    // Removed with its contents when the fixture is destroyed, so files saved by one test are not
    // seen by the next.
    QTemporaryDir folder_;
    QPointer<frmModuleEditor> editor_;
};

TEST_F(ModuleEditorWindowTest, EveryKindOfEditIsUndoneAndRedone)
{
    // Each row makes one kind of edit on the two-question module. In the answers table column 0
    // holds the check box for a correct answer and column 1 the text, so item(1, 0) and item(1, 1)
    // belong to the second answer.
    const struct
    {
        const char* edit;
        std::function<void(frmModuleEditor&)> make;
    } cases[] = {
        {"question text",
         [](frmModuleEditor& e) { e.txtQuestion->setPlainText(QStringLiteral("Q?")); }},
        {"several answers", [](frmModuleEditor& e) { e.chkSeveral->setChecked(true); }},
        {"answer text",
         [](frmModuleEditor& e) { e.tblAnswers->item(1, 1)->setText(QStringLiteral("Z")); }},
        {"answer correct",
         [](frmModuleEditor& e) { e.tblAnswers->item(1, 0)->setCheckState(Qt::Checked); }},
        {"insert answer", [](frmModuleEditor& e) { ClickOn(e.cmdAddAnswer); }},
        {"remove answer",
         [](frmModuleEditor& e) {
             // The buttons for answers act on the current row, so the first answer is made current
             // before the click.
             e.tblAnswers->setCurrentCell(0, 1);
             ClickOn(e.cmdRemoveAnswer);
         }},
        {"move answer",
         [](frmModuleEditor& e) {
             e.tblAnswers->setCurrentCell(0, 1);
             ClickOn(e.cmdAnswerDown);
         }},
        {"exhibit",
         [](frmModuleEditor& e) { QTest::keyClicks(e.txtExhibit, QStringLiteral("a.png")); }},
        {"topic", [](frmModuleEditor& e) { e.cboTopic->setCurrentText(QStringLiteral("Net")); }},
        {"comment",
         [](frmModuleEditor& e) { QTest::keyClicks(e.txtComment, QStringLiteral("c")); }},
        {"add question", [](frmModuleEditor& e) { ClickOn(e.cmdAddQuestion); }},
        {"duplicate question", [](frmModuleEditor& e) { ClickOn(e.cmdDuplicate); }},
        {"delete question", [](frmModuleEditor& e) { ClickOn(e.cmdDelete); }},
        {"move question", [](frmModuleEditor& e) { ClickOn(e.cmdDown); }},
        {"exam name",
         [](frmModuleEditor& e) { QTest::keyClicks(e.txtExamName, QStringLiteral("X")); }},
        {"pass mark", [](frmModuleEditor& e) { e.spnPassMark->setValue(70); }},
        {"UTF-8", [](frmModuleEditor& e) { e.chkUtf8->setChecked(true); }},
    };
    for (const auto& c : cases) {
        // A new window per row, so that the undo stack starts empty and the count of 1 below
        // refers to this edit alone.
        frmModuleEditor& editor = *Open(TwoQuestions());
        const std::string before = Bytes(editor);
        c.make(editor);
        const std::string after = Bytes(editor);
        EXPECT_NE(after, before) << c.edit;
        // Typing "a.png" takes five keys but must leave one entry on the stack; otherwise a single
        // undo would take back just the last letter.
        EXPECT_EQ(editor.undoStack().count(), 1) << c.edit << ": one edit, typing merged";
        editor.undoStack().undo();
        EXPECT_EQ(Bytes(editor), before) << c.edit;
        editor.undoStack().redo();
        EXPECT_EQ(Bytes(editor), after) << c.edit;
        // Undone once more, so that the widgets are compared after an undo and not after the redo.
        editor.undoStack().undo();
        // The fields show the chosen question as it is again.
        ASSERT_GE(editor.currentQuestion(), 0) << c.edit;
        // The chosen question is asked for afresh, since adding, deleting or moving questions may
        // have changed which one is current.
        const EditedQuestion& shown = editor.model().question(editor.currentQuestion());
        EXPECT_EQ(editor.txtQuestion->toPlainText().toStdString(), shown.text) << c.edit;
        EXPECT_EQ(editor.tblAnswers->rowCount(), static_cast<int>(shown.answers.size())) << c.edit;
        editor.undoStack().setClean();
        editor.close();
    }
}

// No widget is called directly to make an edit here, so a lost mnemonic or a broken focus order
// makes the test fail.
TEST_F(ModuleEditorWindowTest, AModuleIsMadeFromNothingWithKeysAlone)
{
    // The document is empty, without any question, so the first one has to be added by key.
    Open(ModuleDocument());
    Key(Qt::Key_M, Qt::AltModifier);
    Type(QStringLiteral("Keys Only"));
    Key(Qt::Key_A, Qt::AltModifier); // add question: a correct and a wrong answer, text focused
    Type(QStringLiteral("Which key saves?"));
    Key(Qt::Key_W, Qt::AltModifier); // the answers, first one current
    // Typing opens the current cell's editor, Return stores the text and Down moves to the next
    // answer. The new question already has a correct and a wrong answer, so "Ctrl+S" becomes the
    // correct one.
    for (const QString& answer : {QStringLiteral("Ctrl+S"), QStringLiteral("Ctrl+Q")}) {
        Type(answer);
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);
    }
    Key(Qt::Key_A, Qt::AltModifier);
    Type(QStringLiteral("Which two are keys?"));
    Key(Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(editor_->chkSeveral->isChecked()); // a mnemonic clicks as an animation
    Key(Qt::Key_W, Qt::AltModifier);
    Type(QStringLiteral("Tab"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Down);
    // Left goes from the text to the check box column, where Space marks the answer; Right goes
    // back so that the text can be typed.
    Key(Qt::Key_Left);
    Key(Qt::Key_Space); // the second answer is correct too
    Key(Qt::Key_Right);
    Type(QStringLiteral("Shift"));
    Key(Qt::Key_Return);
    // Lists the problems by their sentences first, since the assertion after the loop would just
    // say that there are some.
    for (const Problem& problem : editor_->model().problems()) {
        ADD_FAILURE() << DescribeProblem(problem);
    }
    ASSERT_TRUE(editor_->model().problems().empty());
    Key(Qt::Key_S, Qt::ControlModifier);
    // A clean stack is the sign that the save went through; a failed one leaves it unclean.
    ASSERT_TRUE(editor_->undoStack().isClean());

    QFile file(editor_->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The view is given its length because module bytes need not end at a zero byte. It refers to
    // the array above, which must outlive the reading.
    const ModuleRead read = ReadModule(std::string_view(bytes.constData(), bytes.size()));
    ASSERT_EQ(read.result.outcome, LoadOutcome::Loaded) << read.result.description;
    EXPECT_EQ(read.contents.examName, "Keys Only");
    ASSERT_EQ(read.contents.questions.size(), 2u);
    EXPECT_EQ(read.contents.questions[1].text, "Which two are keys?");
    EXPECT_EQ(read.contents.questions[1].mode, "1");
    // The loaded answers form one list over both questions, two for each, so index 3 is the second
    // answer of the second question.
    ASSERT_EQ(read.contents.answers.size(), 4u);
    EXPECT_EQ(read.contents.answers[0].text, "Ctrl+S");
    EXPECT_EQ(read.contents.answers[0].correct, "1");
    EXPECT_EQ(read.contents.answers[3].text, "Shift");
    EXPECT_EQ(read.contents.answers[3].correct, "1");

    // The command-line tool reads the same file on its own, which guards against an editor and a
    // loader that agree just within this process.
    QProcess check;
    check.start(QStringLiteral(PRXTOOL_PATH), {QStringLiteral("check"), editor_->path()});
    // The exit code and output are complete once the process has finished, so the wait comes
    // before they are read.
    ASSERT_TRUE(check.waitForFinished());
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_TRUE(check.readAllStandardOutput().startsWith(
        "exam \"Keys Only\", questions 2, answer lines 4, multiple-answer questions 1"));
}

TEST_F(ModuleEditorWindowTest, SaveRefusesAModuleWithProblemsAndListsThem)
{
    Open(TwoQuestions());
    EXPECT_EQ(editor_->lstProblems->count(), 1);
    // The list row of the second question also tells its problem to screen readers, as the end of
    // its accessible text.
    EXPECT_TRUE(editor_->model()
                    .data(editor_->model().index(1), Qt::AccessibleTextRole)
                    .toString()
                    .endsWith(QStringLiteral("problem: no correct answer")));
    // Created before save(), so that it is there to press Return when the message appears.
    MessageAnswerer answers(Qt::Key_Return);
    EXPECT_FALSE(editor_->save());
    // value(0) gives an empty string when no message came, so the comparison fails in the normal
    // way where an index would be out of range.
    EXPECT_EQ(answers.texts().value(0),
              QStringLiteral("The module cannot be saved until these are mended:\n"
                             "question 2: no correct answer"));
    EXPECT_FALSE(QFile::exists(editor_->path()));

    // Questions count from 0 here, so this shows the one that the message calls question 2.
    editor_->showQuestion(1);
    EXPECT_FALSE(editor_->tblAnswers->accessibleDescription().isEmpty());
    // Marking one answer mends the only problem, and the list and the table's description must
    // follow at once, without another save.
    editor_->tblAnswers->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(editor_->lstProblems->count(), 0);
    EXPECT_TRUE(editor_->tblAnswers->accessibleDescription().isEmpty());
    EXPECT_TRUE(editor_->save());
}

TEST_F(ModuleEditorWindowTest, ASaveThatFailsKeepsTheEditorAndItsChanges)
{
    // A file where the folder should be: no one, root included, can write below it.
    QFile blocker(folder_.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModuleDocument document = TwoQuestions();
    // Mends the second question, so that the save gets past the checks and fails at writing the
    // file.
    document.questions[1].question.answers[0].correct = true;
    Open(std::move(document), folder_.filePath(QStringLiteral("file/Module.prx")));
    // Leaves an unsaved change: the name becomes "Networks 2", which must still be in the model
    // after the failure.
    QTest::keyClicks(editor_->txtExamName, QStringLiteral(" 2"));

    {
        // The inner scope ends this answerer before the next one is made, so the two do not both
        // answer the question asked on closing.
        MessageAnswerer answers(Qt::Key_Return);
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts()[0].startsWith(QStringLiteral("The file ") + editor_->path() +
                                                  QStringLiteral(" could not be saved: ")))
            << answers.texts()[0].toStdString();
        EXPECT_TRUE(answers.texts()[0].endsWith(QStringLiteral("Your changes are still here.")));
    }
    EXPECT_FALSE(editor_->undoStack().isClean());
    EXPECT_EQ(editor_->model().fields().examName, "Networks 2");

    // Closing asks first; No keeps the editor and its changes.
    {
        // N answers the question whether to close, so the window has to stay open with its change.
        MessageAnswerer answers(Qt::Key_N);
        editor_->close();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_TRUE(editor_->isVisible());
}

// A picture chosen elsewhere is copied beside the module on save, unless a different file of its
// name is there already.
TEST_F(ModuleEditorWindowTest, AnExhibitChosenElsewhereIsCopiedBesideTheModule)
{
    // A second folder, so that the picture does not already lie beside the module.
    QTemporaryDir elsewhere;
    const QString picture = QDir(elsewhere.path()).filePath(QStringLiteral("net.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1A\n picture");
    file.close();
    ModuleDocument document = TwoQuestions();
    // With the problem mended, the clash of file names is the one thing that can stop the save.
    document.questions[1].question.answers[0].correct = true;
    Open(std::move(document));
    // The path must be set before the click, because the editor asks the dialog for it while the
    // click is handled.
    dialog_.choose(picture);
    ClickOn(editor_->cmdChoosePicture);
    // Just the file name is kept, without its folder: the module refers to a picture that lies
    // beside it.
    EXPECT_EQ(editor_->txtExhibit->text(), QStringLiteral("net.png"));
    EXPECT_EQ(editor_->model().question(0).exhibit, "net.png");

    const QString beside = folder_.filePath(QStringLiteral("net.png"));
    // Same name but other contents, so copying would overwrite a file that is not the chosen
    // picture.
    QFile other(beside);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another picture");
    other.close();
    {
        MessageAnswerer answers(Qt::Key_Return);
        EXPECT_FALSE(editor_->save());
        EXPECT_EQ(answers.texts().value(0),
                  QStringLiteral("A different file named net.png is already beside the module: "
                                 "choose the picture under another name."));
    }
    // The clash is found before the module is written, so a refused save leaves no module that
    // points to the wrong picture.
    EXPECT_FALSE(QFile::exists(editor_->path()));
    // With the other file gone the same save succeeds; the picture need not be chosen again.
    ASSERT_TRUE(QFile::remove(beside));
    EXPECT_TRUE(editor_->save());
    // The QFile object still names the path beside the module, where the copied picture now has to
    // be.
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("\x89PNG\r\n\x1A\n picture"));
}

} // namespace
