// Internal to the vehicle subsystem (includes Bullet; game code never includes it): a set of
// ray-cast wheels on one rigid body, built on Bullet's btRaycastVehicle. Both VehicleController
// and the WheelColliders of a body drive one of these.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {
class Scene;
}

namespace engine::detail {

// One wheel, in the chassis body's frame (Bullet's centre-of-mass frame). Stiffness and damping
// are in newtons per metre and newton-seconds per metre; they are divided by the chassis mass
// each step, as btRaycastVehicle wants them per unit of mass.
struct WheelSpec {
    btVector3 connection{0, 0, 0};  // top of the suspension
    float radius = 0.35f;
    float restLength = 0.3f;  // suspension length with no load
    float travel = 0.3f;      // how far the suspension may compress or extend from rest
    float stiffness = 35000.0f;
    float damping = 4500.0f;
    float frictionSlip = 1.5f;  // tyre grip as peak friction over load
    float rollInfluence = 0.1f;
    bool front = false;
};

// Ray casts for the wheels: the nearest solid surface, skipping the car's own body and anything
// without a contact response (trigger zones), so a car standing in a zone keeps its ground.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const btCollisionObject& self)
        : world(world), self(self) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world;
    const btCollisionObject& self;
};

// Bullet's vehicle, with tyre friction resolved against the velocity that the next step will
// integrate (its gravity included). Bullet runs actions after integration, so friction that
// cancels only the present velocity lets a braked car on a slope creep at g*sin(slope)*dt.
class GripVehicle final : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateFriction(btScalar step) override;
};

// The wheels as a world action. Forces are set between steps and converted to Bullet's
// per-step impulses inside the step, so they hold for any step length. A chassis without mass
// (kinematic or static) or out of its world is left alone: Bullet's vehicle would divide by its
// zero inverse mass, or push a body that nothing simulates.
class RaycastWheels final : public btActionInterface {
public:
    // Joins the scene's world as an action; the chassis is kept awake for as long as it has
    // wheels (a sleeping body would gather the suspension's impulses and leap when woken).
    RaycastWheels(Scene& scene, btRigidBody& chassis);
    // Does not touch the world or the body: component destructors may run after the scene is
    // gone, so the owner calls Detach while both still live.
    ~RaycastWheels() override = default;
    RaycastWheels(const RaycastWheels&) = delete;
    RaycastWheels& operator=(const RaycastWheels&) = delete;

    // Leaves the world and gives the chassis back its own activation state. Idempotent.
    void Detach();

    // Returns the new wheel's index.
    int AddWheel(const WheelSpec& spec);
    int wheelCount() const { return vehicle.getNumWheels(); }
    btRigidBody& chassis() const { return body; }

    // Newtons along the wheel's rolling direction; negative drives backwards. A wheel with a
    // drive force ignores its brake (Bullet's rule), so callers brake with the drive at 0.
    void SetDriveForce(int wheel, float newtons);
    // Newtons of braking (>= 0).
    void SetBrakeForce(int wheel, float newtons);
    // Radians; positive turns the car to the right.
    void SetSteering(int wheel, float radians);
    void SetSuspension(int wheel, float stiffness, float damping);
    // A force pressing the chassis along its down axis, `perSpeed` newtons per m/s of speed.
    void SetDownforce(float perSpeed) { downforcePerSpeed = perSpeed; }
    // While on, a car on all its wheels that only creeps (below kHoldSlide) is held where it
    // stands, as static friction would: Bullet's tyres resolve against one step's velocity at
    // a time and let a braked car slide slowly down a slope.
    static constexpr float kHoldSlide = 0.5f;
    void SetHold(bool on) { hold = on; }

    const btWheelInfo& wheel(int index) const { return vehicle.getWheelInfo(index); }
    bool IsGrounded(int index) const { return wheel(index).m_raycastInfo.m_isInContact; }
    // The velocity the chassis moved with in the last step. The body's own velocity also holds
    // the suspension's push against the next step's gravity (g*dt upwards at rest), which is
    // no motion.
    const btVector3& MovedVelocity() const { return moved; }
    // Metres per second of MovedVelocity along the chassis forward axis (negative reversing).
    float ForwardSpeed() const;
    // Radians the wheel turned in the last step.
    float DeltaRotation(int index) const { return wheel(index).m_deltaRotation; }

    void updateAction(btCollisionWorld* collisionWorld, btScalar step) override;
    void debugDraw(btIDebugDraw* drawer) override { (void)drawer; }

private:
    struct Forces {
        float drive = 0.0f;
        float brake = 0.0f;
        float stiffness = 0.0f;
        float damping = 0.0f;
    };
    void PressDown(btScalar step);
    void ApplyForces(btScalar step);
    void PlaceWheels();
    void Hold(btScalar step);

    Scene* scene;
    btRigidBody& body;
    int savedActivation;
    bool attached = true;
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    GripVehicle vehicle;
    std::vector<Forces> forces;
    btVector3 moved{0, 0, 0};
    float downforcePerSpeed = 0.0f;
    bool hold = false;
};

}  // namespace engine::detail
