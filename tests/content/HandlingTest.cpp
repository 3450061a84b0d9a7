// How every car of the garage drives at its first upgrade step, through the real physics step:
// it stops from city speed in a short distance, pulls away at once, slows when the throttle is
// let go, and a short tap of a steering key at city speed is a small correction, not a swerve.
//
// The figures, set against real cars: a car on a dry road stops from 50 km/h in about 12 to
// 15 m once the brake is down (0.7 to 0.8 g), so 14 m is asked here; an ordinary saloon reaches
// 50 km/h in about 4 s, so 4.5 s is asked; lifting off at 50 km/h in gear slows a car by about
// 1 m/s^2, so the speed must fall below 40 km/h within 4 s; a 0.35 s tap on a key at 40 km/h
// must change the heading by 2 to 15 degrees and, by half a second after the key is let go (time
// for a player to see it and answer), move the car sideways by less than 1.5 m: a car in the
// middle of one of our 6 m lanes has 2.1 m to the kerb.
#include <gtest/gtest.h>

#include <cmath>

#include "content/CarCatalog.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleFixture.h"

using engine::Vector3;

namespace {

constexpr float kStopDistance = 14.0f;   // m from 50 km/h
constexpr float kZeroToFifty = 4.5f;     // s
constexpr float kLiftOffSeconds = 4.0f;  // to fall from 50 to below 40 km/h

class HandlingTest : public VehicleFixture {
protected:
    void TearDown() override { engine::Input::Reset(); }

    engine::Ref<engine::VehicleController> SettledCar(const engine::VehicleTuning& tuning) {
        hand.value = engine::VehicleInput{};
        MakeGround();
        auto car = MakeCar({}, tuning);
        StepSeconds(1.5f);
        return car;
    }

    // Full throttle until the car reaches `kmh`; the seconds it took (or -1 after 20 s).
    float ThrottleTo(engine::VehicleController& car, float kmh) {
        hand.value = engine::VehicleInput{0, 1, 0, false};
        for (int frame = 1; frame <= 20 * 60; ++frame) {
            Step();
            if (car.ForwardSpeed() >= kmh) return static_cast<float>(frame) / 60.0f;
        }
        return -1.0f;
    }

    // Holds `kmh` (within one) with the throttle alone for `seconds`.
    void Cruise(engine::VehicleController& car, float kmh, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            hand.value = engine::VehicleInput{0, car.ForwardSpeed() < kmh ? 1.0f : 0.0f, 0, false};
            Step();
        }
    }

    // Metres from now until the car stands, with `pedal` held.
    float StopWith(engine::VehicleController& car, engine::VehicleInput pedal) {
        hand.value = pedal;
        const Vector3 from = PositionOf(car);
        for (int frame = 0; frame < 20 * 60 && car.ForwardSpeed() > 0.5f; ++frame) Step();
        return Vector3::Distance(from, PositionOf(car));
    }
};

std::vector<CarDefinition> Cars() { return LoadCars(CarsFile()); }

}  // namespace

TEST_F(HandlingTest, EveryBrakeStopsTheCarFromFiftyWithinAShortDistance) {
    engine::VehicleInput space;  // Space or a stopping autopilot: brakes, never reverses
    space.handbrake = true;
    const engine::VehicleInput stop{0, 0, 1, false};  // the STOP control, the left trigger, S
    for (const CarDefinition& def : Cars()) {
        for (const engine::VehicleInput& pedal : {space, stop}) {
            SCOPED_TRACE(def.name + (pedal.handbrake ? " with Space" : " with STOP"));
            auto car = SettledCar(def.tuning);
            ASSERT_GT(ThrottleTo(*car, 50.0f), 0.0f);
            const float metres = StopWith(*car, pedal);
            EXPECT_LT(metres, kStopDistance);
            EXPECT_GT(metres, 6.0f) << "a stop harder than tyres can give";
            StepSeconds(0.2f);
            EXPECT_GE(car->ForwardSpeed(), -0.5f) << "it rolled on backwards at once";
            Destroy(car->gameObject());
            Destroy(engine::GameObject::Find("Ground"));
            Step();
        }
    }
}

TEST_F(HandlingTest, ThrottlePullsAwayAtOnceAndGathersSpeedEverMoreSlowly) {
    for (const CarDefinition& def : Cars()) {
        SCOPED_TRACE(def.name);
        auto car = SettledCar(def.tuning);
        hand.value = engine::VehicleInput{0, 1, 0, false};
        StepSeconds(0.5f);
        EXPECT_GT(car->ForwardSpeed(), 5.0f) << "a lag from a standstill";
        Destroy(car->gameObject());
        Destroy(engine::GameObject::Find("Ground"));
        Step();
        car = SettledCar(def.tuning);
        const float toThirty = ThrottleTo(*car, 30.0f);
        const float toFifty = ThrottleTo(*car, 50.0f) + toThirty;
        const float toEighty = ThrottleTo(*car, 80.0f) + toFifty;
        EXPECT_GT(toThirty, 0.0f);
        EXPECT_LT(toFifty, kZeroToFifty);
        // 50 to 80 is a smaller step than 0 to 50 and still takes longer: no run-away.
        EXPECT_GT(toEighty - toFifty, toFifty);
        Destroy(car->gameObject());
        Destroy(engine::GameObject::Find("Ground"));
        Step();
    }
}

TEST_F(HandlingTest, LettingGoOfTheThrottleSlowsTheCarToAStand) {
    for (const CarDefinition& def : Cars()) {
        SCOPED_TRACE(def.name);
        auto car = SettledCar(def.tuning);
        ASSERT_GT(ThrottleTo(*car, 50.0f), 0.0f);
        hand.value = engine::VehicleInput{};
        StepSeconds(kLiftOffSeconds);
        EXPECT_LT(car->ForwardSpeed(), 40.0f);
        EXPECT_GT(car->ForwardSpeed(), 20.0f) << "lifting off is not a brake";
        StepSeconds(20.0f);
        EXPECT_LE(car->CurrentSpeed(), 0.2f) << "it coasts on and on";
        Destroy(car->gameObject());
        Destroy(engine::GameObject::Find("Ground"));
        Step();
    }
}

TEST_F(HandlingTest, ATapOfASteeringKeyAtFortyIsASmallCorrection) {
    engine::KeyboardVehicleInput keys;
    for (const CarDefinition& def : Cars()) {
        for (engine::Key key : {engine::Key::LeftArrow, engine::Key::D}) {
            SCOPED_TRACE(def.name + (key == engine::Key::D ? " right" : " left"));
            auto car = SettledCar(def.tuning);
            Cruise(*car, 40.0f, 6.0f);
            ASSERT_NEAR(car->ForwardSpeed(), 40.0f, 2.0f);
            car->SetInputSource(&keys);
            const Vector3 heading = car->transform()->forward();
            const Vector3 start = PositionOf(*car);
            engine::Input::SetKey(engine::Key::UpArrow, true);
            engine::Input::SetKey(key, true);
            StepSeconds(0.35f);
            engine::Input::SetKey(key, false);
            StepSeconds(0.5f);
            engine::Input::Reset();
            const float turned = TurnedBy(*car, heading) * (key == engine::Key::D ? 1.0f : -1.0f);
            EXPECT_GT(turned, 2.0f) << "the tap did not steer";
            EXPECT_LT(turned, 15.0f);
            const Vector3 moved = PositionOf(*car) - start;
            const float sideways = std::fabs(Vector3::Dot(moved, Vector3::Cross(Vector3::up(), heading)));
            EXPECT_LT(sideways, 1.5f);
            Destroy(car->gameObject());
            Destroy(engine::GameObject::Find("Ground"));
            Step();
        }
    }
}

// Stored stats near the int limits (an old or edited store) shape the tuning as the nearest
// step does, the first or the last, without overflowing.
TEST_F(HandlingTest, StatsBeyondTheStepsTuneAsTheNearestStep) {
    const CarDefinition def = Cars().front();
    const CarStats first{def.minSpecs, def.minSpecs, def.minSpecs, def.minSpecs};
    const CarStats last{def.maxSpecs, def.maxSpecs, def.maxSpecs, def.maxSpecs};
    constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
    const std::pair<CarStats, CarStats> cases[] = {
        {CarStats{kMin, kMin, kMin, kMin}, first},
        {CarStats{kMax, kMax, kMax, kMax}, last},
        {CarStats{kMin, kMax, kMin, kMax}, CarStats{def.minSpecs, def.maxSpecs, def.minSpecs, def.maxSpecs}},
    };
    for (const auto& [stored, nearest] : cases) {
        const engine::VehicleTuning got = Upgraded(def, stored), want = Upgraded(def, nearest);
        EXPECT_EQ(got.maxSpeed, want.maxSpeed);
        EXPECT_EQ(got.engineForce, want.engineForce);
        EXPECT_EQ(got.frictionSlip, want.frictionSlip);
        EXPECT_EQ(got.brakeForce, want.brakeForce);
    }
    // A cars file may give any int range; the steps between are still measured without overflow.
    CarDefinition wide = def;
    wide.minSpecs = kMin;
    wide.maxSpecs = kMax;
    EXPECT_FLOAT_EQ(Upgraded(wide, CarStats{kMax, 0, 0, 0}).maxSpeed, def.tuning.maxSpeed * 1.15f);
}

// The four stats a garage upgrade raises: a car at its last step pulls harder, runs faster,
// grips more and stops shorter than the same car at its first, and its first step drives as the
// cars file says.
TEST_F(HandlingTest, AMaxedCarIsQuickerFasterAndStopsShorter) {
    for (const CarDefinition& def : Cars()) {
        SCOPED_TRACE(def.name);
        const CarStats first{def.minSpecs, def.minSpecs, def.minSpecs, def.minSpecs};
        const CarStats last{def.maxSpecs, def.maxSpecs, def.maxSpecs, def.maxSpecs};
        EXPECT_EQ(Upgraded(def, first).maxSpeed, def.tuning.maxSpeed);
        EXPECT_EQ(Upgraded(def, first).brakeForce, def.tuning.brakeForce);
        EXPECT_GT(Upgraded(def, last).frictionSlip, def.tuning.frictionSlip);
        float toFifty[2], stop[2], fastest[2];
        int i = 0;
        for (const CarStats& stats : {first, last}) {
            auto car = SettledCar(Upgraded(def, stats));
            auto runway = MakeObject("Runway");  // 4 km straight on: room to reach the top speed
            runway->transform()->SetPosition({0, -0.5f, 1900});
            runway->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 4000});
            toFifty[i] = ThrottleTo(*car, 50.0f);
            stop[i] = StopWith(*car, engine::VehicleInput{0, 0, 1, false});
            hand.value = engine::VehicleInput{0, 1, 0, false};
            fastest[i] = MaxSpeedOver(*car, 40.0f);
            EXPECT_GT(car->transform()->position().y, -1.0f) << "it left the runway";
            Destroy(runway);
            Destroy(car->gameObject());
            Destroy(engine::GameObject::Find("Ground"));
            Step();
            ++i;
        }
        EXPECT_LT(toFifty[1], toFifty[0] * 0.9f);
        EXPECT_LT(stop[1], stop[0] * 0.9f);
        EXPECT_GT(fastest[1], fastest[0] + 5.0f);
    }
}
