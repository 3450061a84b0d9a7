// Pure pursuit along the lane route, with speed planned from corners and the stop ahead.
#include "content/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

using engine::Vector3;

namespace {

// Route points and the car's position are both flattened, so lengths and progress are measured on
// the ground plane.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// 45 km/h is 12.5 m/s.
float KmhToMs(float kmh) { return kmh / 3.6f; }

}  // namespace

Autopilot::Autopilot(engine::Transform* car, std::function<float()> speedKmh)
    : Autopilot(car, std::move(speedKmh), Settings{}) {}

Autopilot::Autopilot(engine::Transform* car, std::function<float()> speedKmh, Settings settings)
    : car(car), speedKmh(std::move(speedKmh)), settings(settings) {}

Autopilot::~Autopilot() = default;

// `lengths` has one entry fewer than `route` and must be rebuilt with it, as both are indexed by
// `segment`. A route of fewer than two points has no leg to follow, so the car holds.
void Autopilot::SetRoute(std::vector<Vector3> points, bool stop) {
    route = std::move(points);
    for (Vector3& p : route) p = Flat(p);
    lengths.clear();
    for (size_t i = 0; i + 1 < route.size(); ++i)
        lengths.push_back(Vector3::Distance(route[i], route[i + 1]));
    segment = 0;
    along = 0;
    stopAtEnd = stop;
    holding = route.size() < 2;
    arrived = false;
}

void Autopilot::Hold() {
    route.clear();
    lengths.clear();
    holding = true;
}

bool Autopilot::Arrived() const {
    return (arrived || holding) && (!speedKmh || speedKmh() < 1);
}

float Autopilot::RemainingDistance() const {
    // Without a leg `lengths` is empty and must not be indexed.
    if (route.size() < 2) return 0;
    float left = lengths[segment] - along;
    for (size_t i = segment + 1; i < lengths.size(); ++i) left += lengths[i];
    return std::max(left, 0.0f);
}

// Moves the car's place on the route forwards to the point nearest to it, never backwards.
void Autopilot::Advance(Vector3 position) {
    while (segment + 1 < route.size()) {
        Vector3 a = route[segment], b = route[segment + 1];
        float length = lengths[segment];
        // Metres into the leg at the point nearest the car. On a 10 m leg with `along` at 4, a car
        // at 6 moves it to 6, while one at 3 leaves it at 4. A leg of zero length counts as
        // finished, which avoids dividing by zero.
        float t = length > 0 ? Vector3::Dot(position - a, (b - a) / length) : length;
        along = std::clamp(t, along, length);
        // The last leg is never left, so `segment` stays a valid index into `lengths`.
        if (t < length || segment + 2 >= route.size()) return;
        ++segment;
        along = 0;
    }
}

Vector3 Autopilot::PointAhead(float distance) const {
    size_t i = segment;
    // Measured from the start of the current leg: 6 m into a 10 m leg, 7 m ahead is 13, which is 3
    // m into the next one.
    float at = along + distance;
    while (i + 1 < route.size()) {
        float length = lengths[i];
        if (at <= length || i + 2 >= route.size()) {
            Vector3 direction = length > 0 ? (route[i + 1] - route[i]) / length : Vector3::zero();
            // Past the end of a route that does not stop there, carry straight on.
            return route[i] + direction * (stopAtEnd ? std::min(at, length) : at);
        }
        at -= length;
        ++i;
    }
    return route.back();
}

// The largest change of heading (degrees) within `distance` metres ahead.
float Autopilot::CornerAhead(float distance) const {
    Vector3 here = PointAhead(0), near = PointAhead(distance * 0.5f), far = PointAhead(distance);
    Vector3 first = Flat(near - here), second = Flat(far - near);
    // Near the end of a stopping route the samples fall together and give no direction, so
    // anything under 1 cm counts as no corner.
    if (first.sqrMagnitude() < 1e-4f || second.sqrMagnitude() < 1e-4f) return 0;
    return Vector3::Angle(first, second);
}

float Autopilot::TargetSpeed(float remaining) const {
    float target = settings.cruiseSpeed;
    float brakingDistance = std::max(settings.lookahead * 3, 25.0f);
    if (CornerAhead(brakingDistance) > 30) target = settings.cornerSpeed;
    if (stopAtEnd) {
        // Aims half the arrive distance short of the end, so that the car comes to its stand
        // inside the zone that counts as arrived.
        float stopIn = std::max(remaining - settings.arriveDistance * 0.5f, 0.0f);
        // With the default braking, 10 m to the stop gives sqrt(2 * 3.5 * 10) = 8.4 m/s, about 30
        // km/h.
        target = std::min(target, 3.6f * std::sqrt(2 * settings.braking * stopIn));
    }
    return target;
}

engine::VehicleInput Autopilot::Read() {
    engine::VehicleInput input;
    float speed = speedKmh ? speedKmh() : 0;
    if (!car || holding || arrived) {
        input.handbrake = true;
        input.brake = speed > 1 ? 1.0f : 0.0f;  // a held brake at a stand would reverse
        return input;
    }
    Vector3 position = Flat(car->position());
    // Must come before PointAhead() and RemainingDistance(), which both start from the place it
    // updates.
    Advance(position);
    // Looks 0.8 s ahead, but not less than the lookahead: 10 m at 45 km/h, and the default 7 m at
    // 20 km/h.
    float reach = std::max(settings.lookahead, KmhToMs(speed) * 0.8f);
    Vector3 local = car->InverseTransformPoint(PointAhead(reach));
    float distance2 = local.x * local.x + local.z * local.z;
    // The pure-pursuit angle. A point 1 m to the side and 7 m ahead gives 5.2 / 50 = 0.104 rad,
    // about 6 degrees or 0.19 of full lock. The floor of 1 keeps a very near point from dividing
    // by almost zero.
    float angle = std::atan2(2 * settings.wheelBase * local.x, std::max(distance2, 1.0f));
    input.steer = std::clamp(angle * engine::Mathf::Rad2Deg / settings.maxSteerAngle, -1.0f, 1.0f);
    const float remaining = RemainingDistance();
    float target = TargetSpeed(remaining);
    // Stays set until SetRoute(), so later calls only hold the car.
    if (stopAtEnd && remaining <= settings.arriveDistance && speed < 1) arrived = true;
    float error = target - speed;
    // Being 5 km/h too slow gives 0.6 throttle, and 5 too fast gives 0.5 brake; the clamps keep
    // the two from acting together.
    input.throttle = std::clamp(error * 0.12f, 0.0f, 1.0f);
    input.brake = speed > 1 ? std::clamp(-error * 0.1f, 0.0f, 1.0f) : 0.0f;
    // The brake is let go at 1 km/h and below, so the handbrake holds the car at the stop point.
    if (target < 0.5f) input.handbrake = true;
    return input;
}
