#include "core/FileBytes.h"
#include "core/ModuleLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool SameViews(const ModuleViews& a, const ModuleViews& b)
{
    if (a.result.outcome != b.result.outcome || a.result.failure != b.result.failure ||
        a.result.description != b.result.description || a.examName != b.examName ||
        a.questions.size() != b.questions.size() || a.answers.size() != b.answers.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.questions.size(); ++i) {
        const QuestionFields& p = a.questions[i];
        const QuestionFields& q = b.questions[i];
        if (p.text != q.text || p.mode != q.mode || p.exhibit != q.exhibit ||
            p.explanation != q.explanation || p.author != q.author || p.comment != q.comment) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.answers.size(); ++i) {
        if (a.answers[i].text != b.answers[i].text ||
            a.answers[i].question != b.answers[i].question ||
            a.answers[i].correct != b.answers[i].correct) {
            return false;
        }
    }
    return true;
}

// The bytes as a regular file in memory, read back as the program reads a module: in steps of
// a few bytes here, so that every line end, tag and fault falls across them somewhere.
ModuleViews ReadInSteps(std::string_view bytes, std::string& arrived)
{
    static const int file = ::memfd_create("module", MFD_CLOEXEC);
    if (file < 0 || ::ftruncate(file, 0) != 0 ||
        ::pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    FileReader reader("/proc/self/fd/" + std::to_string(file), MaxModuleBytes,
                      1 + bytes.size() % 13);
    ModuleViews views = ReadModuleViews(reader);
    if (!reader.result().ok()) {
        std::abort();
    }
    arrived = reader.TakeBytes();
    return views;
}

} // namespace

// The loader on raw file bytes, with a fixed seed so that a crash replays; and the same bytes
// read from a file in small steps must give the very records that reading them at once gives.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ExamState state;
    LoadModuleBytes(bytes, state, 1);

    std::string whole(bytes);
    const ModuleViews atOnce = ReadModuleViews(whole);
    std::string arrived;
    const ModuleViews inSteps = ReadInSteps(bytes, arrived);
    if (!SameViews(atOnce, inSteps)) {
        std::abort();
    }
    return 0;
}
