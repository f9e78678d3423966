#include "tools/PrxTool.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolRun
{
    int code = -1;
    std::string out;
};

ToolRun RunOn(const std::vector<std::string>& args, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunPrxTool(args, in, out, err);
    return {code, out.str()};
}

std::string WithLfLineEnds(const std::string& plain)
{
    std::string lf;
    lf.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] != '\r' || i + 1 == plain.size() || plain[i + 1] != '\n') {
            lf += plain[i];
        }
    }
    return lf;
}

// Whether decode gave the plain text back: as it was, or with the "~UUTF-8" that encode puts
// before the first line's "~N" when it has to write a UTF-8 module (so that decoding and
// encoding again is exact).
bool GivesBack(const std::string& decoded, const std::string& plain)
{
    std::string lf = WithLfLineEnds(plain);
    if (decoded == lf) {
        return true;
    }
    const std::size_t lineEnd = lf.find('\n');
    const std::size_t name = lf.find("~N");
    if (name == std::string::npos || name > lineEnd ||
        lf.substr(0, name).find("~UUTF-8") != std::string::npos) {
        return false;
    }
    lf.insert(name, "~UUTF-8");
    return decoded == lf;
}

} // namespace

// The module tool's commands in-process, reading standard input: the first byte picks the
// command, the rest is its input. Encode and decode must undo each other exactly whenever they
// succeed (decode keeping the encoding field encode added).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        const ToolRun module = RunOn({"encode", "-", "-"}, input);
        if (module.code == PrxToolDone &&
            !GivesBack(RunOn({"decode", "-"}, module.out).out, input)) {
            std::abort();
        }
        break;
    }
    case 1: {
        const ToolRun plain = RunOn({"decode", "-"}, input);
        if (plain.code == PrxToolDone && RunOn({"encode", "-", "-"}, plain.out).out != input) {
            std::abort();
        }
        break;
    }
    case 2:
        RunOn({"check", "-"}, input);
        break;
    case 3:
        RunOn({"dump", "-"}, input);
        break;
    default:
        RunOn({"dump", "--seed", "7", "-"}, input);
        break;
    }
    return 0;
}
