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

// Memory freed by a module stays with the process for the next one, instead of going back to
// the system to be faulted in anew page by page: a second open is then as quick as the
// buffers' reuse allows. For a program's main, before anything is allocated; false when the
// allocator refused.
bool KeepFreedMemory();

// Room for `count` elements in `list`, readied by PrepareLargeBuffer before anything is stored.
template <typename T> void ReserveLarge(std::vector<T>& list, std::size_t count)
{
    list.reserve(count);
    PrepareLargeBuffer(list.data(), list.capacity() * sizeof(T));
}
