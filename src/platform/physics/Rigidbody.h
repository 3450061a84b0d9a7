// Rigid bodies: an object (with the colliders on it and below it) moved by the physics step.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

namespace detail {
struct BodyState;
}

// How AddForce interprets its vector.
enum class ForceMode {
    Force,           // newtons, applied over the next physics step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// A body simulated in its scene's physics world. The colliders of its object and of the
// objects below it (down to the next rigid body) form its shape; without a collider it still
// moves, but touches nothing.
//
// Pose sync: before each physics step a transform moved by game code is pushed to the body
// (a kinematic body takes its transform's pose every step); after the step a dynamic body
// that moved writes its pose back to its transform.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms, at least 1e-7 (smaller values are raised to it). Default 1.
    float mass() const;
    void SetMass(float kilograms);

    // A kinematic body is not moved by forces, gravity or contacts: it stays where it is and
    // follows its transform (or MovePosition/MoveRotation), pushing dynamic bodies it meets.
    // Turning it off at run time lets the body fall and be pushed from where it stands.
    bool isKinematic() const;
    void SetIsKinematic(bool value);

    bool useGravity() const;  // default true
    void SetUseGravity(bool value);

    // Linear and angular drag: each second the velocity loses about this share of itself
    // (0: none). Defaults 0 and 0.05.
    float drag() const;
    void SetDrag(float value);
    float angularDrag() const;
    void SetAngularDrag(float value);

    // World-space velocity in metres per second, and angular velocity in radians per second.
    // Setting either wakes the body; kinematic bodies ignore the set.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The centre of mass in the object's local space (unscaled), default the origin.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;

    // The body's pose: its object's world position and rotation as the physics world has them.
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // `force` in the object's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // `point` in world space: the force also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& point,
                            ForceMode mode = ForceMode::Force);
    // World-space torque (newton-metres for Force, newton-metre-seconds for Impulse).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Velocity of a world-space point fixed to the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Moves the body to a world pose in the next physics step: a kinematic body sweeps there
    // (pushing what is in the way), a dynamic one is placed there. The transform follows
    // after the step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // A sleeping body is not simulated until touched, woken or given a force or velocity.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The subsystem's state (its .cpp files only).
    detail::BodyState& state() const { return *body; }

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    std::unique_ptr<detail::BodyState> body;
};

}  // namespace engine
