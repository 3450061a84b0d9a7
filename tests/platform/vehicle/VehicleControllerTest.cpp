// The player's car: its speed at rest, the control switch, driving, steering with the stored
// sensitivity, reversing, tuning checks and its life alongside its rigid body.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VehicleFixture.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {
namespace {

// Tests drive a car by changing `hand`, which MakeCar hands over as the input source, and then
// stepping the scene. An input stays in force until it is replaced, so a pedal pressed once
// remains down through every later step.
class VehicleControllerTest : public VehicleFixture {
protected:
    // A car on flat ground that has settled on its springs.
    Ref<VehicleController> SettledCar(const VehicleTuning& tuning = {}) {
        // Some tests build several cars in a loop and they share `hand`. Without this reset the
        // next car would drive off on the last input during the two seconds meant for settling. A
        // ground is made here too, so such loops must destroy both the car and "Ground" before
        // coming back.
        hand.value = VehicleInput{};
        MakeGround();
        auto car = MakeCar({}, tuning);
        StepSeconds(2.0f);
        return car;
    }

    // Degrees turned per metre driven over `seconds` (positive: to the right), summed frame by
    // frame: the tightness of the turn, whatever the speed.
    float CurvatureDuring(const VehicleController& car, float seconds) {
        // Turn and distance are added up separately and divided once at the end, so slow frames do
        // not weigh more than fast ones. A car that turns 90 degrees over 30 m gives 3 degrees per
        // metre.
        float turned = 0.0f, driven = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            const Vector3 heading = car.transform()->forward();
            const Vector3 from = PositionOf(car);
            Step();
            turned += TurnedBy(car, heading);
            driven += Vector3::Distance(from, PositionOf(car));
        }
        // A car that never moved gives zero instead of a division by zero.
        return driven > 0.0f ? turned / driven : 0.0f;
    }

    // The handbrake is let go on each call, and any pedal or steering not named returns to zero,
    // so Press(1.0f) also straightens the wheels.
    void Press(float throttle, float steer = 0.0f, float brake = 0.0f) {
        hand.value = VehicleInput{steer, throttle, brake, false};
    }
};

struct RestCase {
    const char* name;
    float slopeDegrees;
    float dropHeight;
};

TEST_F(VehicleControllerTest, AStandingCarReadsAtMostTheRestThreshold) {
    // The second row starts half a metre higher to land on its springs; the third stands on a 6
    // degree slope, where the car has to hold itself against gravity.
    const RestCase cases[] = {{"flat", 0.0f, 0.0f}, {"dropped", 0.0f, 0.5f}, {"slope", 6.0f, 0.0f}};
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ground = MakeGround(c.slopeDegrees);
        auto car = MakeCar({0.0f, c.dropHeight, 0.0f});
        // Tilting the car with the ground lets it come down on all its wheels instead of on one
        // end.
        car->transform()->SetRotation(ground->transform()->rotation());
        StepSeconds(3.0f);  // the drop and the springs settle
        const Vector3 settled = PositionOf(*car);
        // MaxSpeedOver itself steps the four seconds, so the distance on the next line covers that
        // same stretch and the two checks must stay in this order.
        EXPECT_LE(MaxSpeedOver(*car, 4.0f), 0.2f);
        EXPECT_LT(Vector3::Distance(settled, PositionOf(*car)), 0.01f) << "the car crept";
        for (int w = 0; w < VehicleTuning::WheelCount; ++w) EXPECT_TRUE(car->IsGrounded(w)) << w;
        // The next case puts its ground and car in the same place, so this pair is destroyed and a
        // step is run first.
        Destroy(car->gameObject());
        Destroy(ground);
        Step();
    }
}

struct GroundCase {
    const char* name;
    bool mesh;
    float slopeDegrees;
};

// The wheels' ground ray is exact on boxes and meshes alike: a car standing on either, flat or on
// a slope, neither shivers (no frame moves it more than a millimetre) nor creeps.
TEST_F(VehicleControllerTest, AStandingCarNeitherShiversNorCreepsOnBoxesOrMeshes) {
    const GroundCase cases[] = {
        {"box", false, 0.0f}, {"box slope", false, 6.0f}, {"mesh", true, 0.0f}, {"mesh slope", true, 6.0f}};
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ground = c.mesh ? MakeMeshGround(c.slopeDegrees) : MakeGround(c.slopeDegrees);
        // Far from the ground's centre, where an approximate cast against a box errs the most.
        auto car = MakeCar(ground->transform()->TransformPoint({150.0f, 0.0f, 150.0f}));
        car->transform()->SetRotation(ground->transform()->rotation());
        StepSeconds(3.0f);
        const Vector3 settled = PositionOf(*car);
        // Shiver and creep need separate checks. Shaking to and fro may leave no net movement,
        // while a steady drift of 0.0005 m a frame passes the per-frame limit yet adds up to 0.12
        // m over the 240 frames.
        float shiver = 0.0f;
        for (int i = 0; i < 240; ++i) {
            const Vector3 before = PositionOf(*car);
            Step();
            shiver = std::max(shiver, Vector3::Distance(before, PositionOf(*car)));
        }
        EXPECT_LE(shiver, 0.001f);
        EXPECT_LE(Vector3::Distance(settled, PositionOf(*car)), 0.001f) << "the car crept";
        for (int w = 0; w < VehicleTuning::WheelCount; ++w) EXPECT_TRUE(car->IsGrounded(w)) << w;
        Destroy(car->gameObject());
        Destroy(ground);
        Step();
    }
}

TEST_F(VehicleControllerTest, WithControlOffFullThrottleDoesNotMoveIt) {
    auto car = SettledCar();
    const Vector3 start = PositionOf(*car);
    car->SetControl(false);
    // Steering is pressed as well as throttle, so the checks below show that both are cut off and
    // not just the engine.
    Press(1.0f, 1.0f);
    EXPECT_LE(MaxSpeedOver(*car, 3.0f), 0.2f);
    EXPECT_LT(Vector3::Distance(start, PositionOf(*car)), 0.02f);
    EXPECT_EQ(car->appliedInput().throttle, 0.0f);
    EXPECT_EQ(car->SteerAngle(), 0.0f);

    // The input is still held from before, so the car must pull away without a new press.
    car->SetControl(true);  // and it drives again once control is back
    StepSeconds(1.0f);
    EXPECT_GT(car->CurrentSpeed(), 5.0f);
}

TEST_F(VehicleControllerTest, SwitchingControlOffAtSpeedBringsTheCarToRestWhereItStays) {
    auto car = SettledCar();
    Press(1.0f);
    StepSeconds(4.0f);
    // Makes sure the car is really moving fast; otherwise coming to rest afterwards would prove
    // nothing.
    ASSERT_GT(car->CurrentSpeed(), 30.0f);
    car->SetControl(false);  // the player keeps the pedal down
    // Five seconds are allowed for stopping; only the two seconds after them are measured for rest
    // and drift.
    StepSeconds(5.0f);
    const Vector3 stopped = PositionOf(*car);
    EXPECT_LE(MaxSpeedOver(*car, 2.0f), 0.2f);
    EXPECT_LT(Vector3::Distance(stopped, PositionOf(*car)), 0.01f);
}

TEST_F(VehicleControllerTest, ThrottleAcceleratesItForwardsUpToItsTopSpeed) {
    VehicleTuning tuning;
    tuning.maxSpeed = 40.0f;
    auto car = SettledCar(tuning);
    const Vector3 start = PositionOf(*car);
    Press(1.0f);
    StepSeconds(1.5f);
    const float early = car->CurrentSpeed();
    EXPECT_GT(early, 5.0f);
    EXPECT_GT(car->ForwardSpeed(), 0.0f);
    // This call also drives the car for eight more seconds, and the top speed checks below depend
    // on that run. They allow 1 above the tuned 40 and ask for more than 35, so the limit must be
    // both approached and respected.
    EXPECT_LT(early, MaxSpeedOver(*car, 8.0f));
    EXPECT_LE(car->CurrentSpeed(), 41.0f);
    EXPECT_GT(car->CurrentSpeed(), 35.0f);
    const Vector3 moved = PositionOf(*car) - start;
    EXPECT_GT(moved.z, 20.0f);
    EXPECT_LT(std::fabs(moved.x), 1.0f) << "a straight run drifted sideways";
}

TEST_F(VehicleControllerTest, PositiveSteeringTurnsRightAndNegativeLeft) {
    // Multiplying by `steer` lets one pair of checks serve both directions: a left turn of -25
    // degrees times -1 is 25, which passes, while a turn to the wrong side comes out negative and
    // fails. The car starts facing +z, so its right is +x.
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        auto car = SettledCar();
        const Vector3 heading = car->transform()->forward();
        const Vector3 start = PositionOf(*car);
        Press(0.6f, steer);
        StepSeconds(3.0f);
        EXPECT_GT(TurnedBy(*car, heading) * steer, 20.0f);
        EXPECT_GT((PositionOf(*car) - start).x * steer, 1.0f);
        Destroy(car->gameObject());
        Destroy(GameObject::Find("Ground"));
        Step();
    }
}

// The designed feel at 0.5; the ends of the slider steer less and more, and both still drive:
// a slow full-lock turn is tighter the higher the setting, and a slalom at speed keeps the car
// upright, on its wheels and going forwards.
TEST_F(VehicleControllerTest, EverySensitivityStaysDrivable) {
    float tightestBefore = 1.0f;  // degrees per metre: a 57 m circle
    // The settings must run in rising order, because each curvature is compared with the one
    // before. The lowest has to beat 1.15 degrees per metre, a circle of about 50 m radius, and
    // each later one must be at least 15% tighter than the last.
    for (float sensitivity : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(sensitivity);
        PlayerPrefs::Current().SetFloat("sensitivity", sensitivity);
        auto car = SettledCar();
        EXPECT_FLOAT_EQ(
            car->MaxSteerAngle(),
            car->tuning().maxSteerAngle * VehicleController::SensitivityScales(sensitivity).angle);
        // Light throttle keeps the car slow, so the curvature reflects the steering lock more than
        // the grip of the tyres.
        Press(0.3f, 1.0f);
        const float curvature = CurvatureDuring(*car, 2.5f);
        EXPECT_GT(curvature, tightestBefore * 1.15f) << "more sensitivity should turn tighter";
        tightestBefore = curvature;

        Press(1.0f);
        StepSeconds(3.0f);
        // Even legs steer left and odd legs right at full throttle, each for a second. An up.y of
        // 0.9 is a lean of about 26 degrees, so a car tilted further than that counts as tipping.
        for (int leg = 0; leg < 4; ++leg) {
            Press(1.0f, leg % 2 == 0 ? -1.0f : 1.0f);
            StepSeconds(1.0f);
            EXPECT_GT(car->transform()->up().y, 0.9f) << "tipped on leg " << leg;
        }
        // One wheel may be off the ground when the last hard leg ends.
        int grounded = 0;
        for (int w = 0; w < VehicleTuning::WheelCount; ++w) grounded += car->IsGrounded(w) ? 1 : 0;
        EXPECT_GE(grounded, 3);
        EXPECT_GT(car->ForwardSpeed(), 20.0f);
        Destroy(car->gameObject());
        Destroy(GameObject::Find("Ground"));
        Step();
    }
}

TEST_F(VehicleControllerTest, SensitivityScalesSteeringAroundTheDesignedFeel) {
    struct Case {
        float sensitivity, speed, angle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Settings outside 0 to 1 give the result of the nearer end, so -3 acts as 0 and 7 as 1. NaN
    // gives the unscaled result of 0.5, which keeps a damaged stored value from reaching the
    // steering.
    const Case cases[] = {{0.5f, 1.0f, 1.0f},   {0.0f, 0.5f, 0.75f}, {1.0f, 1.5f, 1.25f},
                          {-3.0f, 0.5f, 0.75f}, {7.0f, 1.5f, 1.25f}, {nan, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        const auto s = VehicleController::SensitivityScales(c.sensitivity);
        EXPECT_FLOAT_EQ(s.speed, c.speed);
        EXPECT_FLOAT_EQ(s.angle, c.angle);
    }
}

TEST_F(VehicleControllerTest, AnAutopilotSteersByTheCarsOwnLockWhateverTheSetting) {
    PlayerPrefs::Current().SetFloat("sensitivity", 1.0f);
    auto car = SettledCar();
    // The source now reports that it does not scale with the sensitivity. The stored 1.0 would
    // otherwise widen the lock to 1.25 times the tuned angle, and both checks below would fail.
    hand.scales = false;
    Press(0.0f, 1.0f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(car->MaxSteerAngle(), car->tuning().maxSteerAngle);
    EXPECT_FLOAT_EQ(car->SteerAngle(), car->tuning().maxSteerAngle);
}

TEST_F(VehicleControllerTest, BrakingSlowsThenReversesAndTheSpeedNeverReadsNegative) {
    auto car = SettledCar();
    Press(1.0f);
    StepSeconds(2.0f);
    const float cruising = car->CurrentSpeed();
    ASSERT_GT(cruising, 15.0f);
    Press(0.0f, 0.0f, 1.0f);
    StepSeconds(0.5f);
    EXPECT_LT(car->CurrentSpeed(), cruising);
    EXPECT_GT(car->ForwardSpeed(), 0.0f) << "it must stop before it reverses";

    // Taken while the car still rolls forwards, so it must first stop, then back up past this
    // point by more than 5 m.
    const float startZ = PositionOf(*car).z;
    float lowest = std::numeric_limits<float>::max();
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        // CurrentSpeed is read on each of the 360 frames because a negative value could show only
        // briefly around the change of direction. ForwardSpeed carries the sign, so it tells
        // reversing from driving.
        lowest = std::min(lowest, car->CurrentSpeed());
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(car->ForwardSpeed(), -5.0f);
    EXPECT_GT(car->CurrentSpeed(), 5.0f);
    EXPECT_LE(car->CurrentSpeed(), car->tuning().maxReverseSpeed + 1.0f);
    EXPECT_LT(PositionOf(*car).z, startZ - 5.0f) << "it never went backwards";
}

TEST_F(VehicleControllerTest, WheelsRestOnTheGroundAndCarryTheirVisuals) {
    auto car = SettledCar();
    auto visual = MakeObject("WheelVisual");
    car->SetWheelVisual(VehicleTuning::RearRight, visual->transform());
    // A step is needed after attaching the visual, as the final check expects it to have been
    // moved to the wheel's pose.
    Step();
    for (int w = 0; w < VehicleTuning::WheelCount; ++w) {
        SCOPED_TRACE(w);
        Vector3 position;
        Quaternion rotation;
        car->GetWheelPose(w, position, rotation);
        // The ground's top is at y = 0, so a wheel that touches it has its centre one radius up.
        // On level ground the suspension moves the wheel straight up and down, which is why x and
        // z still match the mount.
        EXPECT_NEAR(position.y, car->tuning().wheelRadius, 0.02f)
            << "the wheel should touch the ground";
        const Vector3 mount = car->transform()->TransformPoint(
            car->tuning().wheelPositions[static_cast<std::size_t>(w)]);
        EXPECT_NEAR(position.x, mount.x, 0.01f);
        EXPECT_NEAR(position.z, mount.z, 0.01f);
    }
    Vector3 position;
    Quaternion rotation;
    car->GetWheelPose(VehicleTuning::RearRight, position, rotation);
    EXPECT_EQ(visual->transform()->position(), position);
}

TEST_F(VehicleControllerTest, TuningOutOfRangeIsRefusedByName) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* field;
        void (*spoil)(VehicleTuning&, float);
        float value;
    };
    const Case cases[] = {
        {"mass", [](VehicleTuning& t, float v) { t.mass = v; }, 0.0f},
        {"wheelRadius", [](VehicleTuning& t, float v) { t.wheelRadius = v; }, nan},
        {"maxSteerAngle", [](VehicleTuning& t, float v) { t.maxSteerAngle = v; }, 95.0f},
        {"brakeForce", [](VehicleTuning& t, float v) { t.brakeForce = v; }, -1.0f},
        {"wheelPositions", [](VehicleTuning& t, float v) { t.wheelPositions[2].y = v; }, nan},
    };
    auto car = SettledCar();
    // Each case spoils one field of a default tuning, so a refusal can only come from that field.
    // The log is cleared first to keep an earlier message from satisfying the check, and the car
    // must go on using the tuning it had.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        VehicleTuning bad;
        c.spoil(bad, c.value);
        log.Clear();
        EXPECT_FALSE(car->SetTuning(bad));
        EXPECT_TRUE(log.Contains(std::string("'") + c.field + "'"));
        EXPECT_EQ(car->tuning().mass, VehicleTuning{}.mass);
        EXPECT_TRUE(std::isfinite(car->tuning().wheelRadius));
    }
    VehicleTuning heavier;
    heavier.mass = 2000.0f;
    EXPECT_TRUE(car->SetTuning(heavier));
    // The new mass is looked for on the rigid body after two steps, not right after SetTuning
    // returns.
    Step(2);
    EXPECT_FLOAT_EQ(car->GetComponent<Rigidbody>()->mass(), 2000.0f);
}

TEST_F(VehicleControllerTest, AnInputSourceOutOfRangeIsHeldToTheControlsRange) {
    auto car = SettledCar();
    // Throttle 7 is cut to 1 and brake -2 is raised to 0. NaN compares false with everything, so
    // steer has no nearer end to go to and must become 0.
    hand.value = VehicleInput{std::numeric_limits<float>::quiet_NaN(), 7.0f, -2.0f, false};
    Step(3);
    EXPECT_EQ(car->appliedInput().steer, 0.0f);
    EXPECT_EQ(car->appliedInput().throttle, 1.0f);
    EXPECT_EQ(car->appliedInput().brake, 0.0f);
}

// Keys and buttons: the wheels ease to a lock that shrinks with speed; a stick (and the
// autopilot) sets the angle directly at any speed.
TEST_F(VehicleControllerTest, KeysAndButtonsGiveLessLockAtSpeedAStickKeepsItsOwn) {
    struct Case {
        const char* name;
        bool digital;
        float kmh;
        float share;  // of MaxSteerAngle at the start speed
    };
    const Case cases[] = {
        {"keys standing", true, 0.0f, 1.0f},
        {"keys at 40", true, 40.0f, VehicleController::DigitalLockShare(40.0f)},
        {"stick at 40", false, 40.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto car = SettledCar();
        // Brings the car up to the row's speed with the wheels straight; for the rows at 0 the
        // condition normally fails at once or after a frame or so.
        while (car->ForwardSpeed() < c.kmh) {
            Press(1.0f);
            Step();
        }
        hand.value = VehicleInput{1.0f, 0.0f, 0.0f, false, c.digital};
        Step();
        const float firstStep = car->SteerAngle();
        Step(2);  // a fixed step or two: still at speed
        // One frame after the input, a key must have given less than a fifth of its lock, while a
        // stick must already have turned about a frame's worth of steeringSpeed, with 10% to
        // spare.
        if (c.digital) {
            EXPECT_LT(firstStep, car->MaxSteerAngle() * c.share * 0.2f) << "no ramp";
        } else {
            EXPECT_GT(firstStep, car->tuning().steeringSpeed / 60.0f * 0.9f);
        }
        StepSeconds(1.0f);
        // With no throttle the car slows during that second and its digital lock widens, so the
        // expected angle is worked out from the speed now and not from the row's share.
        const float speedNow = car->ForwardSpeed();
        const float expected = car->MaxSteerAngle() *
                               (c.digital ? VehicleController::DigitalLockShare(speedNow) : 1.0f);
        EXPECT_NEAR(car->SteerAngle(), expected, 1.0f);
        if (c.share < 1.0f) {
            EXPECT_LT(car->SteerAngle(), car->MaxSteerAngle() * 0.6f);
        }
        Destroy(car->gameObject());
        Destroy(GameObject::Find("Ground"));
        Step();
    }
}

// The steering sensitivity of the settings scales key and button steering too: at the same
// speed a higher setting gives more lock.
TEST_F(VehicleControllerTest, KeyAndButtonSteeringStillFollowsTheSensitivity) {
    float locks[2];
    int i = 0;
    for (float sensitivity : {0.0f, 1.0f}) {
        PlayerPrefs::SetFloat("sensitivity", sensitivity);
        auto car = SettledCar();
        while (car->ForwardSpeed() < 30.0f) {
            Press(1.0f);
            Step();
        }
        hand.value = VehicleInput{1.0f, 0.6f, 0.0f, false, true};
        StepSeconds(1.0f);
        // The two cars need not be at the same speed here, so each angle is divided by the share
        // for its own speed. An angle of 15 at a share of 0.5 becomes 30, the lock at a stand,
        // which leaves the sensitivity as the only difference.
        locks[i++] = car->SteerAngle() / VehicleController::DigitalLockShare(car->ForwardSpeed());
        Destroy(car->gameObject());
        Destroy(GameObject::Find("Ground"));
        Step();
    }
    const float designed = VehicleTuning{}.maxSteerAngle;
    EXPECT_NEAR(locks[0], designed * VehicleController::SensitivityScales(0.0f).angle, 1.0f);
    EXPECT_NEAR(locks[1], designed * VehicleController::SensitivityScales(1.0f).angle, 1.0f);
}

// The handbrake (Space) stops the car and keeps it standing however long it is held; the brake
// pedal holds a stopped car for a moment before it reverses.
TEST_F(VehicleControllerTest, TheHandbrakeNeverReversesAndTheBrakeWaitsAtAStand) {
    auto car = SettledCar();
    VehicleInput handbrake;
    handbrake.handbrake = true;
    hand.value = handbrake;
    StepSeconds(3.0f);
    // Three seconds is longer than the brake pedal below needs to start reversing, so a handbrake
    // treated like that pedal would show up here.
    EXPECT_LE(car->CurrentSpeed(), 0.2f);
    Press(0.0f, 0.0f, 1.0f);
    // Half the delay must pass with the car still standing; the two seconds after it cover the
    // rest of the delay and the reversing itself.
    StepSeconds(VehicleController::kReverseDelay * 0.5f);
    EXPECT_LE(car->CurrentSpeed(), 0.2f) << "it reversed without a pause";
    StepSeconds(2.0f);
    EXPECT_LT(car->ForwardSpeed(), -3.0f);
}

// The car outlives its body, is disabled and re-enabled, and is destroyed while driving.
TEST_F(VehicleControllerTest, LosingTheBodyOrTheCarMidDriveIsHarmless) {
    auto car = SettledCar();
    Press(1.0f);
    StepSeconds(1.0f);
    car->SetEnabled(false);
    Step(3);
    // The throttle was never released, so the car must pick up driving again by itself once
    // enabled.
    car->SetEnabled(true);
    StepSeconds(0.5f);
    EXPECT_GT(car->CurrentSpeed(), 5.0f);

    Destroy(car->GetComponent<Rigidbody>());
    // Several steps are run without a body so that the count below proves the message is logged
    // once and not on each step.
    Step(5);
    EXPECT_EQ(car->CurrentSpeed(), 0.0f);
    EXPECT_FALSE(car->IsGrounded(0));
    EXPECT_EQ(log.Count("VehicleController on 'Car': no Rigidbody to drive"), 1);

    Destroy(car->gameObject());
    Step(3);
    // The reference itself turns false once the object is destroyed, though the test still holds
    // it.
    EXPECT_FALSE(car);
}

}  // namespace
}  // namespace engine
