// The engine-wide generator: range ends, one-value ranges and repeatable seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace {

using engine::Random;

TEST(RandomTest, AnIntegerRangeIncludesTheLowerBoundAndExcludesTheUpper) {
    Random::InitState(7);
    // 20000 draws over 300 values come to about 67 draws a value, so a value missing from the set
    // points to the range and not to chance. The fixed seed keeps the outcome the same on each
    // run.
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) seen.insert(Random::Range(900, 1200));
    EXPECT_EQ(*seen.begin(), 900);
    EXPECT_EQ(*seen.rbegin(), 1199);
    EXPECT_EQ(seen.size(), 300u);
}

TEST(RandomTest, AOneValueOrEmptyIntegerRangeGivesItsLowerBound) {
    Random::InitState(7);
    for (int i = 0; i < 100; ++i) {
        // With the upper bound excluded, (5, 6) holds just 5 and (-3, -2) just -3. (4, 4) holds no
        // value at all and falls back to its lower bound.
        EXPECT_EQ(Random::Range(5, 6), 5);
        EXPECT_EQ(Random::Range(-3, -2), -3);
        EXPECT_EQ(Random::Range(4, 4), 4);
    }
}

TEST(RandomTest, TheWidestIntegerRangeStaysInside) {
    Random::InitState(7);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in a 32-bit int, so a width
        // worked out in int would overflow.
        const int v = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

// Between two neighbouring floats every draw lands on one end or the other, so both ends
// show up when they are included.
TEST(RandomTest, ARealRangeIncludesBothEnds) {
    const float lo = 1000.0f;
    const float hi = std::nextafter(lo, 2000.0f);
    Random::InitState(7);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Random::Range(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 200; ++i) {
        const float v = Random::Range(3.0f, -1.0f);  // bounds in either order
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 3.0f);
    }
}

TEST(RandomTest, TheSameSeedRepeatsTheDraws) {
    auto draws = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            // Whole numbers below 1000 convert to float exactly, so both kinds of draw can share
            // one list, and the comparison covers their interleaved order.
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
        }
        return out;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
}

TEST(RandomTest, PointsInTheUnitShapesStayInside) {
    Random::InitState(7);
    for (int i = 0; i < 500; ++i) {
        EXPECT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        // Scaling a vector to length 1 rounds, so the surface gets a tolerance while the inside
        // checks are strict.
        EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        EXPECT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    }
}

}  // namespace
