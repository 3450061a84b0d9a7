// The knock at city speeds: driven into a wall at 30 km/h the taxi shakes the camera; creeping
// into it, or just standing on the road, does not.
#include "content/BumpCue.h"

#include <gtest/gtest.h>

#include "gameplay/CameraShake.h"
#include "platform/vehicle/VehicleFixture.h"

using engine::Vector3;

namespace {

class BumpCueTest : public VehicleFixture {
protected:
    // The largest offset the shaken object had over `seconds`.
    float MostShakeOver(float seconds) {
        float most = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Step();
            most = std::max(most, shake->transform()->localPosition().magnitude());
        }
        return most;
    }

    engine::Ref<engine::GameObject> shake;
};

}  // namespace

TEST_F(BumpCueTest, AKnockAtCitySpeedShakesTheCameraACreepDoesNot) {
    struct Case {
        float kmh;
        bool knocks;
    };
    for (const Case c : {Case{4.0f, false}, Case{30.0f, true}}) {
        SCOPED_TRACE(c.kmh);
        shake = MakeObject("CameraShake");
        shake->AddComponent<CameraShake>();
        MakeGround();
        auto wall = MakeObject("Wall");
        wall->transform()->SetPosition({0, 2, 40});
        wall->AddComponent<engine::BoxCollider>()->SetSize({20, 4, 1});
        auto car = MakeCar();
        auto cue = car->gameObject()->AddComponent<BumpCue>();
        cue->source = car->gameObject()->AddComponent<engine::AudioSource>();
        StepSeconds(1.0f);
        EXPECT_EQ(cue->knocks, 0) << "standing on the road is no knock";
        while (PositionOf(*car).z < 30.0f) {
            hand.value = engine::VehicleInput{0, car->ForwardSpeed() < c.kmh ? 1.0f : 0.0f, 0, false};
            Step();
        }
        const float shaken = MostShakeOver(6.0f);
        EXPECT_EQ(cue->knocks > 0, c.knocks);
        EXPECT_EQ(shaken > 0.01f, c.knocks);
        for (auto o : {car->gameObject(), wall.Get(), shake.Get(), engine::GameObject::Find("Ground").Get()}) Destroy(o);
        CameraShake::instance = nullptr;
        Step();
    }
}
