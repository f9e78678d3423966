// One process of BM_FreshLoad: opens the module named on the command line as the program opens
// one, `Opens` times, and prints the CPU milliseconds of each open, one a line. The first open is
// the one a user meets: nothing of this process's heap has been used before it, so nothing is
// done here before the opens but reading the command line.

#include "core/LargePages.h"
#include "core/ModuleLoader.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int Opens = 5;

double CpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    SetUpHeap(); // as the program does
    if (argc != 2) {
        std::fprintf(stderr, "usage: proctora_fresh_load MODULE\n");
        return 2;
    }
    const std::string path = argv[1];
    ExamState state;
    double milliseconds[Opens];
    for (int open = 0; open < Opens; ++open) {
        const double start = CpuMilliseconds();
        ReleaseModule(state);
        const LoadResult result = LoadModuleFile(path, state, static_cast<std::uint64_t>(open));
        milliseconds[open] = CpuMilliseconds() - start;
        if (result.outcome != LoadOutcome::Loaded) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), result.description.c_str());
            return 1;
        }
    }
    for (int open = 0; open < Opens; ++open) {
        std::printf("%.3f\n", milliseconds[open]);
    }
    return 0;
}
