#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real program in processes of its own, offscreen, sharing a data, settings and runtime
// folder that belong to this test alone.
class RunningProgramTest : public ::testing::Test
{
protected:
    // Started in the folder of the module files, unless told another.
    std::unique_ptr<QProcess> launch(const QStringList& arguments = {},
                                     const QString& currentFolder = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folders.filePath("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.filePath("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        // As a desktop starts it: this test may run under a shell that ignores hang-ups, and an
        // ignored signal stays ignored in the program.
        program->setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
        program->setWorkingDirectory(currentFolder.isEmpty() ? folders.path() : currentFolder);
        program->start(QStringLiteral(PROCTORA_PROGRAM), arguments);
        EXPECT_TRUE(program->waitForStarted());
        return program;
    }

    // The program runs and takes later starts: its lock and its socket are there.
    std::unique_ptr<QProcess> launchAndWaitForIt(const QString& currentFolder = {}) const
    {
        std::unique_ptr<QProcess> program = launch({}, currentFolder);
        EXPECT_TRUE(QTest::qWaitFor([this] { return runtimeEntries().size() == 2; }, 10000));
        return program;
    }

    QStringList runtimeEntries() const
    {
        return QDir(runtime.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    // The Open command's "Directory" setting: written once a module has been opened.
    QString rememberedFolder() const
    {
        const QSettings settings(folders.filePath("config/Proctora Gold/Proctora Gold.ini"),
                                 QSettings::IniFormat);
        return settings.value(QStringLiteral("MRP/Directory")).toString();
    }

    QString copySampleModule() const
    {
        const QString path = folders.filePath("exam.prx");
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(PROCTORA_MODULES_DIR "/NetworkingFundamentals.prx"), path));
        return path;
    }

    static void expectEndedInOrder(QProcess& program)
    {
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    QTemporaryDir folders;
    QTemporaryDir runtime;
};

TEST_F(RunningProgramTest, SecondStartHandsItsModuleToTheRunningProgramAndEnds)
{
    copySampleModule();
    ASSERT_TRUE(QDir(folders.path()).mkdir(QStringLiteral("elsewhere")));
    const std::unique_ptr<QProcess> first = launchAndWaitForIt(folders.filePath("elsewhere"));

    // Named relative to the second start's own folder, which the first does not share.
    const std::unique_ptr<QProcess> second = launch({QStringLiteral("exam.prx")});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return rememberedFolder() == folders.path() + '/'; }, 20000))
        << rememberedFolder().toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    expectEndedInOrder(*first);
}

// The Exit command's order: the program's windows close and its lock and socket go with it.
TEST_F(RunningProgramTest, TerminationAndHangUpEndTheProgramAsExitDoes)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::unique_ptr<QProcess> program = launchAndWaitForIt();
        ::kill(static_cast<pid_t>(program->processId()), signal);
        expectEndedInOrder(*program);
        EXPECT_TRUE(runtimeEntries().isEmpty()) << runtimeEntries().join(' ').toStdString();
    }
}

TEST_F(RunningProgramTest, StartAfterAKilledProgramRunsOnItsOwn)
{
    const std::unique_ptr<QProcess> killed = launchAndWaitForIt();
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished());
    ASSERT_EQ(runtimeEntries().size(), 2) << "the killed program's lock and socket are left";

    copySampleModule();
    const std::unique_ptr<QProcess> next = launch({folders.filePath("exam.prx")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rememberedFolder() == folders.path() + '/'; }, 20000));
    EXPECT_EQ(next->state(), QProcess::Running);
    next->terminate();
    expectEndedInOrder(*next);
}

} // namespace
