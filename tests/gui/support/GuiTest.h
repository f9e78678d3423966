#pragma once

#include <QPoint>
#include <gtest/gtest.h>

class QWidget;

// Fixture for window tests: a clean settings store before each test; afterwards every
// top-level window is closed and deleted, and a test that left a modal window fails.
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

// Removes every value of the settings store. The test main points $XDG_CONFIG_HOME at a
// temporary folder when CTest did not.
void ClearSettings();
