// Pooled objects: made one after another they lie side by side (rising, or falling where freed
// blocks are used again), aligned as their type asks, and the blocks of freed ones are reused.
#include "platform/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace {

struct alignas(16) Wide final : engine::BlockPool<Wide> {
    char bytes[200] = {};
};

std::uintptr_t At(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(BlockPoolTest, ObjectsMadeOneAfterAnotherLieSideBySide) {
    std::vector<std::unique_ptr<Wide>> made;
    for (int i = 0; i < 8; ++i) made.push_back(std::make_unique<Wide>());
    int adjacent = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(At(made[i].get()) % alignof(Wide), 0u);
        if (i == 0) continue;
        const std::uintptr_t a = At(made[i].get()), b = At(made[i - 1].get());
        if ((a > b ? a - b : b - a) == sizeof(Wide)) ++adjacent;
    }
    // At most one step may cross into a new chunk.
    EXPECT_GE(adjacent, static_cast<int>(made.size()) - 2);
}

TEST(BlockPoolTest, FreedBlocksAreUsedAgain) {
    std::set<std::uintptr_t> first;
    std::vector<std::unique_ptr<Wide>> made;
    for (int i = 0; i < 100; ++i) made.push_back(std::make_unique<Wide>());
    for (const auto& w : made) first.insert(At(w.get()));
    made.clear();
    for (int i = 0; i < 100; ++i) made.push_back(std::make_unique<Wide>());
    for (const auto& w : made) EXPECT_EQ(first.count(At(w.get())), 1u) << "a new block was taken";
}

#if defined(__SANITIZE_ADDRESS__)
// A freed block is poisoned, so AddressSanitizer still reports a use after free of a pooled object.
TEST(BlockPoolDeathTest, AUseAfterFreeIsStillCaught) {
    auto* w = new Wide;
    delete w;
    volatile char* freed = w->bytes;
    EXPECT_DEATH((void)freed[3], "use-after-poison");
}
#endif

}  // namespace
