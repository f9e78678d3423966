/*
 * Isolates window tests from one another and sends them input. Mouse moves and keys go through the
 * native window, clicks straight to the widget.
 */
#include "tests/support/GuiTest.h"

#include "history/HistoryDatabase.h"
#include "widgets/SettingsStore.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <QWindow>

void GuiTest::SetUp()
{
    ClearSettings();
    ClearHistory();
}

void GuiTest::TearDown()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window was left open: " << modal->objectName().toStdString();
        // Left alive, the window would keep blocking input to the windows of later tests.
        delete modal;
    }
    // Deferred deletions normally wait for an event loop, which may not run again before the next
    // test, so they are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MoveMouseOver(QWidget* widget, QPoint pos)
{
    // (-1, -1) stands for the centre; for a widget of 100 by 20 that is (49, 9).
    if (pos == QPoint(-1, -1)) {
        pos = widget->rect().center();
    }
    QWidget* window = widget->window();
    ASSERT_TRUE(window->isVisible()) << "the window must be showing";
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, pos));
}

void ClickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* window = widget->window();
    ASSERT_NE(window->windowHandle(), nullptr) << "the window must have been shown";
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void ClearHistory()
{
    const QString path = HistoryDatabase::DefaultPath();
    // The side files must go with the database, as they belong to its old content.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(path + suffix);
    }
}

void ClearSettings()
{
    const QString application = QString(SettingsApplication);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application, application);
    store.clear();
    // Writes the cleared state to disk at once.
    store.sync();
}
