// Ray-cast wheels on Bullet's btRaycastVehicle, with our ground ray and per-step force conversion.
#include "platform/vehicle/RaycastWheels.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/physics/BulletAccess.h"

namespace engine::detail {
namespace {

// Right, up and forward are x, y and z, as in the engine; wheels hang down and roll about -x,
// which makes positive steering turn right and positive drive push forward.
const btVector3 kWheelDown(0, -1, 0);
const btVector3 kWheelAxle(-1, 0, 0);

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    // The nearest hit that can carry a wheel. Bullet's default cast against convex shapes is
    // off by up to a couple of centimetres, varying from step to step, enough to make a resting
    // car shiver: boxes are met exactly, other convex shapes with the GJK cast.
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    bullet::GroundRayTest(world, &self, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    // Bullet's vehicle reads the ground as a btRigidBody (its velocity and inertia): static
    // colliders are plain collision objects, so they stand in as Bullet's fixed body.
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    return const_cast<btRigidBody*>(body ? body : &btTypedConstraint::getFixedBody());
}

RaycastWheels::RaycastWheels(Scene& scene, btRigidBody& chassis)
    : scene(&scene),
      body(chassis),
      savedActivation(chassis.getActivationState()),
      raycaster(bullet::World(scene), chassis),
      vehicle(tuning, &chassis, &raycaster) {
    vehicle.setCoordinateSystem(0, 1, 2);
    body.forceActivationState(DISABLE_DEACTIVATION);
    bullet::AddAction(scene, this);
}

void RaycastWheels::Detach() {
    if (!attached) return;
    attached = false;
    bullet::RemoveAction(*scene, this);
    if (body.getActivationState() == DISABLE_DEACTIVATION &&
        savedActivation != DISABLE_DEACTIVATION) {
        body.forceActivationState(ACTIVE_TAG);
    }
}

int RaycastWheels::AddWheel(const WheelSpec& spec) {
    btRaycastVehicle::btVehicleTuning t;
    t.m_maxSuspensionTravelCm = spec.travel * 100.0f;
    t.m_frictionSlip = spec.frictionSlip;
    // Bullet's default cap (6000 N) would let a heavy car sink through its springs.
    t.m_maxSuspensionForce = 1e9f;
    btWheelInfo& w = vehicle.addWheel(spec.connection, kWheelDown, kWheelAxle, spec.restLength,
                                      spec.radius, t, spec.front);
    w.m_rollInfluence = spec.rollInfluence;
    // Bullet leaves the ray's results unset until the first step: start at rest, off the ground.
    btWheelInfo::RaycastInfo& ray = w.m_raycastInfo;
    ray.m_suspensionLength = spec.restLength;
    ray.m_isInContact = false;
    ray.m_groundObject = nullptr;
    ray.m_contactPointWS =
        ray.m_hardPointWS + ray.m_wheelDirectionWS * (spec.restLength + spec.radius);
    ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
    w.m_skidInfo = 1.0f;
    w.m_wheelsSuspensionForce = 0.0f;
    const int index = wheelCount() - 1;
    vehicle.updateWheelTransform(index, false);
    forces.push_back({0.0f, 0.0f, spec.stiffness, spec.damping});
    return index;
}

void RaycastWheels::SetDriveForce(int wheel, float newtons) { forces.at(wheel).drive = newtons; }

void RaycastWheels::SetBrakeForce(int wheel, float newtons) {
    forces.at(wheel).brake = std::max(0.0f, newtons);
}

void RaycastWheels::SetSteering(int wheel, float radians) {
    vehicle.setSteeringValue(radians, wheel);
}

void RaycastWheels::SetSuspension(int wheel, float stiffness, float damping) {
    forces.at(wheel).stiffness = std::max(0.0f, stiffness);
    forces.at(wheel).damping = std::max(0.0f, damping);
}

void GripVehicle::updateFriction(btScalar step) {
    btRigidBody& body = *getRigidBody();
    const btVector3 coming = body.getGravity() * step;
    body.setLinearVelocity(body.getLinearVelocity() + coming);
    btRaycastVehicle::updateFriction(step);
    body.setLinearVelocity(body.getLinearVelocity() - coming);
}

float RaycastWheels::ForwardSpeed() const {
    btVector3 forward = body.getWorldTransform().getBasis().getColumn(2);
    return moved.dot(forward);
}

void RaycastWheels::updateAction(btCollisionWorld* collisionWorld, btScalar step) {
    (void)collisionWorld;
    moved = body.getLinearVelocity();
    if (wheelCount() == 0 || !body.isInWorld()) return;
    if (body.isStaticOrKinematicObject() || body.getInvMass() == 0.0f) return;
    ApplyForces(step);
    vehicle.updateVehicle(step);
    PlaceWheels();
    if (hold) Hold(step);
    PressDown(step);
}

// Takes away the slide along the ground that the body would have in the next step.
void RaycastWheels::Hold(btScalar step) {
    btVector3 up(0, 0, 0);
    for (int i = 0; i < wheelCount(); ++i) {
        if (!IsGrounded(i)) return;
        up += wheel(i).m_raycastInfo.m_contactNormalWS;
    }
    up.normalize();
    const btVector3 next = body.getLinearVelocity() + body.getGravity() * step;
    const btVector3 slide = next - up * next.dot(up);
    if (slide.length() > kHoldSlide) return;
    body.setLinearVelocity(body.getLinearVelocity() - slide);
    const btVector3 spin = body.getAngularVelocity();
    body.setAngularVelocity(spin - up * spin.dot(up));
}

void RaycastWheels::ApplyForces(btScalar step) {
    const float mass = 1.0f / body.getInvMass();
    for (int i = 0; i < wheelCount(); ++i) {
        btWheelInfo& w = vehicle.getWheelInfo(i);
        const Forces& f = forces[static_cast<std::size_t>(i)];
        w.m_engineForce = f.drive;
        w.m_brake = f.brake * step;  // Bullet's brake is the most impulse a step may use
        w.m_suspensionStiffness = f.stiffness / mass;
        w.m_wheelsDampingCompression = f.damping / mass;
        w.m_wheelsDampingRelaxation = f.damping / mass;
    }
}

// Bullet places the wheels before casting their rays: place them again on this step's rays
// (which also clears the contact flag, so it is kept).
void RaycastWheels::PlaceWheels() {
    for (int i = 0; i < wheelCount(); ++i) {
        btWheelInfo& w = vehicle.getWheelInfo(i);
        const bool contact = w.m_raycastInfo.m_isInContact;
        vehicle.updateWheelTransform(i, false);
        w.m_raycastInfo.m_isInContact = contact;
    }
}

// Applied as an impulse: actions run after the step's forces have been integrated.
void RaycastWheels::PressDown(btScalar step) {
    if (downforcePerSpeed == 0.0f) return;
    btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    float speed = body.getLinearVelocity().length();
    body.applyCentralImpulse(up * (-downforcePerSpeed * speed * step));
}

}  // namespace engine::detail
