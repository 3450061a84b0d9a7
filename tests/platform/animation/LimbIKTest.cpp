// The limb solver on bare joints: an end that reaches what is within reach, points at what is
// not, goes part of the way by its weight; and a head that turns no further than it may.
#include "platform/animation/LimbIK.h"

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "support/SceneFixture.h"

namespace {

using engine::Transform;
using engine::Vector3;

class LimbIKTest : public SceneFixture {
  protected:
    // A shoulder at (0, 1.5, 0) with bones of 0.3 and 0.25 hanging straight down.
    LimbIKTest() {
        upper = MakeObject("Shoulder")->transform();
        upper->SetPosition(Vector3(0, 1.5f, 0));
        lower = MakeObject("Elbow")->transform();
        lower->SetParent(upper, false);
        // Set after the parenting, so it is an offset from the shoulder. Turning the shoulder then
        // carries the elbow and the hand along.
        lower->SetLocalPosition(Vector3(0, -0.3f, 0));
        end = MakeObject("Hand")->transform();
        end->SetParent(lower, false);
        end->SetLocalPosition(Vector3(0, -0.25f, 0));
    }
    engine::LimbJoints Limb() const { return {upper, lower, end}; }
    Transform *upper, *lower, *end;
};

TEST_F(LimbIKTest, TheEndReachesATargetWithinReachAndPointsAtOneBeyondIt) {
    struct Case {
        Vector3 target;
        float weight;
        Vector3 expected;
    };
    // The hand at rest: 1.5 - 0.3 - 0.25 = 0.95.
    const Vector3 start(0, 0.95f, 0);
    // The arm reaches 0.3 + 0.25 = 0.55 from the shoulder. The first target is about 0.41 away and
    // the second 0.4, so both are met exactly. Half weight ends midway on the straight line from
    // rest, at (0.15, 1.125, 0.1). The last target, 3 away, leaves the hand at 0.55 along z.
    const Case cases[] = {
        {{0.3f, 1.3f, 0.2f}, 1.0f, {0.3f, 1.3f, 0.2f}},
        {{0.0f, 1.5f, 0.4f}, 1.0f, {0.0f, 1.5f, 0.4f}},
        {{0.3f, 1.3f, 0.2f}, 0.5f, Vector3::Lerp(start, {0.3f, 1.3f, 0.2f}, 0.5f)},
        {{0.0f, 1.5f, 3.0f}, 1.0f, {0.0f, 1.5f, 0.55f}},  // out of reach: the arm points at it
    };
    for (const Case& c : cases) {
        // Each case must start from the hanging pose, because the previous solve left these joints
        // turned and the half-weight result is measured from rest.
        upper->SetLocalRotation(engine::Quaternion::identity());
        lower->SetLocalRotation(engine::Quaternion::identity());
        engine::SolveLimb(Limb(), c.target, c.weight, Vector3(0, 0, -1));
        EXPECT_NEAR((end->position() - c.expected).magnitude(), 0.0f, 0.01f)
            << c.target.x << " " << c.target.y << " " << c.target.z << " at weight " << c.weight;
        EXPECT_NEAR((lower->position() - upper->position()).magnitude(), 0.3f, 1e-4f) << "bones keep their length";
        EXPECT_NEAR((end->position() - lower->position()).magnitude(), 0.25f, 1e-4f);
    }
}

TEST_F(LimbIKTest, NoWeightOrAnIncompleteLimbLeavesTheJointsAlone) {
    // The target is within reach, so only the zero weight can keep the hand where it is.
    engine::SolveLimb(Limb(), Vector3(0.3f, 1.3f, 0.2f), 0.0f, Vector3(0, 0, -1));
    EXPECT_TRUE(end->position() == Vector3(0, 0.95f, 0));
    engine::SolveLimb({upper, nullptr, end}, Vector3(0.3f, 1.3f, 0.2f), 1.0f, Vector3(0, 0, -1));
    EXPECT_TRUE(end->position() == Vector3(0, 0.95f, 0));
}

TEST_F(LimbIKTest, TheHeadTurnsTowardsItsTargetNoFurtherThanItMay) {
    struct Case {
        Vector3 target;
        float weight, maxDegrees, turned;
    };
    // The targets are level with the joint at height 1.5, so the turn from +z is 45 degrees for
    // (1, 1) and 90 for (1, 0). The 90 is then cut to 45 by the limit, halved to 45 by the weight,
    // or reduced to nothing.
    const Case cases[] = {
        {{1, 1.5f, 1}, 1.0f, 90.0f, 45.0f},
        {{1, 1.5f, 0}, 1.0f, 45.0f, 45.0f},
        {{1, 1.5f, 0}, 0.5f, 90.0f, 45.0f},
        {{1, 1.5f, 0}, 0.0f, 90.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Facing +z again makes the angle measured below the turn of this case alone.
        upper->SetRotation(engine::Quaternion::identity());
        engine::TurnHeadTowards(*upper, c.target, c.weight, c.maxDegrees);
        EXPECT_NEAR(engine::Vector3::Angle(Vector3(0, 0, 1), upper->forward()), c.turned, 0.5f)
            << c.target.x << " " << c.target.z << " weight " << c.weight;
    }
}

}  // namespace
