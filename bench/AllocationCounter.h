// Counts heap allocations of the whole process, every thread and library included (linked into the
// benchmarks and into the tests, for the test that a steady drawn frame allocates nothing).
#pragma once

#include <cstdint>

namespace bench {

// Allocation calls since the process started: malloc, calloc, realloc, memalign, aligned_alloc,
// posix_memalign and every form of operator new (which go through them).
uint64_t AllocationCount();
// Of them, those made directly by the window system's or the GL driver's code (Xlib, XCB, Mesa), once
// NoteSystemLibraries has seen those libraries loaded.
uint64_t SystemAllocationCount();
// Notes where the window system's and GL driver's libraries are mapped; call after a window and its
// renderer are open (the GL driver is loaded with its renderer), outside the frames counted.
void NoteSystemLibraries();

} // namespace bench
