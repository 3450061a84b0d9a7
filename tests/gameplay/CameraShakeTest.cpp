// The camera shake: its singleton claim and a jitter that stays within its magnitude of the
// local origin and leaves the object exactly where it was.
#include "gameplay/CameraShake.h"

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "support/SceneFixture.h"

using engine::Vector3;

namespace {

class CameraShakeTest : public SceneFixture {};

// Stands in for the taxi, which runs the shake as its own sequence.
class Runner : public engine::Behaviour {};

TEST_F(CameraShakeTest, TheFirstLiveShakeHoldsTheInstanceUntilItIsDestroyed) {
    const auto first = MakeObject("Shake A")->AddComponent<CameraShake>();
    const auto second = MakeObject("Shake B")->AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::instance, first);
    engine::Destroy(first->gameObject());
    Step();
    EXPECT_FALSE(CameraShake::instance);
    const auto third = MakeObject("Shake C")->AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::instance, third);
    EXPECT_NE(CameraShake::instance, second);
}

TEST_F(CameraShakeTest, ShakesAroundTheLocalOriginAndRestoresThePosition) {
    const auto rig = MakeObject("Rig");
    rig->transform()->SetPosition({100, 0, 0});
    const auto cameraObject = MakeObject("Camera", rig->transform());
    const Vector3 start{3, 4, 5};
    cameraObject->transform()->SetLocalPosition(start);
    const auto shake = cameraObject->AddComponent<CameraShake>();
    const auto caller = MakeObject("Taxi")->AddComponent<Runner>();
    Step();

    const engine::CoroutineHandle run = caller->StartCoroutine(shake->Shake(0.1f, 0.2f));
    int shakenFrames = 0;
    while (run.IsRunning() && shakenFrames < 100) {
        const Vector3 p = cameraObject->transform()->localPosition();
        EXPECT_LE(std::abs(p.x), 0.2f);
        EXPECT_LE(std::abs(p.y), 0.2f);
        EXPECT_EQ(p.z, start.z);
        ++shakenFrames;
        Step();
    }
    EXPECT_GE(shakenFrames, 6);  // 0.1 s at 60 frames a second
    EXPECT_LE(shakenFrames, 8);
    const Vector3 end = cameraObject->transform()->localPosition();
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);
}

}  // namespace
