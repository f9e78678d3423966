/*
 * Checks that ModuleHash gives the SHA-256 of a file as lower-case hex, against published digests
 * and Qt's own implementation, and an empty string when the file cannot be read.
 */
#include "core/ModuleHash.h"

#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary and closes at the end of the statement, so the bytes are on file
    // before the hash is taken.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ModuleHash, GivesTheKnownDigests)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        std::string bytes;
        const char* hash;
    } cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder.PathOf(c.name), c.bytes);
        EXPECT_EQ(ModuleHash(folder.PathOf(c.name)), c.hash);
    }
}

// Several read chunks and a partial last one, every byte value among them.
TEST(ModuleHash, AgreesWithQtOnAFileOfSeveralChunks)
{
    TempFolder folder;
    std::string bytes(3'000'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // i * 131 alone would repeat every 256 bytes. With i / 7 the pattern repeats every 896,
        // which divides no power of two, so neighbouring blocks of such a size differ and a
        // skipped or repeated one shows.
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    }
    WriteFile(folder.PathOf("module.prx"), bytes);
    const QByteArray qt =
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256);
    EXPECT_EQ(ModuleHash(folder.PathOf("module.prx")), qt.toHex().toStdString());
}

// A FIFO without a writer would block an ordinary open: a hang shows as the test's time-out.
TEST(ModuleHash, IsEmptyForWhatCannotBeRead)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.PathOf("fifo").c_str(), 0600), 0);
    for (const std::string& path :
         {folder.PathOf("missing"), folder.path().string(), folder.PathOf("fifo")}) {
        SCOPED_TRACE(path);
        // Distinct from an empty file, which has a digest of its own.
        EXPECT_EQ(ModuleHash(path), "");
    }
}
