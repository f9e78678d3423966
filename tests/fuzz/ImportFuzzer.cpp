#include "core/ModuleReader.h"
#include "tools/import/BankFormat.h"
#include "tools/import/ModuleBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A bank in one of the three formats, the first byte picks which: whatever it holds, reading it
// ends, and a module made of it loads with as many questions as the build says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr BankFormat Formats[] = {BankFormat::Aiken, BankFormat::Gift, BankFormat::MoodleXml};
    const std::string_view bank(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ModuleBuild build = BuildModule(ReadBank(Formats[data[0] % 3], bank), "Fuzz");
    if (build.imported > 0) {
        const ModuleRead read = ReadModule(build.module);
        if (read.result.outcome != LoadOutcome::Loaded ||
            static_cast<int>(read.contents.questions.size()) != build.imported) {
            std::abort();
        }
    }
    return 0;
}
