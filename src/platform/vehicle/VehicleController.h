// The player's car: four ray-cast wheels on the rigid body of the car's root, driven by an input
// source (keyboard, controller, touch controls, the autopilot) and tuned per car.
#pragma once

#include <array>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/input/VehicleInput.h"
#include "platform/vehicle/VehicleTuning.h"

namespace engine {

class Rigidbody;
class Scene;
namespace detail {
class RaycastWheels;
}

// Lives on the car's root next to its Rigidbody and colliders. Each fixed step it reads its
// input source (when it has control), sets drive, brakes and steering, and the wheels act in
// the physics step that follows.
//
// Driving rules: throttle drives forwards up to maxSpeed (and brakes first if the car is
// rolling backwards) with the full engineForce up to kTorqueKnee and constant power above it,
// so the car pulls away at once and gathers speed ever more slowly; brake slows a car moving
// forwards and, once it has stood for kReverseDelay, drives backwards up to maxReverseSpeed;
// the handbrake is a full stop on all four wheels that never reverses. With no pedal pressed
// the engine and the road slow the car (kEngineBraking plus kDragPerSpeed per m/s), and below
// a walking pace it is held by its brakes, so that it does not creep.
// Steering follows the input at steeringSpeed: positive steer turns right. Steering from keys
// or buttons (VehicleInput::digitalSteer) ramps in over kDigitalRampTime and its lock shrinks
// with speed (DigitalLockShare), so a tap at city speed is a small correction; a stick or the
// autopilot steers the wheels directly.
class VehicleController final : public Behaviour {
public:
    // Speeds below this (km/h) read as 0: the suspension's settling, not motion.
    static constexpr float kRestSpeed = 0.1f;
    // Below this (km/h, either way) the car counts as standing: the brake pedal reverses.
    static constexpr float kStandSpeed = 1.0f;
    // Below this (km/h) a car with no pedal pressed is held by its brakes.
    static constexpr float kHoldSpeed = 3.0f;
    // m/s^2 that slow a car with no pedal pressed (engine braking, rolling resistance)...
    static constexpr float kEngineBraking = 0.9f;
    // ...and m/s^2 more per m/s of speed (the air).
    static constexpr float kDragPerSpeed = 0.035f;
    // km/h up to which full throttle gives the whole engineForce; above it the force falls as
    // 1/speed (constant power).
    static constexpr float kTorqueKnee = 30.0f;
    // Seconds a held brake keeps a stopped car standing before it starts to reverse, so that
    // braking to a stand does not roll straight on backwards.
    static constexpr float kReverseDelay = 0.4f;
    // Seconds in which steering from keys or buttons reaches its lock; it returns twice as fast.
    static constexpr float kDigitalRampTime = 0.5f;
    // The share of full lock that keys and buttons give at `kmh`: all of it when standing, half
    // at kHalfLockSpeed, less beyond.
    static constexpr float kHalfLockSpeed = 20.0f;
    static float DigitalLockShare(float kmh);
    // Newtons that full throttle gives at `kmh` forwards (before the taper at the top speed).
    float EngineForceAt(float kmh) const;

    explicit VehicleController(const VehicleTuning& tuning = {});
    ~VehicleController() override;

    // Changes the car's numbers; the wheels are rebuilt before the next fixed step. Numbers
    // out of range are refused with a log line naming the field; the old tuning stays.
    bool SetTuning(const VehicleTuning& tuning);
    const VehicleTuning& tuning() const { return carTuning; }

    // The car's speed in km/h: never negative, 0 when it stands (below kRestSpeed).
    float CurrentSpeed() const;
    // Speed along the car's forward axis in km/h, negative when it rolls backwards.
    float ForwardSpeed() const;

    // Off: the input is ignored and every wheel brakes, so the car comes to rest and stays,
    // whatever the input source reads. On by default.
    void SetControl(bool hasControl) { control = hasControl; }
    bool HasControl() const { return control; }

    // Not owned; it must outlive its use here or be replaced first. Null (the default): no input.
    void SetInputSource(VehicleInputSource* source) { input = source; }
    VehicleInputSource* inputSource() const { return input; }
    // The controls as applied in the last fixed step (all zero while control is off).
    const VehicleInput& appliedInput() const { return applied; }

    // Front wheel angle now, in degrees (positive right).
    float SteerAngle() const { return steerAngle; }
    // Full lock in degrees for the current source: the stored steering sensitivity scales a
    // player's steering (see SensitivityScales); sources that steer by angle get maxSteerAngle.
    float MaxSteerAngle() const;
    // Front-to-rear axle distance in metres, for steering by geometry.
    float WheelBase() const;

    // The stored "sensitivity" (0..1, default 0.5) as factors on the steering speed and on
    // full lock: 0.5 gives 1 and 1; 0 gives 0.5 and 0.75; 1 gives 1.5 and 1.25.
    struct SteeringScale {
        float speed;
        float angle;
    };
    static SteeringScale SensitivityScales(float sensitivity);

    // Wheel poses in world space (centre of the wheel; rotation with steering and spin), for
    // the renderer. `wheel` is a VehicleTuning::Wheel; out of range reads the root's pose.
    void GetWheelPose(int wheel, Vector3& position, Quaternion& rotation) const;
    bool IsGrounded(int wheel) const;
    // A transform to place on that wheel's pose after every frame's updates (null: none).
    void SetWheelVisual(int wheel, Transform* visual);

    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void OnComponentDisable() override;

private:
    bool EnsureWheels();
    void BuildWheels();
    VehicleInput ReadInput();
    void Steer(const VehicleInput& in, float dt);
    void Drive(const VehicleInput& in, float dt);
    void HardBrake(float v);
    void ApplyPedals(float driveForce, float brakeShare, bool lockRear);
    void DropWheels();

    VehicleTuning carTuning;
    std::unique_ptr<detail::RaycastWheels> wheels;
    // Held only while the wheels stand on it: a handle to our own object kept for good would
    // keep the object from ever being freed.
    Ref<Rigidbody> chassis;
    Scene* wheelsScene = nullptr;
    bool rebuild = true;
    bool toldNoBody = false;  // the missing body is logged once, not every step
    bool control = true;
    VehicleInputSource* input = nullptr;
    VehicleInput applied;
    float steerAngle = 0.0f;
    float stoodOnBrake = 0.0f;  // seconds the brake has held the car at a stand
    std::array<Ref<Transform>, VehicleTuning::WheelCount> visuals;
};

}  // namespace engine
