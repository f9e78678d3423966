#include "core/ModuleLoader.h"
#include "tools/PrxTool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// The program's and the module tool's ways into files, on a real file whose name and bytes are
// the input's: the first byte picks the command and the name's ending, the second the length of
// the name (any bytes but "/" and NUL, so names that are no UTF-8 too), the rest is the file.
// The program's open must load what loading the same bytes from memory loads, and decode then
// encode must give the module file back.

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "file-path-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        return name + "/";
    }();
    return folder;
}

void ClearFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

struct ToolRun
{
    int code = -1;
    std::string out;
};

ToolRun Tool(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int code = RunPrxTool(args, in, out, err);
    return {code, out.str()};
}

std::string ReadBack(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return bytes;
    }
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void OpenAsTheProgramDoes(const std::string& path, std::string_view bytes)
{
    ExamState fromFile;
    ModuleFile module = OpenModuleFile(path);
    const LoadResult opened = module.result.outcome == LoadOutcome::Loaded
                                  ? LoadModuleFile(module, fromFile, 5)
                                  : module.result;
    ExamState fromMemory;
    const LoadResult inMemory = LoadModuleBytes(bytes, fromMemory, 5);
    if (opened.outcome != inMemory.outcome ||
        (opened.outcome == LoadOutcome::Loaded &&
         (fromFile.QuestionCount != fromMemory.QuestionCount ||
          fromFile.AnswerLineCount != fromMemory.AnswerLineCount ||
          fromFile.ExamName != fromMemory.ExamName))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    constexpr const char* Endings[] = {".prx", ".txt", ".gift", ".xml", ""};
    const std::size_t nameLength = std::min<std::size_t>(data[1] % 32, size - 2);
    std::string name(reinterpret_cast<const char*>(data) + 2, nameLength);
    for (char& c : name) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    name = "m" + name + Endings[data[0] / 8 % std::size(Endings)];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2 + nameLength,
                                 size - 2 - nameLength);

    ClearFolder();
    const std::string path = Folder() + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return 0; // a name the file system refuses, too long with its folder
    }
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    ::close(fd);

    const std::string out = Folder() + "out.prx";
    switch (data[0] % 6) {
    case 0:
        OpenAsTheProgramDoes(path, bytes);
        break;
    case 1:
        Tool({"check", path});
        break;
    case 2:
        Tool({"dump", "--seed", "3", path});
        break;
    case 3: {
        const ToolRun plain = Tool({"decode", path});
        if (plain.code == PrxToolDone) {
            std::ostringstream ignored;
            std::istringstream in(plain.out);
            std::ostringstream err;
            if (RunPrxTool({"encode", "-", out}, in, ignored, err) == PrxToolDone &&
                ReadBack(out) != bytes) {
                std::abort();
            }
        }
        break;
    }
    case 4:
        Tool({"import", path, out});
        break;
    default:
        Tool({"encode", path, out});
        break;
    }
    return 0;
}
