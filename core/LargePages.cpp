#include "core/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseLargePages(const void* data, std::size_t size)
{
    constexpr auto LargePage = std::uintptr_t{2} << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = (first + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t end = (first + size) & ~(LargePage - 1);
    if (start < end) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}
