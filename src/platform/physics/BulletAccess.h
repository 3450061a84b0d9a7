// The Bullet side of the physics subsystem, for the engine's own .cpp files (the vehicle's wheels
// among them): the scene's dynamics world, a rigid body's Bullet body, conversions between our
// math types and Bullet's, the hook that adds actions to the world, and a vehicle ray caster that
// follows our ray-cast rules. Game code never includes this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class Rigidbody;

namespace bullet {

// Positions, directions and rotations map one to one: both sides apply a quaternion to a vector
// with the same formula, so no axis is flipped.
inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The scene's dynamics world, created on first use (which also registers the stepping system with
// the live engine). Gravity is Physics::gravity(). The world is stepped once per fixed step with
// stepSimulation(fixedStep, 0): one substep of exactly the fixed step, no interpolation.
btDiscreteDynamicsWorld& World(Scene& scene);

// The Bullet body of a rigid body component. The pointer is stable for the component's whole
// life; the body is in its scene's world while the component is active-and-enabled (colliders and
// bodies that changed join at the start of the next physics step or query).
// The body's frame is the object's frame moved to Rigidbody::centerOfMass() (same rotation), so a
// point p in the object's local space is at p - centerOfMass() in the body's local space.
btRigidBody* Body(Rigidbody& body);

// Adds an action (a ray-cast vehicle, say) that Bullet updates inside every physics step of the
// scene's world. The caller keeps ownership and must remove it before deleting it. Adding twice
// is harmless; removing an action that is not there does nothing.
void AddAction(Scene& scene, btActionInterface* action);
void RemoveAction(Scene& scene, btActionInterface* action);

// Where the segment from `from` to `to` (in the box's own frame) first enters the box of
// half-extents `half` centred on the origin: the fraction along the segment and the outward
// normal of the face it crosses. False for a miss, or for a start inside the box. Exact, where
// Bullet's tests of convex shapes iterate to a tolerance.
bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& half,
              btScalar& fraction, btVector3& normal);

// True if `p` (in the box's own frame) lies in the box of half-extents `half`, faces included.
inline bool InsideBox(const btVector3& p, const btVector3& half) {
    return btFabs(p.x()) <= half.x() && btFabs(p.y()) <= half.y() && btFabs(p.z()) <= half.z();
}

// The nearest solid hit of a ray that does not see `self` nor anything without a contact
// response (trigger zones), filtered by `result`'s collision groups as Bullet's rayTest does.
// Boxes are met exactly (EnterBox, their margin included, as Bullet's own box is); other shapes
// get Bullet's test with the convex cast that the result's flags choose. The broadphase is walked
// as rayTest walks it, so other shapes are met in the same order.
void GroundRayTest(btCollisionWorld& world, const btCollisionObject* self,
                   btCollisionWorld::ClosestRayResultCallback& result);

// The same, with a compound made only of boxes also met box by box, exactly, as scene queries
// (Physics::Raycast) meet a body's boxes: for a twin on Bullet alone of the game's ray queries.
void BoxExactRayTest(btCollisionWorld& world, const btCollisionObject* self,
                     btCollisionWorld::ClosestRayResultCallback& result);

// A vehicle ray caster with Physics::Raycast's rules: trigger colliders and colliders on layer 2
// ("Ignore Raycast") are not hit, nor is any collider that contains the ray's start, so wheels
// mounted inside their own car's colliders see only the ground below. castRay returns the Bullet
// body that was hit (null for none). It must be a btRigidBody: btRaycastVehicle reads the result
// as one (velocity, inertia), so a static collider's plain btCollisionObject is returned as
// &btTypedConstraint::getFixedBody() instead (as RaycastWheels' own ray caster does). It reads
// the world as it stands, so it may be called inside the step (from an action).
class SceneRaycaster final : public btVehicleRaycaster {
public:
    explicit SceneRaycaster(Scene& scene) : scene(&scene) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    Scene* scene;
};

}  // namespace bullet
}  // namespace engine
