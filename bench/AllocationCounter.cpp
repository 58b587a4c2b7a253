// Counts every heap allocation of the benchmark process: the C allocator (malloc, calloc, realloc,
// the aligned forms) is replaced by wrappers around glibc's own entry points, and operator new in all
// its forms goes through them, so allocations made by SDL, Mesa, stb_truetype or the C++ library count as
// much as the game's own. An allocation whose caller lies in the window system's or the GL driver's
// code (Xlib, XCB, Mesa) is counted apart as well, so that a figure can say what is left outside them.
#include "bench/AllocationCounter.h"

#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// These are glibc's own allocator functions. The wrappers below must call them rather than malloc
// or memalign, which would lead back into the wrappers and recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
// Both counters are constant-initialised, so an allocation made by another file's static
// constructor is already counted correctly. They only ever grow: a free takes nothing off.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gSystemAllocations{0};

// Where the window system's and GL driver's code is mapped: executable segments of the libraries
// below, noted by NoteSystemLibraries (outside any allocation).
struct Range {
    // Half-open: begin belongs to the segment, end is the first address past it.
    uintptr_t begin = 0, end = 0;
};
// Segments past this limit are not noted; calls from them then count in the total alone.
constexpr int kMaxRanges = 64;
Range gRanges[kMaxRanges];
// Publishes gRanges: NoteSystemLibraries fills the entries first and stores the count with
// release, so a reader that acquires the count sees those entries complete.
std::atomic<int> gRangeCount{0};

// Runs inside malloc itself, so it must not allocate; a plain scan of a fixed array keeps to that.
bool InSystemLibrary(const void* caller) {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    const int n = gRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        if (at >= gRanges[i].begin && at < gRanges[i].end) {
            return true;
        }
    }
    return false;
}

// Without a caller only the total rises, which is how the aligned forms of operator new count
// themselves.
void Count(const void* caller = nullptr) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (caller != nullptr && InSystemLibrary(caller)) {
        gSystemAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

// Called by dl_iterate_phdr once per loaded object; `data` is the running number of ranges. Names
// match by prefix, so "libxcb" also takes in libxcb-shm.so.0, while the dot in "libX11." leaves
// out libX11-xcb.so.1.
int NoteLibrary(dl_phdr_info* info, size_t, void* data) {
    static const char* const kSystem[] = {"libX11.",    "libxcb",  "libXext.",      "swrast_dri",
                                          "libGLX",     "libGL.",  "libGLdispatch", "libglapi",
                                          "libgallium", "libLLVM", "libEGL"};
    const char* name = info->dlpi_name != nullptr ? std::strrchr(info->dlpi_name, '/') : nullptr;
    name = name != nullptr ? name + 1 : info->dlpi_name;
    bool system = false;
    for (const char* lib : kSystem) {
        system = system || (name != nullptr && std::strncmp(name, lib, std::strlen(lib)) == 0);
    }
    int& n = *static_cast<int*>(data);
    for (int i = 0; system && i < info->dlpi_phnum && n < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Return addresses point into code, so data segments are of no use here.
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) != 0) {
            // p_vaddr is relative to the load address: a library at 0x7f0000000000 with a segment
            // at 0x26000 begins at 0x7f0000026000.
            gRanges[n].begin = info->dlpi_addr + ph.p_vaddr;
            gRanges[n].end = gRanges[n].begin + ph.p_memsz;
            ++n;
        }
    }
    // Any other value would end the walk before the remaining libraries are seen.
    return 0;
}

// Counted by the malloc wrapper, so it must not call Count as well. A size of 0 becomes 1, since
// new has to return a real pointer and null is taken as failure.
void* NewOrThrow(std::size_t size) {
    void* p = malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment) {
    void* p = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // __libc_memalign goes past the wrappers, so the count is made here, and only once the
    // allocation has succeeded.
    Count();
    return p;
}
} // namespace

namespace bench {
uint64_t AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}
uint64_t SystemAllocationCount() {
    return gSystemAllocations.load(std::memory_order_relaxed);
}
void NoteSystemLibraries() {
    int n = 0;
    // Lookups that begin during the walk find no ranges rather than half-written ones. Starting
    // from zero also lets a second call replace the earlier ranges instead of adding to them.
    gRangeCount.store(0, std::memory_order_release);
    dl_iterate_phdr(NoteLibrary, &n);
    gRangeCount.store(n, std::memory_order_release);
}
} // namespace bench

extern "C" {
void* malloc(size_t size) noexcept {
    // The return address has to be taken in the wrapper itself; inside Count it would name the
    // wrapper, not the code that asked for memory.
    Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
// Counts one per call, even when the block grows in place or the call fails.
void* realloc(void* p, size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    // Clearing the lowest set bit leaves zero only for a power of two: 32 & 31 is 0 and passes, 24
    // & 23 is 16 and is refused. A refused call is not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    Count(__builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    // On failure `out` is left untouched and the error is the return value, as POSIX has it.
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
}

void* operator new(std::size_t size) {
    return NewOrThrow(size);
}
void* operator new[](std::size_t size) {
    return NewOrThrow(size);
}
// Failure comes back as null here, so malloc's result is passed on unchecked.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AlignedNewOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    // Counted before the attempt, so a failed one counts too, unlike in AlignedNewOrThrow.
    Count();
    return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    Count();
    return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
// glibc's free takes memalign blocks as well, so the alignment is not needed to release them.
void operator delete(void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    free(p);
}
