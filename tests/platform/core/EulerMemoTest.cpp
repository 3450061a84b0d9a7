// The memo of Euler rotations: every answer is Quaternion::Euler's, bit for bit, whether the
// angles come back, change, differ only in the sign of a zero, or push each other out.
#include "platform/core/EulerMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(EulerMemoTest, EveryAnswerIsEulersBitForBitAsAnglesComeBackAndChange) {
    // A pose's fixed turns, both zeros, whole turns, and many more values than the memo keeps.
    std::vector<float> pool = {0.0f, -0.0f, 14.0f, -8.0f, -88.0f, 85.0f, 150.0f, -160.0f, 360.0f, 1e-7f};
    for (int i = 0; i < 200; ++i) pool.push_back(std::sin(static_cast<float>(i)) * 200.0f);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    engine::EulerMemo memo;
    for (int i = 0; i < 20000; ++i) {
        // Mostly a few angles over and over, as poses turn their joints; now and then any.
        const std::size_t reach = i % 7 == 0 ? pool.size() : 12;
        const float x = pool[pick(random) % reach], y = pool[pick(random) % reach], z = pool[pick(random) % reach];
        const engine::Quaternion want = engine::Quaternion::Euler(x, y, z);
        ASSERT_TRUE(SameBits(memo.Euler(x, y, z), want)) << "angles " << x << ", " << y << ", " << z;
    }
}

}  // namespace
