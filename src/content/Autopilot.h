// The autopilot: a vehicle input source that drives a car along a lane route with pure-pursuit
// steering, slows for corners and brakes to a stand at the route's end when asked to stop
// there (v = sqrt(2 * braking * distance)). It reads the car's pose and speed and never touches
// the car otherwise, so it drives exactly as a player's controls would.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/input/VehicleInput.h"

namespace engine {
class Transform;
}

class Autopilot final : public engine::VehicleInputSource {
public:
    struct Settings {
        float cruiseSpeed = 45;     // km/h on a straight road
        float cornerSpeed = 20;     // km/h through a turn
        float braking = 3.5f;       // m/s^2 planned when slowing down (the car can do more)
        float lookahead = 7;        // m, the least pure-pursuit distance
        float wheelBase = 2.6f;     // m
        float maxSteerAngle = 32;   // degrees at full lock
        float arriveDistance = 1.0f;  // m from the end that counts as there
    };

    // `car` is the driven car's transform, `speedKmh` reads its speed (never negative).
    Autopilot(engine::Transform* car, std::function<float()> speedKmh);
    Autopilot(engine::Transform* car, std::function<float()> speedKmh, Settings settings);
    ~Autopilot() override;

    // Follows `route` (lane points, first near the car). With `stopAtEnd` the car brakes to a
    // stand at the last point; otherwise it keeps cruising past it.
    void SetRoute(std::vector<engine::Vector3> route, bool stopAtEnd);
    // Brakes to a stand where the car is and holds it there.
    void Hold();
    // True once a stop-at-end route has brought the car to a stand at its end, or a held car
    // stands.
    bool Arrived() const;
    // Metres left along the route from the car's place on it.
    float RemainingDistance() const;

    engine::VehicleInput Read() override;
    bool ScalesWithSensitivity() const override { return false; }

private:
    void Advance(engine::Vector3 position);
    engine::Vector3 PointAhead(float distance) const;
    float TargetSpeed(float remaining) const;
    float CornerAhead(float distance) const;

    engine::Ref<engine::Transform> car;
    std::function<float()> speedKmh;
    Settings settings;
    std::vector<engine::Vector3> route;
    std::vector<float> lengths;  // of each leg, as the car reads them every physics step
    size_t segment = 0;  // the route leg the car is on
    float along = 0;     // metres into that leg
    bool stopAtEnd = false;
    bool holding = true;
    bool arrived = false;
};
