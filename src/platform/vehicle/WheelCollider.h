// A wheel of a rigid body, for cars driven by code through motor torque, brakes and a steering
// angle (the pursuit cars): a suspension ray with a tyre, as a collider component.
#pragma once

#include <memory>

#include "platform/physics/Collider.h"

namespace engine {

namespace detail {
struct WheelSet;
}

// Place it on a child object of the car (or on the car's root with `center` set). The wheel
// hangs from its object's position plus `center` along the car's down axis: at rest under no
// load the wheel's centre is `suspensionDistance` below that point. Every wheel collider of one
// rigid body drives that body's one set of ray-cast wheels, built at the next physics step
// after a wheel is added or changed. A wheel has no collision shape of its own. Torques turn
// into forces at the tyre (torque over radius); a wheel with a brake torque does not drive.
class WheelCollider final : public Collider {
public:
    WheelCollider();
    ~WheelCollider() override;

    Vector3 center() const { return wheelCenter; }
    void SetCenter(const Vector3& value);
    float radius() const { return wheelRadius; }  // default 0.5
    void SetRadius(float value);
    float suspensionDistance() const { return suspension; }  // default 0.3
    void SetSuspensionDistance(float value);
    // Newtons per metre and newton-seconds per metre (defaults 35000 and 4500).
    float suspensionSpring() const { return spring; }
    float suspensionDamper() const { return damper; }
    void SetSuspensionSpring(float stiffness, float damping);
    // Tyre grip, peak friction over load (default 1.5).
    float frictionSlip() const { return grip; }
    void SetFrictionSlip(float value);

    // Newton-metres on the axle; negative drives backwards. Zero on a wheel that brakes.
    float motorTorque() const { return motor; }
    void SetMotorTorque(float value) { motor = value; }
    // Newton-metres of braking, 0 or more.
    float brakeTorque() const { return brake; }
    void SetBrakeTorque(float value) { brake = value < 0.0f ? 0.0f : value; }
    // Degrees about the car's up axis; positive turns to the right.
    float steerAngle() const { return steer; }
    void SetSteerAngle(float degrees) { steer = degrees; }

    // The wheel's centre and rotation (steering and spin included) in world space, as of the
    // last physics step; before the first one, the rest pose below the mount point.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The wheel touched the ground in the last physics step.
    bool isGrounded() const;
    // Turns per minute, signed like the car's forward speed.
    float rpm() const;

    // Hands this wheel's torques and angle to its body's wheels (joining them first).
    void FixedUpdate() override;

    // The subsystem's own bookkeeping.
    struct Mount;
    Mount& mount() const { return *wheelMount; }

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    void Changed();
    void Leave();
    bool Built() const;

    Vector3 wheelCenter;
    float wheelRadius = 0.5f;
    float suspension = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float grip = 1.5f;
    float motor = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    std::unique_ptr<Mount> wheelMount;
};

}  // namespace engine
