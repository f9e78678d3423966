/*
 * Writes generated module files on demand into one temporary folder and remembers their paths, so
 * a later request for the same size name reuses the file on disk. The folder is created by
 * whichever request comes first and removed with its contents at normal program exit.
 */
#include "bench/ModuleFiles.h"

#include "core/ModuleLines.h"
#include "tools/LargestModule.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

const ModuleFiles::Size ModuleFiles::Sizes[4] = {
    {"1k", 250, 1000},
    {"10k", 2500, 10000},
    {"100k", 25000, 100000},
    {"largest", LargestModuleQuestions, LargestModuleAnswerLines},
};

// Adding 1 before halving rounds an odd count up: 32767 questions give 16384.
const ModuleFiles::Size ModuleFiles::HalfOfLargest = {"16k", (LargestModuleQuestions + 1) / 2,
                                                      LargestModuleAnswerLines / 2};

namespace {

// Removes the folder of the generated modules when the program ends.
struct Folder
{
    std::filesystem::path path;
    Folder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "proctora-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the path is taken from it only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path = pattern;
    }
    ~Folder()
    {
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

namespace {

Folder& BenchFolder()
{
    static Folder folder;
    return folder;
}

} // namespace

const std::string& ModuleFiles::CrFloodPath(std::size_t bytes)
{
    // Only the first call's size counts; later calls return the same file. The size must be at
    // least the header's length, or the unsigned subtraction wraps.
    static const std::string path = [bytes] {
        const std::string flood = (BenchFolder().path / "flood.prx").string();
        const std::string header = *EncodeLine("**");
        std::ofstream(flood, std::ios::binary)
            << header << std::string(bytes - header.size(), '\r');
        return flood;
    }();
    return path;
}

const std::string& ModuleFiles::Path(const Size& size)
{
    Folder& folder = BenchFolder();
    static std::map<std::string, std::string> paths;
    auto found = paths.find(size.name);
    if (found == paths.end()) {
        const std::string path = (folder.path / (std::string(size.name) + ".prx")).string();
        const std::string bytes = *GenerateModule(size.questions, size.answerLines);
        // The temporary stream closes at the end of this statement, before the path is recorded.
        // Map entries stay put as others are added, so returned references remain valid.
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        found = paths.emplace(size.name, path).first;
    }
    return found->second;
}
