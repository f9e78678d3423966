#pragma once

#include <cstddef>

// Measures the peak memory of one step: the most bytes held through operator new at once, beyond
// what was held when counting started. The benchmark program's global operator new and delete
// count only between Start and Stop, so timed loops run at the allocator's normal speed.
class AllocationCounter
{
public:
    static void Start();
    // Stops counting and returns the peak since Start.
    static std::size_t Stop();
};
