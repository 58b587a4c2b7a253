// Small-block storage for what a scene makes by the thousand: objects, components, their lists.
//
// Contract. Allocate(bytes) hands out a block of at least `bytes`, aligned for any scalar type;
// Deallocate takes it back with the same size. Blocks up to kMaxBlock bytes come from free lists
// kept per size (a multiple of 16) and per thread, refilled a chunk at a time; a freed block goes on
// the list of the thread that frees it and serves the next allocation of its size there. Chunks are
// never given back to the system: a stage of thousands of tiles, once built, leaves the blocks for
// the next one (loading it again, or its successor, takes no heap calls at all). Larger requests go
// to operator new. Under AddressSanitizer every block is its own operator new, so that the sanitizer
// still sees each object's lifetime.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_PASSTHROUGH 1
#endif
#endif

namespace engine::pool {

inline constexpr std::size_t kMaxBlock = 1024;
// False under AddressSanitizer, where every block is its own operator new.
#ifdef ENGINE_POOL_PASSTHROUGH
inline constexpr bool kReusesBlocks = false;
#else
inline constexpr bool kReusesBlocks = true;
#endif

void* Allocate(std::size_t bytes);
void Deallocate(void* block, std::size_t bytes) noexcept;

// A standard allocator over the blocks above (for allocate_shared, vectors and node containers).
template <class T> class Allocator {
public:
    using value_type = T;
    // The bytes of n elements (T may itself be a pointer: a list of them).
    static constexpr std::size_t Bytes(std::size_t n) {
        return n * sizeof(T); // NOLINT(bugprone-sizeof-expression)
    }
    Allocator() noexcept = default;
    template <class U> Allocator(const Allocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) {
        if constexpr (alignof(T) > alignof(std::max_align_t)) {
            return std::allocator<T>{}.allocate(n);
        } else {
            return static_cast<T*>(Allocate(Bytes(n)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > alignof(std::max_align_t)) {
            std::allocator<T>{}.deallocate(p, n);
        } else {
            Deallocate(p, Bytes(n));
        }
    }
    template <class U> bool operator==(const Allocator<U>& /*other*/) const noexcept { return true; }
};

template <class T> using Vector = std::vector<T, Allocator<T>>;

// std::make_shared with the object and its count in one pooled block.
template <class T, class... Args> std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Allocator<T>{}, std::forward<Args>(args)...);
}

} // namespace engine::pool
