// Per-thread free lists of small blocks, refilled from chunks that stay for the life of the process.
#include "engine/core/Pool.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace engine::pool {

#ifdef ENGINE_POOL_PASSTHROUGH

void* Allocate(std::size_t bytes) {
    return ::operator new(bytes);
}
void Deallocate(void* block, std::size_t /*bytes*/) noexcept {
    ::operator delete(block);
}

#else

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxBlock / kGrain;
// A refill carves this much into blocks of one size (at least one block).
constexpr std::size_t kChunkBytes = std::size_t{16} * 1024;

static_assert(kGrain >= alignof(std::max_align_t) && kGrain % alignof(std::max_align_t) == 0);

struct FreeBlock {
    FreeBlock* next;
};

// Trivially constructed and destroyed, so that a thread's lists need no guard or exit hook; a
// thread that ends leaves its free blocks in chunks that stay reachable below.
struct FreeLists {
    std::array<FreeBlock*, kClasses> head;
};
thread_local FreeLists tLists{};

// Every chunk ever made, so that they stay reachable (and leak checkers see them as held).
std::mutex& ChunkLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>;
    return *chunks;
}

std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kGrain;
}

// Out of line: the common path of Allocate stays a load and a store.
[[gnu::noinline]] FreeBlock* Refill(std::size_t cls) {
    const std::size_t size = (cls + 1) * kGrain;
    const std::size_t count = kChunkBytes / size > 0 ? kChunkBytes / size : 1;
    auto* chunk = static_cast<unsigned char*>(::operator new(size* count));
    {
        std::lock_guard<std::mutex> hold(ChunkLock());
        Chunks().push_back(chunk);
    }
    FreeBlock* head = nullptr;
    for (std::size_t i = count; i-- > 1;) { // block 0 is handed out, the rest listed in address order
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * size);
        block->next = head;
        head = block;
    }
    tLists.head[cls] = head;
    return reinterpret_cast<FreeBlock*>(chunk);
}

} // namespace

void* Allocate(std::size_t bytes) {
    if (bytes > kMaxBlock) {
        return ::operator new(bytes);
    }
    const std::size_t cls = ClassOf(bytes);
    FreeBlock* block = tLists.head[cls];
    if (block == nullptr) {
        return Refill(cls);
    }
    FreeBlock* next = block->next;
    tLists.head[cls] = next;
    // A stage takes thousands of blocks in a row: the next one is fetched while this one is filled.
    __builtin_prefetch(next, 1);
    return block;
}

void Deallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = ClassOf(bytes);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = tLists.head[cls];
    tLists.head[cls] = freed;
}

#endif

} // namespace engine::pool
