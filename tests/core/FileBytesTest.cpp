#include "core/FileBytes.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class FileBytesTest : public ::testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

    TempFolder folder_;
};

} // namespace

// Nothing here may wait or read: a FIFO without a writer would hang an open, and /dev/zero or
// a huge file would fill the memory. A hang shows as the test's time-out.
TEST_F(FileBytesTest, RefusesWhatIsNoRegularFileOrTooLargeBeforeReading)
{
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    PathOf("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Sparse: its size is over the bound, yet it takes no room on the disk.
    std::ofstream(PathOf("huge"));
    std::filesystem::resize_file(PathOf("huge"), 1'000'001);
    std::ofstream(PathOf("limit"), std::ios::binary) << std::string(1'000'000, 'x');

    const struct
    {
        std::string path;
        FileFault fault;
        std::string reason;
    } cases[] = {
        {PathOf("fifo"), FileFault::NotRegular, "it is a named pipe (FIFO), not a regular file"},
        {PathOf("socket"), FileFault::NotRegular, "it is a socket, not a regular file"},
        {"/dev/zero", FileFault::NotRegular, "it is a device, not a regular file"},
        {folder_.path().string(), FileFault::NotRegular, "it is a folder, not a regular file"},
        {PathOf("huge"), FileFault::TooLarge, "it is larger than 1000000 bytes"},
        {PathOf("missing"), FileFault::CannotOpen, "No such file or directory"},
        {PathOf("limit"), FileFault::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FileBytes file = ReadFileBytes(c.path, 1'000'000);
        EXPECT_EQ(file.result.fault, c.fault);
        EXPECT_EQ(file.result.reason, c.reason);
        EXPECT_EQ(file.bytes.size(), c.fault == FileFault::None ? 1'000'000u : 0u);
    }
    ::close(listener);
}

TEST_F(FileBytesTest, AStreamIsReadUpToTheBound)
{
    // Both sides of the bound and of the read step of 64 KiB.
    for (const size_t size : {size_t{0}, size_t{65536}, size_t{65537}, size_t{200000}}) {
        SCOPED_TRACE(size);
        std::istringstream within(std::string(size, 'x'));
        const FileBytes read = ReadStreamBytes(within, 200000);
        EXPECT_EQ(read.result.fault, FileFault::None);
        EXPECT_EQ(read.bytes, std::string(size, 'x'));
    }
    std::istringstream over(std::string(200001, 'x'));
    const FileBytes refused = ReadStreamBytes(over, 200000);
    EXPECT_EQ(refused.result.fault, FileFault::TooLarge);
    EXPECT_EQ(refused.result.reason, "it is larger than 200000 bytes");
    EXPECT_TRUE(refused.bytes.empty());
}
