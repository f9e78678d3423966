#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GUI tests run on the offscreen platform, each process with a settings store of its own:
// CTest points XDG_CONFIG_HOME at a build folder and this narrows it to a private one, so tests
// running in parallel never share the store (nor touch ~/.config when run by hand).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString configBase = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configBase.isEmpty()) {
        configBase = QDir::tempPath();
    }
    QDir().mkpath(configBase);
    QTemporaryDir config(configBase + QStringLiteral("/proctora-test-XXXXXX"));
    if (!config.isValid()) {
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    QApplication app(argc, argv);
    InstallWidgetDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
