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
// rolling backwards); brake slows a car moving forwards and, once it stands, drives backwards
// up to maxReverseSpeed; the handbrake locks the rear wheels. With no pedal pressed the car
// coasts down, and below a walking pace it is held by its brakes, so that it does not creep.
// Steering follows the input at steeringSpeed: positive steer turns right.
class VehicleController final : public Behaviour {
public:
    // Speeds below this (km/h) read as 0: the suspension's settling, not motion.
    static constexpr float kRestSpeed = 0.1f;
    // Below this (km/h, either way) the car counts as standing: the brake pedal reverses.
    static constexpr float kStandSpeed = 1.0f;
    // Below this (km/h) a car with no pedal pressed is held by its brakes.
    static constexpr float kHoldSpeed = 3.0f;
    // Share of the brake force that slows a coasting car (rolling resistance, engine braking).
    static constexpr float kCoastBrake = 0.04f;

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
    void Drive(const VehicleInput& in);
    void ApplyPedals(float driveForce, float brakeShare, bool handbrake);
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
    std::array<Ref<Transform>, VehicleTuning::WheelCount> visuals;
};

}  // namespace engine
