// The math helpers the behaviours lean on: stepping, blending, angles and rotations.
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Saturating.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

TEST(MathTest, MoveTowardsStepsByAtMostTheDeltaAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // Only 1 is left to go, less than the step of 3, so the result lands on the target itself. The
    // step is a magnitude: the next case moves down by 3 because its target lies below.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The distance is 5, so a step of 2.5 covers half of each component. A step of 6 exceeds the
    // distance and gives the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), Vector3(1.5f, 2.0f, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 6.0f), Vector3(3, 4, 0));
}

TEST(MathTest, LerpClampsItsBlendButLerpUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    // Unclamped, the blend runs past the end: 2 + (4 - 2) * 1.5 = 5. The clamped form above treats
    // 1.5 as 1 and stops at 4.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
}

TEST(MathTest, AnglesBlendTheShortWayRound) {
    // The plain difference is -340; adding a full turn gives the short way, 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.25f), 355.0f);
    // The result is not wrapped back into one turn: 350 + 0.75 * 20 = 365, not 5.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.75f), 365.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // Unlike std::fmod, which would keep the sign and give -30, the result lies in the range from
    // 0 up to the length.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30.0f, 360.0f), 330.0f);
}

// The squared limit means a distance of 1e-5. EXPECT_EQ on vectors uses this same operator, so the
// vector checks in the other tests carry that tolerance too.
TEST(MathTest, VectorsCompareEqualWithinASquaredDistanceOf1e10) {
    const Vector3 origin;
    EXPECT_TRUE(origin == Vector3(0, 0, 9e-6f));     // 8.1e-11 squared
    EXPECT_FALSE(origin == Vector3(0, 0, 1.1e-5f));  // 1.21e-10 squared
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3));
}

TEST(MathTest, SlerpAndNlerpMeetHalfwayAlongTheShortArc) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Quaternion::Lerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    // Only Slerp is tried away from the middle, since it turns at an even rate. A normalized
    // straight blend agrees at one half by symmetry, but at one quarter it would reach about 21.6
    // degrees, not 22.5.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    // -b is the same rotation; the blend must not take the long way through 225 degrees.
    const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(Quaternion::Slerp(a, minusB, 0.5f) == Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Quaternion::Lerp(a, minusB, 0.5f) == Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Quaternion::Slerp(a, b, 3.0f) == b) << "the blend is clamped";
}

TEST(MathTest, EulerAnglesAreDegreesReadBackWithin0To360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Negative angles come back with a full turn added, so -89 reads as 271 and -20 as 340, while
    // 450 loses a turn and reads as 90. Each pitch stays short of straight up or down, where roll
    // and yaw can no longer be told apart.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},
                          {{-90 + 1, 0, 0}, {271, 0, 0}},
                          {{10, -20, 30}, {10, 340, 30}},
                          {{0, 450, 0}, {0, 90, 0}},
                          {{45, 120, 200}, {45, 120, 200}}};
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(e[i], c.out[i], 2e-3f)
                << "axis " << i << " of (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
            // The tolerance above would accept -0.001 where 0 is expected; these bounds do not,
            // and they rule out 360 itself.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

// Steering reads the yaw alone every frame; it must be the very float eulerAngles gives, also
// looking straight up or down (where the roll folds into the yaw) and across the wrap at 360.
TEST(MathTest, YawIsEulerAnglesYToTheLastBit) {
    // Hand-picked edge cases come first: poles, a near pole, half turns, a yaw just below zero
    // that wraps to just under 360, and the identity with its signs flipped.
    std::vector<Quaternion> rotations = {Quaternion::identity(),        Quaternion::Euler(90, 30, 0),
                                         Quaternion::Euler(-90, 200, 10), Quaternion::Euler(89.999f, 45, 0),
                                         Quaternion::Euler(0, 180, 0),    Quaternion::Euler(0, -0.0001f, 0),
                                         {0, 1, 0, 0},                    {0.5f, 0.5f, 0.5f, 0.5f},
                                         {0.7071068f, 0, 0, 0.7071068f},  {0, 0, 0, -1}};
    std::uint32_t seed = 12345;
    // The seed is fixed, so each run draws the same sequence, and its unsigned arithmetic wraps by
    // definition. Dropping 8 bits leaves 24, which a float holds exactly; scaling then gives
    // values from -1 up to but not including 1.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    for (int i = 0; i < 20000; ++i) {
        rotations.push_back(Quaternion{next(), next(), next(), next()}.normalized());
        rotations.push_back(Quaternion::Euler(next() * 90.0f, next() * 360.0f, next() * 5.0f));
    }
    for (const Quaternion& q : rotations) {
        const float expected = q.eulerAngles().y;
        const float yaw = q.yaw();
        // Comparing bytes is stricter than ==, which would take 0 and -0 as equal. ASSERT stops at
        // the first mismatch, so one error cannot print thousands of lines.
        ASSERT_EQ(std::memcmp(&yaw, &expected, sizeof yaw), 0)
            << yaw << " against " << expected << " for (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    }
}

TEST(MathTest, EulerTurnsAboutZThenXThenY) {
    // Yaw 90 turns forward to the right; pitch 90 turns forward down (left-handed, y up).
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    const Quaternion q = Quaternion::Euler(30, 60, 90);
    // In a product the rightmost rotation acts on the vector first, so this reads as Z, then X,
    // then Y.
    const Quaternion zxy =
        Quaternion::Euler(0, 60, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 90);
    EXPECT_TRUE(q == zxy);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUpClosestToTheGivenUp) {
    // This direction is level and so at right angles to up, which can therefore be kept exactly.
    const Quaternion q = Quaternion::LookRotation({1, 0, 1}, Vector3::up());
    EXPECT_EQ(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
    EXPECT_EQ(q * Vector3::up(), Vector3::up());
    const Quaternion side = Quaternion::LookRotation(Vector3::right(), Vector3::forward());
    EXPECT_EQ(side * Vector3::up(), Vector3::forward());
    // A zero direction points nowhere, and the answer must then be no rotation.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
}

}  // namespace

TEST(SaturatingTest, SumsStopAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int a, b, sum, difference;
    };
    // The rows with kMin on the right matter most. 0 - kMin is one more than kMax and must stop at
    // kMax, while -1 - kMin is exactly kMax and needs no limit. Negating kMin first and then
    // adding would overflow.
    const Case cases[] = {
        {150, -200, -50, 350},          {0, 0, 0, 0},
        {kMax - 100, 200, kMax, kMax - 300}, {kMax, kMax, kMax, 0},
        {kMin + 100, -200, kMin, kMin + 300}, {kMin, kMin, kMin, 0},
        {kMax, kMin, -1, kMax},         {kMin, kMax, -1, kMin},
        {-1, kMin, kMin, kMax},         {0, kMin, kMin, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(engine::SaturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}
