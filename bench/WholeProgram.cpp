/*
 * Runs the program inside a bench process and measures the wait from a command to the painted or
 * closed window it leads to. TimedCommands filters the events of the whole application: a caller
 * names the window class, gives the command, then waits while the filter notes the moment. The
 * class has to be named before the command, since naming it clears the moment noted earlier.
 */
#include "bench/WholeProgram.h"

#include "shell/DesktopIdentity.h"
#include "shell/frmSplash.h"
#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>

double Milliseconds(BenchClock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

TimedCommands::TimedCommands()
{
    // Installed on the application object, the filter sees the events of all its widgets before
    // they do, so the QApplication must already exist.
    QApplication::instance()->installEventFilter(this);
}

void TimedCommands::awaitWindow(const QMetaObject& window)
{
    awaited_ = &window;
    paintSeen_ = false;
    paintedAt_.reset();
}

void TimedCommands::awaitClose(const QMetaObject& window)
{
    closing_ = &window;
    closedAt_.reset();
}

FileDialogResult TimedCommands::run(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogResult result = ScriptedFileDialog::run(parent, request);
    // The clock starts once the scripted answer is ready, leaving the dialog's own work out of the
    // time.
    commandGiven();
    return result;
}

std::optional<double> TimedCommands::waitFor(const std::optional<BenchClock::time_point>& at)
{
    // `at` is a reference because it is usually still empty here and eventFilter fills it while
    // qWaitFor runs the event loop. commandAt_ is read only afterwards, so a Yes clicked during
    // the wait becomes the start.
    if (!QTest::qWaitFor([&at] { return at.has_value(); })) {
        return std::nullopt;
    }
    return Milliseconds(*at - commandAt_);
}

std::optional<double> TimedCommands::waitForPaint()
{
    return waitFor(paintedAt_);
}

std::optional<double> TimedCommands::waitForClose()
{
    return waitFor(closedAt_);
}

bool TimedCommands::isAwaited(QObject* watched) const
{
    if (awaited_ == nullptr || !watched->isWidgetType()) {
        return false;
    }
    for (auto* widget = static_cast<QWidget*>(watched); widget != nullptr;
         widget = widget->parentWidget()) {
        // An exact match: a subclass has a meta-object of its own and does not count.
        if (widget->metaObject() == awaited_) {
            return true;
        }
    }
    return false;
}

bool TimedCommands::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Expose: {
        // Delivered here, so that its end, the flush included, is seen.
        ++updating_;
        const bool handled = watched->event(event);
        --updating_;
        // Paint events arrive nested in the delivery above, so paintSeen_ may have just been set.
        // Later updates leave the first moment alone.
        if (paintSeen_ && !paintedAt_) {
            paintedAt_ = BenchClock::now();
        }
        return handled;
    }
    case QEvent::Paint:
        if (!paintSeen_ && isAwaited(watched)) {
            paintSeen_ = true;
            if (updating_ == 0) {
                // A paint outside a screen update (repaint()): done once the event loop runs.
                QTimer::singleShot(0, this, [this] { paintedAt_ = BenchClock::now(); });
            }
        }
        break;
    case QEvent::Close:
        if (closing_ != nullptr && watched->metaObject() == closing_ && !closedAt_) {
            // The moment the event arrives, before the window has handled it.
            closedAt_ = BenchClock::now();
        }
        break;
    case QEvent::Show:
        if (watched->objectName() == QStringLiteral("frmMessage")) {
            auto* yes =
                static_cast<QWidget*>(watched)->findChild<QWidget*>(QStringLiteral("cmdYes"));
            // Queued so that showing the window finishes first. The clock is set before the click,
            // as the click may run the whole command before returning.
            QTimer::singleShot(0, yes, [this, yes] {
                commandGiven();
                QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

ProgramUnderTest::ProgramUnderTest() : program(state, commands) {}

bool ProgramUnderTest::start()
{
    program.Main();
    // Fires on the next pass of the event loop, which the wait below runs.
    program.splashWindow()->Timer2->start(0);
    if (!QTest::qWaitFor([this] { return program.splashWindow() == nullptr; })) {
        std::fprintf(stderr, "the splash never handed over\n");
        return false;
    }
    return true;
}

void SetUpProgramLook()
{
    SetDesktopIdentity();
    InstallWidgetDefaults();
    QApplication::setQuitOnLastWindowClosed(false);
}

QProcessEnvironment ProgramEnvironment(const QTemporaryDir& settings, const QTemporaryDir& data)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    return environment;
}

void PrintTargetLine(const char* what, double value, const char* target)
{
    // An empty target picks the shorter format, and printf ignores the argument left over.
    // `target` must not be null.
    std::printf(*target != '\0' ? "%-60s %7.2f  (target %s)\n" : "%-60s %7.2f\n", what, value,
                target);
}
