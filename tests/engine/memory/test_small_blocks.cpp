// Recycled blocks: every live block keeps its own bytes whatever is freed and taken around it,
// and a freed block serves the next request of its size.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory/SmallBlocks.h"

using namespace engine::memory;

namespace {
struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
};

void Fill(Block& b) {
    std::memset(b.p, b.fill, b.size);
}

bool Intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.fill) return false;
    return true;
}
}  // namespace

TEST(SmallBlocks, LiveBlocksNeverOverlapWhileOthersAreFreedAndTaken) {
    // Sizes on both sides of each class edge, the largest class and beyond it.
    const std::size_t sizes[] = {1, 15, 16, 17, 31, 32, 33, 100, 200, 600, 2047, 2048, 2049, 5000};
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 4; ++round)
        for (std::size_t size : sizes) {
            Block b{static_cast<unsigned char*>(AllocateSmall(size)), size, fill++};
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % 16, 0u) << "size " << size;
            Fill(b);
            live.push_back(b);
        }
    // Every other block goes back; new ones of mixed sizes take their places.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 2 == 0) {
            FreeSmall(live[i].p, live[i].size);
        } else {
            kept.push_back(live[i]);
        }
    }
    for (std::size_t i = 0; i < live.size() / 2; ++i) {
        const std::size_t size = sizes[(i * 5) % std::size(sizes)];
        Block b{static_cast<unsigned char*>(AllocateSmall(size)), size, fill++};
        Fill(b);
        kept.push_back(b);
    }
    for (const Block& b : kept)
        EXPECT_TRUE(Intact(b)) << "a block of " << b.size << " bytes was written over";
    for (const Block& b : kept) FreeSmall(b.p, b.size);
}

TEST(SmallBlocks, AFreedBlockServesTheNextRequestOfItsClass) {
    if (!Recycles()) GTEST_SKIP() << "this build allocates plainly";
    void* a = AllocateSmall(40);
    FreeSmall(a, 40);
    EXPECT_EQ(AllocateSmall(48), a) << "40 and 48 bytes share a class";
    void* b = AllocateSmall(40);
    EXPECT_NE(b, a);
    FreeSmall(a, 48);
    FreeSmall(b, 40);
}
