// Ray-cast wheels on Bullet's btRaycastVehicle, with our ground ray and per-step force conversion.
#include "platform/vehicle/RaycastWheels.h"

#include <algorithm>

namespace engine::detail {
namespace {

// The nearest hit that can carry a wheel.
struct GroundRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    GroundRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : ClosestRayResultCallback(from, to), self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &self || !object->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }

    const btCollisionObject& self;
};

// Right, up and forward are x, y and z, as in the engine; wheels hang down and roll about -x,
// which makes positive steering turn right and positive drive push forward.
const btVector3 kWheelDown(0, -1, 0);
const btVector3 kWheelAxle(-1, 0, 0);

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    GroundRayCallback ray(from, to, self);
    world.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    // Bullet only tests the pointer for null (it treats every ground as fixed).
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

RaycastWheels::RaycastWheels(btDiscreteDynamicsWorld& world, btRigidBody& chassis)
    : dynamicsWorld(world),
      body(chassis),
      savedActivation(chassis.getActivationState()),
      raycaster(world, chassis),
      vehicle(tuning, &chassis, &raycaster) {
    vehicle.setCoordinateSystem(0, 1, 2);
    body.forceActivationState(DISABLE_DEACTIVATION);
    dynamicsWorld.addAction(this);
}

RaycastWheels::~RaycastWheels() {
    dynamicsWorld.removeAction(this);
    if (body.getActivationState() == DISABLE_DEACTIVATION) {
        body.forceActivationState(savedActivation == DISABLE_DEACTIVATION ? savedActivation : ACTIVE_TAG);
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
    forces.push_back({0.0f, 0.0f, spec.stiffness, spec.damping});
    return wheelCount() - 1;
}

void RaycastWheels::SetDriveForce(int wheel, float newtons) { forces.at(wheel).drive = newtons; }

void RaycastWheels::SetBrakeForce(int wheel, float newtons) {
    forces.at(wheel).brake = std::max(0.0f, newtons);
}

void RaycastWheels::SetSteering(int wheel, float radians) { vehicle.setSteeringValue(radians, wheel); }

void RaycastWheels::SetSuspension(int wheel, float stiffness, float damping) {
    forces.at(wheel).stiffness = std::max(0.0f, stiffness);
    forces.at(wheel).damping = std::max(0.0f, damping);
}

float RaycastWheels::ForwardSpeed() const {
    btVector3 forward = body.getWorldTransform().getBasis().getColumn(2);
    return body.getLinearVelocity().dot(forward);
}

void RaycastWheels::updateAction(btCollisionWorld* collisionWorld, btScalar step) {
    (void)collisionWorld;
    if (body.getInvMass() == 0.0f || wheelCount() == 0) return;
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
    vehicle.updateVehicle(step);
    PressDown(step);
}

// Applied as an impulse: actions run after the step's forces have been integrated.
void RaycastWheels::PressDown(btScalar step) {
    if (downforcePerSpeed == 0.0f) return;
    btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    float speed = body.getLinearVelocity().length();
    body.applyCentralImpulse(up * (-downforcePerSpeed * speed * step));
}

}  // namespace engine::detail
