/*
 * Checks three layers of choosing a file: turning pipe-separated filters into Qt name filters, a
 * scripted dialog that replays queued answers, and the real Qt dialog. The real dialog blocks
 * inside run until it is closed, so its tests go through runAnswering, which starts a timer first
 * and lets it find and answer the dialog from within that call. Expectations about the open dialog
 * therefore sit in the answer callback, and those about the outcome follow it.
 */
#include "widgets/FileDialog.h"

#include "tests/support/GuiTest.h"
#include "tests/support/ScriptedFileDialog.h"
#include "widgets/QtFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

TEST(FileDialogFilterTest, PipePairsBecomeQtNameFilters)
{
    // A label that already carries its pattern in brackets is kept as it stands, semicolons
    // included. Otherwise the pattern is appended with spaces for semicolons, so Pages with
    // *.htm;*.html becomes Pages (*.htm *.html). Pairs are joined by two semicolons, and a label
    // left without a pattern is dropped.
    const struct
    {
        const char* pipe;
        const char* qt;
    } cases[] = {
        {"Proctora Gold Modules (*.prx)|*.prx", "Proctora Gold Modules (*.prx)"},
        {"Proctora Gold Results (*.htm)|*.htm", "Proctora Gold Results (*.htm)"},
        {"Pages|*.htm;*.html|All files (*.*)|*.*", "Pages (*.htm *.html);;All files (*.*)"},
        {"Pages (*.htm;*.html)|*.htm;*.html", "Pages (*.htm;*.html)"},
        {"Modules|*.prx|Dangling", "Modules (*.prx)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToQtNameFilter(QString::fromUtf8(c.pipe)), QString::fromUtf8(c.qt)) << c.pipe;
    }
}

TEST(FileDialogSeamTest, ScriptedDialogAnswersInTurnThenCancels)
{
    ScriptedFileDialog scripted;
    scripted.choose(QStringLiteral("/data/exams/net.prx"));
    FileDialog& dialog = scripted;

    const FileDialogRequest request{QStringLiteral("Modules (*.prx)|*.prx"),
                                    QStringLiteral("Choose"),
                                    QStringLiteral("/data"),
                                    {},
                                    false};
    const FileDialogResult chosen = dialog.run(nullptr, request);
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.fullPath, QStringLiteral("/data/exams/net.prx"));
    EXPECT_EQ(chosen.fileTitle, QStringLiteral("net.prx"));
    // The one queued choice is spent, so the same request now reports a cancel. It is still
    // recorded, which makes two requests below.
    EXPECT_FALSE(dialog.run(nullptr, request).accepted);
    ASSERT_EQ(scripted.requests().size(), 2);
    EXPECT_EQ(scripted.requests()[0].title, QStringLiteral("Choose"));
}

// The real dialog, answered from inside its own event loop.
class QtFileDialogTest : public GuiTest
{
protected:
    FileDialogResult runAnswering(const FileDialogRequest& request,
                                  std::function<void(QFileDialog&)> answer)
    {
        QTimer poll;
        // A QPointer turns null when its dialog is destroyed, so a later tick does not compare
        // against a dead address.
        QPointer<QFileDialog> seen;
        QElapsedTimer sinceAnswer;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && !seen) {
                // Noted before the answer runs: if the answer processes events and the timer ticks
                // again, the dialog is not answered twice.
                seen = dialog;
                sinceAnswer.start();
                answer(*dialog);
            } else if (dialog && dialog == seen && sinceAnswer.elapsed() > 5000) {
                // Five seconds after its answer the dialog is rejected, so that run returns and
                // the test fails instead of hanging.
                ADD_FAILURE() << "the file dialog stayed open after its answer";
                dialog->reject();
            }
        });
        // Must start before run, which does not return while the dialog is open.
        poll.start(10);
        QtFileDialog real;
        const FileDialogResult result = real.run(nullptr, request);
        // The clock is started when a dialog is first seen, so its validity also tells whether one
        // appeared.
        EXPECT_TRUE(sinceAnswer.isValid()) << "the file dialog never appeared";
        return result;
    }

    // As the user does: the name typed into the dialog's name box, then Enter.
    static void typeFileName(QFileDialog& dialog, const QString& name)
    {
        // This is the object name Qt gives the name box in its own widget dialog. A native system
        // dialog has no such child, so these tests need the Qt one. If the box is missing, just
        // this helper returns, and the timeout in runAnswering closes the dialog.
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(box, nullptr);
        box->setText(name);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTemporaryDir folder;
};

TEST_F(QtFileDialogTest, CancelIsReported)
{
    const FileDialogRequest request{QStringLiteral("Proctora Gold Modules (*.prx)|*.prx"),
                                    QStringLiteral("Choose an Proctora Gold exam module (*.prx)"),
                                    folder.path(),
                                    {},
                                    false};
    const FileDialogResult result = runAnswering(request, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), request.title);
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList{QStringLiteral("Proctora Gold Modules (*.prx)")});
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        dialog.reject();
    });
    EXPECT_FALSE(result.accepted);
    EXPECT_TRUE(result.fullPath.isEmpty());
}

TEST_F(QtFileDialogTest, ChosenFileGivesFullPathAndTitle)
{
    // An empty file will do, since the test looks at the path and title that come back and not at
    // the contents.
    QFile module(folder.filePath(QStringLiteral("net.prx")));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.close();
    const FileDialogRequest request{QStringLiteral("Proctora Gold Modules (*.prx)|*.prx"),
                                    QStringLiteral("Choose"),
                                    folder.path(),
                                    {},
                                    false};
    const FileDialogResult result = runAnswering(
        request, [&](QFileDialog& dialog) { typeFileName(dialog, QStringLiteral("net.prx")); });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(QFileInfo(result.fullPath).canonicalFilePath(),
              QFileInfo(module.fileName()).canonicalFilePath());
    EXPECT_EQ(result.fileTitle, QStringLiteral("net.prx"));
    // The caller's folder: the full path less the title.
    EXPECT_TRUE(result.fullPath.chopped(result.fileTitle.size()).endsWith(u'/'));
}

TEST_F(QtFileDialogTest, SaveDialogTakesANewName)
{
    const FileDialogRequest request{QStringLiteral("Proctora Gold Results (*.htm)|*.htm"),
                                    QStringLiteral("Save your Proctora Gold results (*.htm)"),
                                    folder.path(),
                                    {},
                                    true};
    const FileDialogResult result = runAnswering(request, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // The temporary folder starts empty, so the name is new and no question about overwriting
        // can hold the dialog open.
        typeFileName(dialog, QStringLiteral("mine.htm"));
    });
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.fileTitle, QStringLiteral("mine.htm"));
}
