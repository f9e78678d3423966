#include "core/LargePages.h"

#include <cstdint>
#include <cstdlib>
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

namespace {

// What the largest module's tables take, with room to spare; below the mmap threshold, so that
// glibc takes it from the heap.
constexpr std::size_t HeapRoom = std::size_t{30} << 20;
constexpr int DefaultTopPad = 128 << 10; // glibc's own

// The heap grown by twice HeapRoom at once (a block and as much padding), the new room advised
// for large pages and handed back to the heap, which keeps it. Nothing is touched, so nothing
// becomes resident before it is used.
void AdviseHeapRoom()
{
    const auto* before = static_cast<const char*>(::sbrk(0));
    ::mallopt(M_TOP_PAD, static_cast<int>(HeapRoom));
    void* block = std::malloc(HeapRoom);
    const auto* after = static_cast<const char*>(::sbrk(0));
    const auto* start = static_cast<const char*>(block);
    // Only a block the program break moved over is the heap's: an allocator that does not grow
    // the break (a sanitizer's, or glibc falling back to mmap) is left alone.
    if (block != nullptr && after > before && start < after &&
        static_cast<std::size_t>(after - start) <= 2 * HeapRoom + (std::size_t{2} << 20)) {
        AdviseLargePages(start, static_cast<std::size_t>(after - start));
    }
    std::free(block);
    ::mallopt(M_TOP_PAD, DefaultTopPad);
}

} // namespace

bool SetUpHeap()
{
    // glibc's heap: blocks up to its largest mmap threshold come from the heap, whose free top
    // is not handed back below the trim threshold.
    const bool keeps =
        ::mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1 && ::mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
    if (keeps) {
        AdviseHeapRoom();
    }
    return keeps;
}
