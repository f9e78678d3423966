/*
 * Polls the running program's widgets on a timer until an awaited window shows, writes what it
 * found as name=value lines and ends the program. create() splits the parameters into mode and
 * file name and starts the timer. On a tick the report function for the mode inspects the windows;
 * an empty list means "not yet" and keeps the polling going. The first non-empty list, or the
 * expired deadline, goes to Finish, which sets the exit code.
 */
#include "tests/packaging/ProgramProbe.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

constexpr int DeadlineMs = 30000;

// Searches all widgets, not just top-level ones, because a window inside the MDI area is a child
// widget. isVisible() is false while a parent is hidden, so a window that is created but not shown
// yet does not count.
QWidget* ShowingWindow(const QString& objectName)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->objectName() == objectName && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

QFileDialog* ShowingFileDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Empty until the options screen shows.
QStringList OptionsScreenReport()
{
    QWidget* options = ShowingWindow(QStringLiteral("frmStartTest"));
    if (!options) {
        return {};
    }
    const auto* examName = options->findChild<QLabel*>(QStringLiteral("txtExamName"));
    const QWidget* main = ShowingWindow(QStringLiteral("frmChooser"));
    const auto* area = main ? main->findChild<QMdiArea*>() : nullptr;
    const QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    // A failed lookup leaves the value empty instead of dropping the line: with no active child
    // the last line is just "active=".
    return {
        QStringLiteral("exam=") + (examName ? examName->text() : QString()),
        QStringLiteral("splash=") + (ShowingWindow(QStringLiteral("frmSplash"))
                                         ? QStringLiteral("shown")
                                         : QStringLiteral("gone")),
        QStringLiteral("active=") +
            (active && active->widget() ? active->widget()->objectName() : QString()),
    };
}

// Empty until the file dialog shows; asks for it once the Active Menu shows.
QStringList OpenDialogReport(bool& openRequested)
{
    if (const QFileDialog* dialog = ShowingFileDialog()) {
        return {QStringLiteral("folder=") + dialog->directory().absolutePath()};
    }
    if (!openRequested && ShowingWindow(QStringLiteral("frmMenu"))) {
        const QWidget* main = ShowingWindow(QStringLiteral("frmChooser"));
        if (auto* open =
                main ? main->findChild<QAction*>(QStringLiteral("mnuStartExam")) : nullptr) {
            // Set before the trigger runs, so that ticks during the dialog's opening do not ask
            // for a second one. While the action cannot be found the flag stays false and the next
            // tick tries again.
            openRequested = true;
            // Queued: the dialog's own event loop must not run inside this timer's tick.
            QMetaObject::invokeMethod(open, &QAction::trigger, Qt::QueuedConnection);
        }
    }
    return {};
}

void Finish(const QString& reportFile, const QStringList& lines, int exitCode)
{
    QFile report(reportFile);
    if (report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        report.write((lines.join(u'\n') + u'\n').toUtf8());
    }
    // Also ends the nested event loop of an open dialog, as exit() reaches the loops running in
    // the main thread.
    QCoreApplication::exit(exitCode);
}

} // namespace

QObject* ProgramProbe::create(const QString& key, const QString& parameters)
{
    // Only the first colon separates, so the file name may hold more: "open-dialog:/tmp/a:b" gives
    // the file "/tmp/a:b".
    const qsizetype colon = parameters.indexOf(u':');
    if (key.compare(QStringLiteral("proctora-probe"), Qt::CaseInsensitive) != 0 || colon < 0) {
        return nullptr;
    }
    const QString mode = parameters.left(colon);
    const QString reportFile = parameters.mid(colon + 1);

    auto* tick = new QTimer();
    tick->setInterval(20);
    const QDeadlineTimer deadline(DeadlineMs);
    connect(tick, &QTimer::timeout, tick,
            [tick, deadline, mode, reportFile, openRequested = false]() mutable {
                // A mode other than "open-dialog" is handled as the options screen.
                const QStringList report = mode == QStringLiteral("open-dialog")
                                               ? OpenDialogReport(openRequested)
                                               : OptionsScreenReport();
                if (!report.isEmpty()) {
                    tick->stop();
                    Finish(reportFile, report, 0);
                } else if (deadline.hasExpired()) {
                    tick->stop();
                    Finish(reportFile, {QStringLiteral("timeout")}, 1);
                }
            });
    tick->start();
    return tick;
}
