/*
 * Runs the whole program inside a test, with module files written to a temporary folder and a file
 * dialog that returns a path chosen beforehand. Start the program first, then open a module.
 */
#include "tests/support/ProgramTest.h"

#include "core/ModuleLines.h"
#include "exam/frmStartTest.h"
#include "shell/Application.h"
#include "shell/frmSplash.h"

#include <QFile>
#include <QTimer>

void ProgramTest::TearDown()
{
    // The program and its windows go first, so the base class then checks and clears only what was
    // left behind.
    app.reset();
    GuiTest::TearDown();
}

void ProgramTest::start()
{
    app = std::make_unique<Application>(state, dialog);
    app->Main();
}

void ProgramTest::startAndSettle()
{
    start();
    // Restarted with 0 ms, the timer fires on the next pass of the event loop, which spares the
    // test the splash window's normal delay.
    app->splashWindow()->Timer2->start(0);
    ASSERT_TRUE(WaitFor([this] { return app->splashWindow() == nullptr; }));
}

QString ProgramTest::writeModule(const QString& fileName, const std::vector<std::string>& lines)
{
    QByteArray bytes;
    for (const std::string& line : lines) {
        const auto encoded = EncodeLine(line);
        // A line that cannot be encoded fails the test and is written as an empty line.
        EXPECT_TRUE(encoded) << line;
        bytes += QByteArray::fromStdString(encoded.value_or(std::string())) + "\r\n";
    }
    return writeFile(fileName, bytes);
}

QString ProgramTest::writeFile(const QString& fileName, const QByteArray& bytes)
{
    const QString path = folder.filePath(fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed as it goes out of scope, so its content is on disk before the caller
    // opens it.
    return path;
}

std::vector<std::string> ProgramTest::ModuleLines(int questions)
{
    std::vector<std::string> lines{"**~NTest Exam"};
    for (int i = 1; i <= questions; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back("!!~QQuestion " + n + "~M0~E~Whttp://q.example/" + n + "~AAuthor~CNote");
        lines.push_back("+Right " + n);
        lines.push_back("Wrong " + n);
    }
    return lines;
}

void ProgramTest::open(const QString& path)
{
    // The path must be set first, since OpenExam asks the dialog for it.
    dialog.choose(path);
    app->OpenExam();
}

frmStartTest& ProgramTest::loadExam(int questions)
{
    open(writeModule("exam.prx", ModuleLines(questions)));
    frmStartTest* options = app->optionsWindow();
    EXPECT_NE(options, nullptr);
    EXPECT_EQ(state.ExamLoaded, 1);
    return *options;
}
