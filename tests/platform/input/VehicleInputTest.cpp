// The car's input sources: key and stick mappings, eased touch steering, the strongest-wins mix.
#include "platform/input/VehicleInput.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/core/Core.h"
#include "platform/input/Input.h"

namespace engine {
namespace {

class VehicleInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Starts from a clean state, so keys of the previous case do not add to this one; an empty
    // list means nothing is held. The reset also clears controller values, so set those after
    // calling this.
    static void Hold(std::initializer_list<Key> keys) {
        Input::Reset();
        for (Key k : keys) Input::SetKey(k, true);
    }

    Engine engine;
};

TEST_F(VehicleInputTest, KeyboardMapsArrowsAndWasd) {
    struct Case {
        // An initializer_list does not own its elements. Brace-initialising the array below keeps
        // the keys alive as long as the array itself, but a copy of a Case must not outlive it.
        std::initializer_list<Key> keys;
        float steer, throttle, brake;
        bool handbrake;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, false},
        {{Key::LeftArrow}, -1, 0, 0, false},
        {{Key::D}, 1, 0, 0, false},
        {{Key::A, Key::RightArrow}, 0, 0, 0, false},  // opposite locks cancel
        {{Key::W}, 0, 1, 0, false},
        {{Key::UpArrow, Key::LeftArrow}, -1, 1, 0, false},
        {{Key::S, Key::A}, -1, 0, 1, false},
        {{Key::Space}, 0, 0, 0, true},
    };
    KeyboardVehicleInput keyboard;
    for (const Case& c : cases) {
        Hold(c.keys);
        VehicleInput in = keyboard.Read();
        EXPECT_EQ(in.steer, c.steer);
        EXPECT_EQ(in.throttle, c.throttle);
        EXPECT_EQ(in.brake, c.brake);
        EXPECT_EQ(in.handbrake, c.handbrake);
    }
}

TEST_F(VehicleInputTest, ControllerStickHasADeadZoneAndReachesFullLock) {
    ControllerVehicleInput pad;
    const float dz = ControllerVehicleInput::kDeadZone;
    struct Case {
        float stick, steer;
    };
    // The last case lies halfway between the edge of the dead zone and full lock, so it must give
    // half lock with the sign kept. With a dead zone of 0.2 the stick would be at -0.6, and (0.6 -
    // 0.2) / (1 - 0.2) = 0.5.
    const Case cases[] = {{0.0f, 0.0f}, {dz * 0.9f, 0.0f}, {-1.0f, -1.0f},
                          {1.0f, 1.0f}, {-(dz + (1 - dz) / 2), -0.5f}};
    for (const Case& c : cases) {
        Input::SetControllerAxis(ControllerAxis::LeftX, c.stick);
        EXPECT_NEAR(pad.Read().steer, c.steer, 1e-5f) << "stick " << c.stick;
    }
    Input::SetControllerAxis(ControllerAxis::TriggerRight, 1.0f);
    // Triggers pass through the dead zone too, so the exact zero expected for the brake needs
    // kDeadZone to be at least 0.05.
    Input::SetControllerAxis(ControllerAxis::TriggerLeft, 0.05f);
    Input::SetControllerButton(ControllerButton::A, true);
    VehicleInput in = pad.Read();
    EXPECT_FLOAT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_TRUE(in.handbrake);
}

TEST_F(VehicleInputTest, TouchSteeringEasesToFullLockAndBack) {
    engine.SetFrameDelta(0.05f);
    TouchVehicleInput touch;
    touch.steerRight = true;
    touch.throttle = true;
    EXPECT_EQ(touch.Read().steer, 0.0f);  // no time has passed yet
    // Only the steering is eased; the throttle is at full in the same read.
    EXPECT_EQ(touch.Read().throttle, 1.0f);

    engine.Step();
    float afterOne = touch.Read().steer;
    EXPECT_NEAR(afterOne, TouchVehicleInput::kSteerRate * 0.05f, 1e-4f);
    // The controller reads every frame; the steering integrates the time between reads.
    for (int i = 0; i < 10; ++i) {
        engine.Step();
        touch.Read();
    }
    // Eleven steps of 0.05 s make 0.55 s, which has to be enough to reach the lock at kSteerRate;
    // the value then stops at 1 and does not run past it.
    EXPECT_FLOAT_EQ(touch.Read().steer, 1.0f);

    touch.steerRight = false;
    // With neither side pressed the steering moves back towards the centre at kReturnRate, a
    // constant separate from kSteerRate.
    engine.Step();
    EXPECT_NEAR(touch.Read().steer, 1.0f - TouchVehicleInput::kReturnRate * 0.05f, 1e-4f);
    touch.steerLeft = true;
    // One second in total, which must cover the rest of the way to the centre and then the whole
    // way to the left lock.
    for (int i = 0; i < 20; ++i) {
        engine.Step();
        touch.Read();
    }
    EXPECT_FLOAT_EQ(touch.Read().steer, -1.0f);
    // steerLeft is still set here, but no frame passes between the reset and the read, so the
    // steering has had no time to move off zero.
    touch.ResetSteering();
    EXPECT_EQ(touch.Read().steer, 0.0f);
}

TEST_F(VehicleInputTest, CombinedSourcePicksTheStrongestOfEachControl) {
    CombinedVehicleInput combined;
    Input::SetKey(Key::LeftArrow, true);
    Input::SetControllerAxis(ControllerAxis::LeftX, 0.6f);
    Input::SetControllerAxis(ControllerAxis::TriggerRight, 0.5f);
    // Each control has a different winner: steering comes from the keys, throttle from the pad and
    // brake from the touch source, which touch() exposes for the buttons to write to.
    combined.touch().brake = true;
    VehicleInput in = combined.Read();
    EXPECT_EQ(in.steer, -1.0f);  // the full key lock beats the part stick
    EXPECT_NEAR(in.throttle, (0.5f - ControllerVehicleInput::kDeadZone) / (1 - ControllerVehicleInput::kDeadZone), 1e-5f);
    EXPECT_EQ(in.brake, 1.0f);
    EXPECT_FALSE(in.handbrake);

    Input::SetKey(Key::LeftArrow, false);
    Input::SetControllerAxis(ControllerAxis::LeftX, 1.0f);
    Input::SetKey(Key::Space, true);
    in = combined.Read();
    EXPECT_FLOAT_EQ(in.steer, 1.0f);
    EXPECT_TRUE(in.handbrake);
}

}  // namespace
}  // namespace engine
