// The autopilot's steering and speed plan, on a simple bicycle-model car so that the test sees
// the control law and not the physics.
#include "content/Autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/RoadGraph.h"
#include "platform/core/Core.h"
#include "support/SceneFixture.h"

using engine::Vector3;

namespace {

// Integrates throttle, brakes and steering into the car's pose: 3 m/s^2 of drive, 7 of brake.
struct ToyCar {
    engine::Transform* transform;
    float speed = 0;    // m/s, never negative
    float heading = 0;  // degrees about y, 0 along +z
    float topSpeed = 0;

    void Step(const engine::VehicleInput& in, float dt) {
        float accel = in.throttle * 3 - in.brake * 7 - (in.handbrake ? 7.0f : 0.0f);
        speed = std::max(0.0f, speed + accel * dt);
        topSpeed = std::max(topSpeed, speed);
        float wheel = in.steer * 32 * engine::Mathf::Deg2Rad;
        heading += speed / 2.6f * std::tan(wheel) * dt * engine::Mathf::Rad2Deg;
        transform->SetRotation(engine::Quaternion::Euler(0, heading, 0));
        transform->SetPosition(transform->position() + transform->forward() * (speed * dt));
    }
};

class AutopilotTest : public SceneFixture {
protected:
    // Drives until the autopilot reports arrival or `seconds` pass; returns the seconds taken.
    float Drive(Autopilot& pilot, float seconds) {
        const float dt = 1.0f / 60;
        float t = 0;
        for (; t < seconds && !pilot.Arrived(); t += dt) car.Step(pilot.Read(), dt);
        return t;
    }

    engine::Ref<engine::GameObject> body = MakeObject("Car");
    ToyCar car{body->transform()};
    Autopilot pilot{body->transform(), [this] { return car.speed * 3.6f; }};
};

}  // namespace

TEST_F(AutopilotTest, FollowsARouteRoundACornerAndStopsAtItsEnd) {
    // North 60 m, then east 60 m (right of north is +x... the turn is to the right).
    pilot.SetRoute({{0, 0, 0}, {0, 0, 60}, {60, 0, 60}}, true);
    float taken = Drive(pilot, 60);
    ASSERT_TRUE(pilot.Arrived()) << "still driving after " << taken << " s";
    EXPECT_LT(Vector3::Distance(body->transform()->position(), {60, 0, 60}), 2.0f);
    EXPECT_LT(car.speed, 0.3f);
    EXPECT_LT(car.topSpeed * 3.6f, 47.0f);  // held near the cruise speed
    // Once there it holds still.
    for (int i = 0; i < 120; ++i) car.Step(pilot.Read(), 1.0f / 60);
    EXPECT_LT(car.speed, 0.01f);
}

TEST_F(AutopilotTest, StaysNearTheLaneOnTheWay) {
    pilot.SetRoute({{0, 0, 0}, {0, 0, 80}, {80, 0, 80}}, true);
    float worst = 0;
    const float dt = 1.0f / 60;
    for (float t = 0; t < 60 && !pilot.Arrived(); t += dt) {
        car.Step(pilot.Read(), dt);
        Vector3 p = body->transform()->position();
        // Distance to the L: the nearer of its two legs.
        float toFirst = std::hypot(p.x, std::max(0.0f, p.z - 80) + std::max(0.0f, -p.z));
        float toSecond = std::hypot(p.z - 80, std::max(0.0f, -p.x) + std::max(0.0f, p.x - 80));
        worst = std::max(worst, std::min(toFirst, toSecond));
    }
    EXPECT_TRUE(pilot.Arrived());
    EXPECT_LT(worst, 3.0f);  // inside a 3.5 m lane's half-width plus the corner's cut
}

TEST_F(AutopilotTest, HoldsStillWithoutARouteAndAfterHold) {
    for (int i = 0; i < 60; ++i) car.Step(pilot.Read(), 1.0f / 60);
    EXPECT_EQ(car.speed, 0);
    pilot.SetRoute({{0, 0, 0}, {0, 0, 200}}, false);
    for (int i = 0; i < 300; ++i) car.Step(pilot.Read(), 1.0f / 60);
    EXPECT_GT(car.speed, 5);
    pilot.Hold();
    for (int i = 0; i < 600; ++i) car.Step(pilot.Read(), 1.0f / 60);
    EXPECT_LT(car.speed, 0.01f);
    EXPECT_TRUE(pilot.Arrived());
}

TEST_F(AutopilotTest, DrivesAPlannedCityRoute) {
    CityLayout city;
    city.columns = city.rows = 3;
    city.blockSize = 40;
    city.roadWidth = 10;
    city.blocks.assign(9, BlockKind::Buildings);
    RoadGraph graph(city);
    std::vector<Vector3> lane = KeepRight(graph.Route({0, 0, 10}, {150, 0, 125}), 2.5f);
    body->transform()->SetPosition(lane.front());
    pilot.SetRoute(lane, true);
    Drive(pilot, 120);
    ASSERT_TRUE(pilot.Arrived());
    EXPECT_LT(Vector3::Distance(body->transform()->position(), lane.back()), 2.0f);
}
