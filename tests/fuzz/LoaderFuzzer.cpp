#include "core/ModuleLoader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The loader on raw file bytes, with a fixed seed so that a crash replays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExamState state;
    LoadModuleBytes(std::string_view(reinterpret_cast<const char*>(data), size), state, 1);
    return 0;
}
