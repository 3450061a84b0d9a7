// The rotator turns about its own z axis at 70 degrees per second of game time.
#include "scene/Rotator.h"

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

using engine::Quaternion;

namespace {

class RotatorTest : public SceneFixture {};

TEST_F(RotatorTest, TurnsSeventyDegreesASecondAboutItsOwnZ) {
    auto wheel = MakeObject("Wheel");
    // A tilted start tells a turn about the object's own axis from one about the world's.
    const Quaternion start = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    wheel->transform()->SetRotation(start);
    wheel->AddComponent<Rotator>();
    Step(60);
    const Quaternion expected = start * Quaternion::Euler(0.0f, 0.0f, -70.0f);
    EXPECT_LT(Quaternion::Angle(wheel->transform()->rotation(), expected), 0.05f);

    engine::Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_LT(Quaternion::Angle(wheel->transform()->rotation(), expected), 0.05f);
}

}  // namespace
