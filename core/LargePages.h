#pragma once

#include <cstddef>

// Asks for the whole 2 MiB pages inside [data, data + size) to be backed by large pages where
// the system offers them, before anything there is touched: a large buffer then costs a handful
// of page faults instead of one per 4 KiB. Only advice: where it is refused nothing changes.
void AdviseLargePages(const void* data, std::size_t size);
