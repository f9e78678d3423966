#pragma once

#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

class QWidget;

// Failure messages show Qt text as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Fixture for window tests: a clean settings store and no history of attempts before each test;
// afterwards a modal window left open fails the test and is deleted, and pending deletions
// (deleteLater) run. Windows a test creates belong to the test.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A real mouse move (no button) to local position pos of widget, delivered through its window
// as the platform would: the widget under the pointer gets it. The window must be showing.
// The default is the widget's centre.
void MoveMouseOver(QWidget* widget, QPoint pos = QPoint(-1, -1));

// A left click on widget (press and release) at its centre.
void ClickOn(QWidget* widget);

// A key pressed and released as the platform delivers it to widget's window: shortcuts first,
// then the focused control, or the window itself when no control has the focus.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Removes the history database of attempts and the running exam's journal, with SQLite's side
// files.
void ClearHistory();

// Removes every value of the settings store. The test main points $XDG_CONFIG_HOME at a
// temporary folder when CTest did not.
void ClearSettings();
