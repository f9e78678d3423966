#pragma once

#include <cstddef>
#include <string>

// The generated modules the benchmarks load, written once per run into a temporary folder.
class ModuleFiles
{
public:
    struct Size
    {
        const char* name; // "1k", "10k", "100k", "largest"
        int questions;
        int answerLines;
    };

    static const Size Sizes[4];
    // Half the largest module's questions and answer lines: its last doubling.
    static const Size HalfOfLargest;

    // The path of the module file of `size`, written on first use.
    static const std::string& Path(const Size& size);

    // A hostile file of `bytes` bytes: a module header and then nothing but CRs, each an empty
    // line, far more than the limits allow. Written on first use.
    static const std::string& CrFloodPath(std::size_t bytes);
};
