#include "widgets/WidgetDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GUI tests run on the offscreen platform, each process with a settings store and a data folder
// (the attempts' history) of its own: CTest points XDG_CONFIG_HOME at a build folder and this
// narrows it to a private one, so tests running in parallel never share them (nor touch ~/.config
// or ~/.local/share when run by hand).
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
    // A test that runs a program of its own (another process of this one) hands it its data folder.
    const QString sharedData = qEnvironmentVariable("PROCTORA_TEST_DATA_HOME");
    qputenv("XDG_DATA_HOME",
            QFile::encodeName(sharedData.isEmpty() ? config.path() + QStringLiteral("/data")
                                                   : sharedData));

    QApplication app(argc, argv);
    InstallWidgetDefaults();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
