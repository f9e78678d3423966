/*
 * Replaces the unaligned global operator new and delete with versions that go through Allocate and
 * Release. These use malloc and free and, while counting is on, also keep a running total of bytes
 * and its highest value. Start zeroes both figures before it switches counting on; Stop switches
 * it off and reads the highest.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<bool> counting{false};
// Signed: blocks allocated before Start may be freed while counting.
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

void* Allocate(std::size_t size)
{
    // malloc(0) may return null, which the check below would take for exhausted memory.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (counting.load(std::memory_order_relaxed)) {
        // The block's usable size, which can exceed the request; Release asks the same function,
        // so both sides match.
        const auto bytes = static_cast<std::int64_t>(malloc_usable_size(p));
        const std::int64_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        std::int64_t top = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads top, so the loop ends once a total at least this high stands.
        while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Release(void* p) noexcept
{
    if (p != nullptr && counting.load(std::memory_order_relaxed)) {
        held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
    std::free(p);
}

} // namespace

void AllocationCounter::Start()
{
    held.store(0, std::memory_order_relaxed);
    peak.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}

std::size_t AllocationCounter::Stop()
{
    counting.store(false, std::memory_order_relaxed);
    return static_cast<std::size_t>(peak.load(std::memory_order_relaxed));
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
