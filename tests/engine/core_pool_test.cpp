// The small-block pool: blocks of every size are aligned, separate and reused; a block may be freed
// on another thread than the one that took it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Pool.h"

namespace {

namespace pool = engine::pool;

struct Block {
    unsigned char* p;
    std::size_t size;
};

TEST(Pool, BlocksOfEverySizeAreAlignedSeparateAndKeepTheirBytes) {
    // Sizes at and around the class edges, the largest pooled size and sizes passed on to operator new.
    for (std::size_t size : {1u, 15u, 16u, 17u, 40u, 100u, 513u, 1023u, 1024u, 1025u, 4096u}) {
        SCOPED_TRACE(size);
        std::vector<Block> blocks;
        for (int i = 0; i < 300; ++i) { // more than one chunk of the small sizes
            auto* p = static_cast<unsigned char*>(pool::Allocate(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, i & 0xff, size);
            blocks.push_back({p, size});
        }
        std::vector<Block> sorted = blocks;
        std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
        for (size_t i = 1; i < sorted.size(); ++i) {
            EXPECT_GE(sorted[i].p, sorted[i - 1].p + size) << "blocks overlap";
        }
        for (size_t i = 0; i < blocks.size(); ++i) {
            const auto expected = static_cast<unsigned char>(i & 0xff);
            EXPECT_TRUE(
                std::all_of(blocks[i].p, blocks[i].p + size, [&](unsigned char c) { return c == expected; }));
        }
        for (const Block& b : blocks) {
            pool::Deallocate(b.p, b.size);
        }
    }
}

TEST(Pool, AFreedBlockServesTheNextRequestOfItsSize) {
    if (!pool::kReusesBlocks) {
        GTEST_SKIP() << "every block is its own allocation under AddressSanitizer";
    }
    std::set<void*> freed;
    std::vector<void*> taken(50);
    for (void*& p : taken) {
        p = pool::Allocate(72);
    }
    for (void* p : taken) {
        pool::Deallocate(p, 72);
        freed.insert(p);
    }
    // Any size that rounds to the same 16-byte class takes the freed blocks back.
    for (int i = 0; i < 50; ++i) {
        void* p = pool::Allocate(i % 2 == 0 ? 65 : 80);
        EXPECT_EQ(freed.count(p), 1u);
        taken[static_cast<size_t>(i)] = p;
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        pool::Deallocate(taken[i], i % 2 == 0 ? 65 : 80);
    }
}

TEST(Pool, BlocksCrossThreadsAndSharedObjectsComeFromThem) {
    struct Thing {
        int value[10];
    };
    std::vector<std::shared_ptr<Thing>> made;
    std::thread maker([&made] {
        for (int i = 0; i < 200; ++i) {
            auto t = pool::MakeShared<Thing>();
            std::fill(std::begin(t->value), std::end(t->value), i);
            made.push_back(std::move(t));
        }
    });
    maker.join();
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->value[9], static_cast<int>(i));
    }
    made.clear(); // freed here, onto this thread's lists
    pool::Vector<std::shared_ptr<Thing>> again;
    for (int i = 0; i < 200; ++i) {
        again.push_back(pool::MakeShared<Thing>());
        again.back()->value[0] = i;
    }
    EXPECT_EQ(again[199]->value[0], 199);
}

} // namespace
