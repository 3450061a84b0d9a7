// Range checks for the per-car numbers, so a bad entry in the cars file is named, not driven.
#include "platform/vehicle/VehicleTuning.h"

#include <cmath>

namespace engine {
namespace {

// Checks a car's tuning against a table of limits and yields the name of the first number that
// breaks its limit, or null when all pass. Each scalar becomes one row, tested in table order; the
// wheel positions follow and need only be finite.
struct Range {
    const char* name;
    float value;
    float low;
    float high;
    bool lowIncluded;
};

// The upper bound always counts as inside; lowIncluded decides the lower one. So a brakeForce of 0
// passes, a mass of 0 fails, and a maxSteerAngle of 89 still fits.
bool Fits(const Range& r) {
    if (!std::isfinite(r.value) || r.value > r.high) return false;
    return r.lowIncluded ? r.value >= r.low : r.value > r.low;
}

bool FinitePoint(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// The returned name is a string literal, so it stays valid after the local table is gone.
const char* InvalidTuningField(const VehicleTuning& t) {
    constexpr float big = 1e12f;
    const Range ranges[] = {
        {"mass", t.mass, 0.0f, big, false},
        {"engineForce", t.engineForce, 0.0f, big, true},
        {"reverseShare", t.reverseShare, 0.0f, 1.0f, true},
        {"brakeForce", t.brakeForce, 0.0f, big, true},
        {"handbrakeForce", t.handbrakeForce, 0.0f, big, true},
        {"maxSteerAngle", t.maxSteerAngle, 0.0f, 89.0f, true},
        {"steeringSpeed", t.steeringSpeed, 0.0f, big, false},
        {"frictionSlip", t.frictionSlip, 0.0f, big, false},
        {"rollInfluence", t.rollInfluence, 0.0f, 1.0f, true},
        {"suspensionStiffness", t.suspensionStiffness, 0.0f, big, false},
        {"suspensionDamping", t.suspensionDamping, 0.0f, big, true},
        {"suspensionRestLength", t.suspensionRestLength, 0.0f, big, false},
        {"suspensionTravel", t.suspensionTravel, 0.0f, big, true},
        {"wheelRadius", t.wheelRadius, 0.0f, big, false},
        {"maxSpeed", t.maxSpeed, 0.0f, big, false},
        {"maxReverseSpeed", t.maxReverseSpeed, 0.0f, big, true},
        {"downforce", t.downforce, 0.0f, big, true},
    };
    // With several bad values the earliest row wins: mass 0 and wheelRadius 0 together give
    // "mass".
    for (const Range& r : ranges) {
        if (!Fits(r)) return r.name;
    }
    // One name covers all the wheels, so the result does not tell which position failed.
    for (const Vector3& p : t.wheelPositions) {
        if (!FinitePoint(p)) return "wheelPositions";
    }
    return nullptr;
}

}  // namespace engine
