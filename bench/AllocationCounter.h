#pragma once

#include <cstddef>

// Counts the bytes held through operator new, so a benchmark can report the peak memory of one
// step. The counting replaces the global operator new and delete of the benchmark program.
class AllocationCounter
{
public:
    // Bytes held now.
    static std::size_t Current();
    // The most bytes held at once since the last ResetPeak.
    static std::size_t Peak();
    static void ResetPeak();
};
