#pragma once

#include "core/ExamState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/ScriptedFileDialog.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

class Application;
class frmStartTest;

// The program started for real on the offscreen platform, with a scripted file dialog and a
// recording browser; module files are written into a temporary folder.
class ProgramTest : public GuiTest
{
protected:
    void TearDown() override;

    // Main, with the splash still up.
    void start();
    // Main, then the splash's timer at once.
    void startAndSettle();

    // A module of plain lines, scrambled and written as fileName; returns its full path.
    QString writeModule(const QString& fileName, const std::vector<std::string>& lines);
    QString writeFile(const QString& fileName, const QByteArray& bytes);
    // A valid module: "Test Exam" with `questions` questions of two answers each.
    static std::vector<std::string> ModuleLines(int questions);

    // Open, with the dialog choosing path.
    void open(const QString& path);
    // Opens a module of `questions` questions; the options screen is showing afterwards.
    frmStartTest& loadExam(int questions);

    static std::string SiteUrl() { return "http://www.proctora.example"; }

    ExamState state;
    RecordingBrowser browser;
    ScriptedFileDialog dialog;
    QTemporaryDir folder;
    std::unique_ptr<Application> app;
};

// Waits for a condition, processing events; false when it never held.
template <typename Condition> bool WaitFor(Condition condition, int milliseconds = 5000)
{
    return QTest::qWaitFor(condition, milliseconds);
}
