/*
 * Tests writing a file by way of a temporary one: what becomes of links, permission bits, refused
 * targets and an interrupted write. The tests set up paths in the fixture's folder, call
 * WriteFileAtomically or hold a PendingFile, then check the outcome. Several also count folder
 * entries, since a temporary file left behind would show as one too many. The interruption test
 * forks, because its signal has to end the process that is writing.
 */
#include "tools/AtomicFile.h"

#include "tests/tools/PrxToolFixture.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using AtomicFileTest = PrxToolFixture;

// Masks off the file type bits, so the result compares directly with an octal mode: a regular file
// of mode 0640 gives 0640.
mode_t ModeOf(const std::string& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Counts direct entries of whatever type; "." and ".." are not among them and subfolders are not
// entered.
std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST_F(AtomicFileTest, OverASymbolicLinkWritesItsTarget)
{
    std::filesystem::create_directory(PathOf("modules"));
    WriteFile("modules/real.prx", "old");
    // Relative targets are relative to the link's folder, also along a chain of links.
    std::filesystem::create_symlink("modules/real.prx", PathOf("first.prx"));
    // Writing to second.prx has to pass first.prx to reach modules/real.prx. Both links must
    // survive, so a rename onto the given path itself would fail the test.
    std::filesystem::create_symlink("first.prx", PathOf("second.prx"));
    std::filesystem::create_symlink("modules/new.prx", PathOf("dangling.prx"));

    EXPECT_TRUE(WriteFileAtomically(PathOf("second.prx"), "new").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("second.prx")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("first.prx")));
    EXPECT_EQ(ReadFile(PathOf("modules/real.prx")), "new");

    EXPECT_TRUE(WriteFileAtomically(PathOf("dangling.prx"), "made").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("dangling.prx")));
    EXPECT_EQ(ReadFile(PathOf("modules/new.prx")), "made");
    EXPECT_EQ(EntriesIn(PathOf("modules")), 2u) << "no temporary file is left behind";

    // A link to itself leads to no file, so the write has to give up with the system's own
    // message.
    std::filesystem::create_symlink("loop.prx", PathOf("loop.prx"));
    const FileResult loop = WriteFileAtomically(PathOf("loop.prx"), "x");
    EXPECT_EQ(loop.fault, FileFault::CannotOpen);
    EXPECT_EQ(loop.reason, PathOf("loop.prx") + ": Too many levels of symbolic links");
}

TEST_F(AtomicFileTest, AnExistingFileKeepsItsPermissionBits)
{
    // Each mode leaves the owner the right to write, so WriteFile can refill the file on the next
    // round.
    for (const mode_t mode : {0600, 0640, 0755}) {
        WriteFile("kept.prx", "old");
        std::filesystem::permissions(PathOf("kept.prx"), static_cast<std::filesystem::perms>(mode));
        EXPECT_TRUE(WriteFileAtomically(PathOf("kept.prx"), "new").ok());
        EXPECT_EQ(ModeOf(PathOf("kept.prx")), mode);
        EXPECT_EQ(ReadFile(PathOf("kept.prx")), "new");
    }
}

// Refused even for root, who may write any file: a file whose mode lets nobody write it.
TEST_F(AtomicFileTest, RefusesAReadOnlyFileAndWhatIsNoRegularFile)
{
    WriteFile("locked.prx", "old");
    std::filesystem::permissions(PathOf("locked.prx"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read);
    // Through this link, the error is expected to name locked.prx, the file the path leads to.
    std::filesystem::create_symlink("locked.prx", PathOf("link.prx"));
    std::filesystem::create_directory(PathOf("folder"));
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);

    const struct
    {
        std::string path;
        FileFault fault;
        std::string error;
    } cases[] = {
        {PathOf("locked.prx"), FileFault::CannotWrite,
         PathOf("locked.prx") + ": the file is read-only"},
        {PathOf("link.prx"), FileFault::CannotWrite,
         PathOf("locked.prx") + ": the file is read-only"},
        {PathOf("folder"), FileFault::NotRegular, PathOf("folder") + ": not a regular file"},
        {PathOf("pipe"), FileFault::NotRegular, PathOf("pipe") + ": not a regular file"},
    };
    for (const auto& c : cases) {
        const FileResult result = WriteFileAtomically(c.path, "new");
        EXPECT_EQ(result.fault, c.fault) << c.path;
        EXPECT_EQ(result.reason, c.error);
    }
    EXPECT_EQ(ReadFile(PathOf("locked.prx")), "old");
    EXPECT_EQ(ModeOf(PathOf("locked.prx")), 0440u);
    EXPECT_TRUE(std::filesystem::is_fifo(PathOf("pipe")));
    EXPECT_EQ(EntriesIn(folder_), 4u) << "no temporary file is left behind";
}

// A write interrupted while its temporary file exists: the file goes, and the program ends of the
// signal as it would have.
TEST_F(AtomicFileTest, AnInterruptedWriteLeavesNothingBehind)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Called in the child alone and before the temporary file exists, so the test process
            // keeps its own signal handling.
            RemoveTemporaryFilesOnSignals();
            const PendingFile pending(PathOf("out.prx"), "bytes");
            const char written = pending.result().ok() ? 'y' : 'n';
            // The byte tells the parent that the temporary file exists; the child then sleeps
            // until the signal. If a handler merely returned, _exit(0) would end the child
            // normally and the WIFSIGNALED check would fail.
            if (::write(ready[1], &written, 1) == 1) {
                ::pause();
            }
            ::_exit(0);
        }
        char written = 0;
        ASSERT_EQ(::read(ready[0], &written, 1), 1);
        EXPECT_EQ(written, 'y');
        EXPECT_EQ(EntriesIn(folder_), 1u) << "the temporary file is there";
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(EntriesIn(folder_), 0u) << signal;
        ::close(ready[0]);
        ::close(ready[1]);
    }
}

} // namespace
