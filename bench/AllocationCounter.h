// Counts heap allocations of the whole benchmark process, every thread and library included.
#pragma once

#include <cstdint>

namespace bench {

// Allocation calls since the process started: malloc, calloc, realloc, memalign, aligned_alloc,
// posix_memalign and every form of operator new (which go through them).
uint64_t AllocationCount();

} // namespace bench
