#pragma once

#include "core/ExamState.h"
#include "shell/Application.h"
#include "tests/support/ScriptedFileDialog.h"

#include <QEvent>
#include <QObject>
#include <QProcessEnvironment>
#include <chrono>
#include <optional>

class QTemporaryDir;

// The whole program in a bench process of its own, offscreen, timed as the user waits.

using BenchClock = std::chrono::steady_clock;

double Milliseconds(BenchClock::duration duration);

// The scripted dialog, timing a command from its moment until the window it brings has been
// painted: the end of the screen update (the paint of the window's top level and its flush) that
// first paints that window after the command. It answers every question the program asks with a
// click on Yes, as the user does; a command that is such a Yes is timed from that click.
class TimedCommands : public QObject, public ScriptedFileDialog
{
public:
    TimedCommands();

    // The next command brings a window of this class (the window or a widget within it).
    void awaitWindow(const QMetaObject& window);
    // The next command closes a window of this class.
    void awaitClose(const QMetaObject& window);
    void commandGiven() { commandAt_ = BenchClock::now(); }

    FileDialogResult run(QWidget* parent, const FileDialogRequest& request) override;

    // The command's time in milliseconds, once the window has been painted (closed); nothing
    // when it never was.
    std::optional<double> waitForPaint();
    std::optional<double> waitForClose();
    // The time from the last command until now.
    double sinceCommand() const { return Milliseconds(BenchClock::now() - commandAt_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isAwaited(QObject* watched) const;
    std::optional<double> waitFor(const std::optional<BenchClock::time_point>& at);

    const QMetaObject* awaited_ = nullptr;
    const QMetaObject* closing_ = nullptr;
    bool paintSeen_ = false;
    // Inside the delivery of a screen update.
    int updating_ = 0;
    BenchClock::time_point commandAt_;
    std::optional<BenchClock::time_point> paintedAt_;
    std::optional<BenchClock::time_point> closedAt_;
};

// The program as main starts it, with the timed dialog, once its splash has handed over. Made
// after the QApplication and SetUpProgramLook.
class ProgramUnderTest
{
public:
    ProgramUnderTest();
    // false when the splash never handed over (told on stderr).
    bool start();

    ExamState state;
    TimedCommands commands;
    Application program;
};

// The application's look and settings as main leaves them, once the QApplication is made.
void SetUpProgramLook();

// A bench process's environment: the program's settings, the file dialog's and the history kept
// apart from the user's, in the given folders; offscreen unless QT_QPA_PLATFORM says otherwise.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& settings, const QTemporaryDir& data);

// "what   value  (target ...)", one of the closing lines; no target for an empty one.
void PrintTargetLine(const char* what, double value, const char* target);
