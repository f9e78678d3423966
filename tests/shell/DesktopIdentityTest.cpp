/*
 * Checks the icon and the identity the program gives the desktop. One test reads the sizes the
 * icon holds; the other sets the identity, starts the program and compares the icons of its main,
 * splash and menu windows with the application's.
 */
#include "shell/DesktopIdentity.h"

#include "ProgramInfo.h"
#include "shell/Application.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "shell/frmSplash.h"
#include "tests/support/ProgramTest.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace {

using DesktopIdentityTest = ProgramTest;

TEST_F(DesktopIdentityTest, IconIsDrawnAtTheDesktopSizes)
{
    QList<QSize> expected;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        expected.append(QSize(size, size));
    }
    QList<QSize> sizes = ProgramIcon().availableSizes();
    // The order of availableSizes() is not something to rely on, so the sizes are sorted by width
    // first.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
}

TEST_F(DesktopIdentityTest, EveryWindowShowsTheProgramIcon)
{
    SetDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromUtf8(DesktopAppId));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QString::fromUtf8(ProgramVersion));

    start();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QWidget* windows[] = {app->mainWindow(), app->splashWindow(),
                                app->activeMenu()->parentWidget()};
    for (const QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        // QIcon has no equality operator; equal cache keys show that both share the same icon
        // data.
        EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey())
            << window->objectName().toStdString();
    }
}

} // namespace
