// Counts heap allocations made through the global operator new of the benchmark binary.
#pragma once

#include <cstdint>

namespace bench {

// Allocations since the process started through the plain and array forms of operator new.
uint64_t AllocationCount();

} // namespace bench
