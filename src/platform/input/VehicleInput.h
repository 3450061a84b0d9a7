// What drives a car: the VehicleInputSource interface (keyboard, controller, touch controls,
// the autopilot) and the sources built on Input.
#pragma once

#include <memory>

namespace engine {

// One reading of the driver's controls. Steer runs -1 (full left) to 1 (full right).
struct VehicleInput {
    float steer = 0.0f;
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1; held at a standstill it drives backwards
    bool handbrake = false;  // a full stop on every wheel; never reverses
    // The steering comes from keys or buttons (all or nothing), not from a stick or a planner:
    // the car eases it in and gives it less lock at speed.
    bool digitalSteer = false;
};

class VehicleInputSource {
public:
    virtual ~VehicleInputSource() = default;
    // The controls as they stand now. Called by the vehicle once per fixed step.
    virtual VehicleInput Read() = 0;
    // A player's steering follows the stored steering sensitivity. A source that steers by
    // wheel angle (the autopilot) returns false: its full lock is then the car's own.
    virtual bool ScalesWithSensitivity() const { return true; }
};

// Arrows or WASD: left/right steer, up throttles, down brakes (and reverses); Space brakes to a
// stand and holds the car there.
class KeyboardVehicleInput final : public VehicleInputSource {
public:
    VehicleInput Read() override;
};

// Left stick steers (with a dead zone), right trigger throttles, left trigger brakes, button A
// is the handbrake.
class ControllerVehicleInput final : public VehicleInputSource {
public:
    static constexpr float kDeadZone = 0.15f;
    VehicleInput Read() override;
};

// The on-screen controls: the UI sets the pressed flags. Steering eases towards full lock while
// a steer button is held (kSteerRate per second) and back to the centre when none is
// (kReturnRate per second), measured in scaled game time between reads.
class TouchVehicleInput final : public VehicleInputSource {
public:
    static constexpr float kSteerRate = 3.0f;
    static constexpr float kReturnRate = 5.0f;

    bool steerLeft = false;
    bool steerRight = false;
    bool throttle = false;
    bool brake = false;

    VehicleInput Read() override;
    // Drops the eased steering back to the centre (a new level, a paused game).
    void ResetSteering();

private:
    float steer = 0.0f;
    double lastRead = -1.0;
};

// The strongest of two readings on each control (largest magnitude; ties keep `a`); the
// handbrake is on if either has it; the steering is digital if the chosen steering is.
VehicleInput Strongest(const VehicleInput& a, const VehicleInput& b);

// Keyboard, controller and touch together: the default source of the window.
class CombinedVehicleInput final : public VehicleInputSource {
public:
    VehicleInput Read() override;
    // The touch controls, for the UI to press.
    TouchVehicleInput& touch() { return touchInput; }

private:
    KeyboardVehicleInput keyboardInput;
    ControllerVehicleInput controllerInput;
    TouchVehicleInput touchInput;
};

}  // namespace engine
