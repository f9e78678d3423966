/*
 * Checks how starts of the program that share a data folder and a runtime folder find each other.
 * handOver returns false to the first start, which then calls listen; a later start's handOver
 * returns true, and the first one reports the module or the bare activation by signal. The tests
 * keep to that order, handOver before listen, and the fixture's temporary runtime folder keeps
 * each test's lock and socket files apart from the others'.
 */
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two starts in one process: the later one's hand-over blocks until it is answered, so it runs
// on a thread of its own while this one's event loop answers it.
class SingleInstanceTest : public ::testing::Test
{
protected:
    std::unique_ptr<SingleInstance> start() const
    {
        return std::make_unique<SingleInstance>(dataFolder, runtime.path());
    }

    bool handOverFromAnotherStart(const QString& module) const
    {
        std::future<bool> handed = std::async(std::launch::async, [this, module] {
            return SingleInstance(dataFolder, runtime.path()).handOver(module);
        });
        // A zero wait only polls, so qWaitFor can process events between polls; calling get() at
        // once would stall the loop the first instance answers from.
        EXPECT_TRUE(QTest::qWaitFor([&handed] {
            return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        // After a timeout the failure is only recorded; this still blocks until the worker ends,
        // so the task cannot outlive the fixture it captured.
        return handed.get();
    }

    QTemporaryDir runtime;
    QString dataFolder = QStringLiteral("/home/someone/.local/share/proctora");
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirModuleOrTheirActivationToTheFirst)
{
    const std::unique_ptr<SingleInstance> first = start();
    ASSERT_FALSE(first->handOver(QString()));
    ASSERT_TRUE(first->listen());
    QSignalSpy modules(first.get(), &SingleInstance::moduleHandedOver);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    EXPECT_TRUE(handOverFromAnotherStart(QStringLiteral("/exams/a b.prx")));
    ASSERT_TRUE(QTest::qWaitFor([&modules] { return modules.size() == 1; }));
    EXPECT_EQ(modules.at(0).at(0).toString(), QStringLiteral("/exams/a b.prx"));

    // A relative name is the later start's current folder's file, not the first one's.
    EXPECT_TRUE(handOverFromAnotherStart(QStringLiteral("exam.prx")));
    ASSERT_TRUE(QTest::qWaitFor([&modules] { return modules.size() == 2; }));
    EXPECT_EQ(modules.at(1).at(0).toString(), QDir::current().absoluteFilePath("exam.prx"));

    EXPECT_TRUE(handOverFromAnotherStart(QString()));
    ASSERT_TRUE(QTest::qWaitFor([&activations] { return activations.size() == 1; }));
    // Still two, since an empty module must arrive as an activation and not as an empty path.
    EXPECT_EQ(modules.size(), 2);
}

TEST_F(SingleInstanceTest, OtherDataFoldersRunProgramsOfTheirOwn)
{
    const std::unique_ptr<SingleInstance> first = start();
    ASSERT_FALSE(first->handOver(QString()));
    ASSERT_TRUE(first->listen());
    // The runtime folder is shared, so the data folder alone must tell the two programs apart.
    SingleInstance other(dataFolder + QStringLiteral("-other"), runtime.path());
    EXPECT_FALSE(other.handOver(QStringLiteral("/exams/a.prx")));
    EXPECT_TRUE(other.listen());
}

TEST_F(SingleInstanceTest, OnceTheProgramHasEndedTheNextStartIsTheFirst)
{
    // The temporary instance dies at the end of this statement, which plays the part of the ended
    // program.
    start()->handOver(QString());
    const std::unique_ptr<SingleInstance> next = start();
    EXPECT_FALSE(next->handOver(QStringLiteral("/exams/a.prx")));
    EXPECT_TRUE(next->listen());
}

TEST_F(SingleInstanceTest, SocketFileLeftByAKilledProgramIsReplaced)
{
    const std::unique_ptr<SingleInstance> first = start();
    ASSERT_FALSE(first->handOver(QString()));
    const QStringList locks = QDir(runtime.path()).entryList({QStringLiteral("*.lock")});
    ASSERT_EQ(locks.size(), 1);
    QString socketPath = runtime.filePath(locks.at(0));
    // Dropping the five characters of ".lock" leaves the socket's path: x.lock gives x.
    socketPath.chop(5);
    QFile leftOver(socketPath);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    ASSERT_TRUE(first->listen());
    EXPECT_TRUE(handOverFromAnotherStart(QString()));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderEveryStartRunsAlone)
{
    SingleInstance first(dataFolder, QString());
    SingleInstance second(dataFolder, QString());
    EXPECT_FALSE(first.handOver(QString()));
    EXPECT_FALSE(first.listen());
    EXPECT_FALSE(second.handOver(QStringLiteral("/exams/a.prx")));
}

} // namespace
