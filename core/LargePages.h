#pragma once

#include <cstddef>
#include <vector>

// Readies fresh memory in [data, data + size) before anything there is touched: backed by
// 2 MiB pages where the system offers them, and every page mapped by one call. A large buffer
// then costs a single system call instead of a page fault per 4 KiB, which under virtualisation
// is most of a large load's time. Only advice: where it is refused nothing changes.
void PrepareLargeBuffer(const void* data, std::size_t size);

// Only the first half of that, for a buffer whose pages are mapped later, part by part: the
// large pages are asked for the whole buffer, which no part of it may be able to hold alone.
void AdviseLargePages(const void* data, std::size_t size);

// The process's heap policy, for a program's main before anything is allocated:
// - memory freed by a module stays with the process for the next one, instead of going back to
//   the system to be faulted in anew page by page;
// - the heap's room for the first large module is backed by 2 MiB pages as it is touched. Under
//   virtualisation every 4 KiB page costs a fault of the hypervisor on its first touch from the
//   program, even after PrepareLargeBuffer has mapped it, so the first open of a process would
//   pay about twice what a later one does.
// False when the allocator refused to keep freed memory.
bool SetUpHeap();

// Room for `count` elements in `list`, readied by PrepareLargeBuffer before anything is stored.
template <typename T> void ReserveLarge(std::vector<T>& list, std::size_t count)
{
    list.reserve(count);
    PrepareLargeBuffer(list.data(), list.capacity() * sizeof(T));
}
