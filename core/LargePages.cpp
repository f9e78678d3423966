#include "core/LargePages.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// [start, end) of the whole pages of `size` bytes inside [data, data + size).
struct Pages
{
    std::uintptr_t start;
    std::uintptr_t end;
};

Pages WholePages(const void* data, std::size_t size, std::uintptr_t pageSize)
{
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    return {(first + pageSize - 1) & ~(pageSize - 1), (first + size) & ~(pageSize - 1)};
}

void Advise(Pages pages, int advice)
{
    if (pages.start < pages.end) {
        ::madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, advice);
    }
}

} // namespace

void AdviseLargePages(const void* data, std::size_t size)
{
    Advise(WholePages(data, size, std::uintptr_t{2} << 20), MADV_HUGEPAGE);
}

void PrepareLargeBuffer(const void* data, std::size_t size)
{
    // Large pages first, so that mapping the pages takes them where it can.
    AdviseLargePages(data, size);
    static const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    Advise(WholePages(data, size, pageSize), MADV_POPULATE_WRITE);
}

bool KeepFreedMemory()
{
    // glibc's heap: blocks up to its largest mmap threshold come from the heap, whose free top
    // is not handed back below the trim threshold.
    return ::mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1 && ::mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
}
