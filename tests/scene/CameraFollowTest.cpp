// The chase camera: the short way round, clamped damping, and a paused game that freezes the
// damping but not the tracking.
#include "scene/CameraFollow.h"

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Where the camera must stand for a heading and height: `distance` behind the target.
Vector3 PlaceBehind(const Vector3& target, float heading, float distance, float height) {
    Vector3 p = target - Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::forward() * distance;
    p.y = height;
    return p;
}

class CameraFollowTest : public SceneFixture {
protected:
    CameraFollowTest() {
        targetObject = MakeObject("Taxi");
        cameraObject = MakeObject("Camera");
        follow = cameraObject->AddComponent<CameraFollow>();
        follow->target = targetObject->transform();
    }

    engine::Transform& target() { return *targetObject->transform(); }
    engine::Transform& camera() { return *cameraObject->transform(); }

    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<engine::GameObject> cameraObject;
    engine::Ref<CameraFollow> follow;
};

struct TurnCase {
    float cameraYaw;
    float targetYaw;
    float rotationDamping;  // x 1/60 s gives the blend factor
    float expectedYaw;
};

TEST_F(CameraFollowTest, TurnsTheShortWayRoundWithTheFactorClamped) {
    const TurnCase cases[] = {
        {10.0f, 350.0f, 30.0f, 0.0f},     // half of the 20 degrees through 0, not 180
        {350.0f, 10.0f, 30.0f, 0.0f},     // and back the other way
        {10.0f, 350.0f, 120.0f, 350.0f},  // a factor of 2 lands on the target, not past it
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraYaw << " -> " << c.targetYaw);
        target().SetEulerAngles({0.0f, c.targetYaw, 0.0f});
        camera().SetEulerAngles({15.0f, c.cameraYaw, 0.0f});
        follow->rotationDamping = c.rotationDamping;
        Step();
        EXPECT_NEAR(Mathf::DeltaAngle(camera().eulerAngles().y, c.expectedYaw), 0.0f, 1e-2f);
    }
}

TEST_F(CameraFollowTest, HeightClosesAtItsRateAndArrivesWhenTheFactorReachesOne) {
    target().SetPosition({0.0f, 2.0f, 0.0f});  // wanted height 2 + 5 = 7
    camera().SetPosition({0.0f, 1.0f, -10.0f});
    Step();
    EXPECT_NEAR(camera().position().y, 1.0f + 6.0f * (2.0f / 60.0f), 1e-4f);

    follow->heightDamping = 60.0f;
    Step();
    EXPECT_NEAR(camera().position().y, 7.0f, 1e-4f);
}

TEST_F(CameraFollowTest, PausedGameKeepsHeadingAndHeightButTracksAndWatchesTheTarget) {
    camera().SetPosition({0.0f, 1.0f, -10.0f});
    camera().SetEulerAngles({0.0f, 30.0f, 0.0f});
    engine::Time::SetTimeScale(0.0f);

    target().SetPosition({40.0f, 3.0f, 25.0f});
    target().SetEulerAngles({0.0f, 200.0f, 0.0f});
    Step();

    ExpectNear(camera().position(), PlaceBehind(target().position(), 30.0f, 10.0f, 1.0f));
    EXPECT_NEAR(Mathf::DeltaAngle(camera().eulerAngles().y, 30.0f), 0.0f, 1e-2f);
    const Vector3 toTarget = (target().position() - camera().position()).normalized();
    ExpectNear(camera().forward(), toTarget);
}

TEST_F(CameraFollowTest, DestroyedTargetLeavesTheCameraWhereItIs) {
    engine::Destroy(targetObject);
    Step();  // destruction takes effect at the end of the frame
    const Vector3 position = camera().position();
    const Quaternion rotation = camera().rotation();
    target().SetPosition({50.0f, 0.0f, 0.0f});  // a destroyed object still reads, but counts as none
    Step(2);
    ExpectNear(camera().position(), position);
    EXPECT_TRUE(camera().rotation() == rotation);
}

}  // namespace
