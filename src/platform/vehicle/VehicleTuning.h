// How one car drives: the numbers that content fills in per car (from the cars file).
#pragma once

#include <array>

#include "platform/core/Vector.h"

namespace engine {

enum class DriveWheels { Front, Rear, All };

struct VehicleTuning {
    // Wheel order everywhere: front left, front right, rear left, rear right.
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight, WheelCount };

    float mass = 1400.0f;            // kg, given to the car's rigid body
    float engineForce = 6000.0f;     // N at full throttle, shared by the driven wheels
    float reverseShare = 0.5f;       // share of engineForce that drives backwards
    float brakeForce = 12000.0f;     // N at full brake, shared by all four wheels
    float handbrakeForce = 8000.0f;  // N, shared by the rear wheels
    float maxSteerAngle = 32.0f;     // degrees of the front wheels at full lock
    float steeringSpeed = 120.0f;    // degrees per second that the front wheels turn
    float frictionSlip = 1.5f;       // tyre grip: peak friction over load
    float rollInfluence = 0.1f;      // 1 is physical; lower keeps the car from tipping in turns
    float suspensionStiffness = 35000.0f;  // N/m per wheel
    float suspensionDamping = 4500.0f;     // N*s/m per wheel
    float suspensionRestLength = 0.3f;     // m, with no load
    float suspensionTravel = 0.25f;        // m either way from rest
    float wheelRadius = 0.35f;             // m
    // Tops of the suspensions in the car's local space.
    std::array<Vector3, WheelCount> wheelPositions = {
        Vector3(-0.8f, 0.0f, 1.3f), Vector3(0.8f, 0.0f, 1.3f), Vector3(-0.8f, 0.0f, -1.3f),
        Vector3(0.8f, 0.0f, -1.3f)};
    float maxSpeed = 120.0f;        // km/h forwards
    float maxReverseSpeed = 25.0f;  // km/h backwards
    float downforce = 0.0f;         // N per m/s of speed, pressing the car onto the road
    DriveWheels drive = DriveWheels::Rear;
};

// The name of the first field whose value no car can drive with (not finite, a mass or radius
// of 0 or less, a negative force, full lock of 90 degrees or more...), or null when all are fine.
const char* InvalidTuningField(const VehicleTuning& tuning);

}  // namespace engine
