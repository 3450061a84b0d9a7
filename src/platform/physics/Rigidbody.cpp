// Rigid bodies: the component's settings, forces and velocities on its Bullet body, and how
// the body's shape and mass are made from its colliders.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace detail {
namespace {

// Keeps each component's settings in a BodyState and turns them into state on the Bullet body that
// BodyState holds. The setters store a value first and then apply it through helpers that read it
// back, so the stored settings are the source for every rebuild. BodyFrame and ShapeFor work as a
// pair: the body's origin sits at the centre of mass, and the collider shapes are placed relative
// to that frame. Forces and velocities go straight to Bullet, while shape rebuilds and queued
// moves go through the PhysicsWorld the body was added to.
constexpr float kMinMass = 1e-7f;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep; Bullet's own defaults
// would put a slowly rolling car to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// A body without a collider turns like a half-metre ball.
btVector3 BallInertia(float mass) {
    // Solid ball, 2/5 * m * r^2 with r = 0.5: a mass of 1 gives 0.1 on each axis.
    const float i = 0.4f * mass * 0.25f;
    return {i, i, i};
}

btRigidBody::btRigidBodyConstructionInfo StartInfo() {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, EmptyShape(), BallInertia(1.0f));
    return info;
}

// Drag as "the share of velocity lost per second", for any drag >= 0, in Bullet's damping.
float Damping(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }

// Tolerances: 1e-5 units of offset (the length is squared) and a fraction of a degree of turn. The
// inner fabs is needed because q and -q are the same rotation, so w may be near -1.
bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f &&
           std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

}  // namespace

BodyState::BodyState(Rigidbody& owner)
    : PoseWatcher(*owner.transform()), owner(owner), transform(owner.transform()), body(StartInfo()) {
    // BodyStateOf casts this pointer back to BodyState only when the user index is kRoleBody, so
    // the two must be set together.
    body.setUserPointer(this);
    body.setUserIndex(kRoleBody);
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    body.setDamping(Damping(drag), Damping(angularDrag));
}

BodyState::~BodyState() = default;

// One shared instance for all bodies without solids; ApplyMassProps recognises it by address, so
// callers must not make their own empty shape.
btCollisionShape* EmptyShape() {
    static btEmptyShape empty;
    return &empty;
}

// Bullet takes a body's origin as its centre of mass, so the frame is shifted there from the
// object's position. The offset is rotated but not scaled; Rigidbody::position() undoes the same
// shift.
btTransform BodyFrame(const BodyState& b) {
    const Transform* t = b.transform;
    const Quaternion rot = t->rotation();
    return bullet::ToBt(t->position() + rot * b.centerOfMass, rot);
}

// The result is owned by `b` or by its only collider, never by the caller. A previous compound is
// freed here, so the body has to be given the returned shape before Bullet uses it again.
btCollisionShape* ShapeFor(BodyState& b, const btTransform& frame) {
    if (b.solids.empty()) {
        b.compound.reset();
        return EmptyShape();
    }
    const btTransform toBody = frame.inverse();
    if (b.solids.size() == 1) {
        ColliderState& only = *b.solids.front();
        const btTransform local = toBody * ColliderWorldPose(only.owner);
        // A lone shape can be used bare only when it sits exactly at the body's frame. An offset
        // centre of mass or a triangle mesh, which is not convex, goes through the compound below.
        if (IsIdentity(local) && only.shape->isConvex()) {
            b.compound.reset();
            return only.shape.get();
        }
    }
    // The flag gives the compound a bounding-box tree, which is built only for more than 8
    // children.
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
    // Children are added in the order of `solids`; ColliderOf relies on that to turn a child index
    // back into a collider.
    for (ColliderState* c : b.solids) {
        b.compound->addChildShape(toBody * ColliderWorldPose(c->owner), c->shape.get());
    }
    return b.compound.get();
}

void ApplyMassProps(BodyState& b) {
    // Read before setMassProps, which itself marks a body of zero mass static, and written back
    // after it. That order is what leaves a kinematic body flagged kinematic and not static.
    int flags = b.body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        b.body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Not static: Bullet then keeps it in its moving list and lets it sleep when still.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia = BallInertia(b.mass);
        const btCollisionShape* shape = b.body.getCollisionShape();
        // The empty shape has no inertia to compute, so such a body keeps the ball's values.
        if (shape != EmptyShape()) shape->calculateLocalInertia(b.mass, inertia);
        b.body.setMassProps(b.mass, inertia);
    }
    b.body.setCollisionFlags(flags);
    // Refreshes the world-space inverse inertia from the new diagonal and the current rotation;
    // without it torques would act on the old one.
    b.body.updateInertiaTensor();
    b.body.setDamping(Damping(b.drag), Damping(b.angularDrag));
}

void ApplyGravity(BodyState& b, const Vector3& gravity) {
    const int others = b.body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    // The flag keeps Bullet from giving the body the world's gravity when it is added or the
    // world's gravity changes; the zero below clears what it already had.
    b.body.setFlags(b.useGravity ? others : others | BT_DISABLE_WORLD_GRAVITY);
    b.body.setGravity(b.useGravity ? bullet::ToBt(gravity) : btVector3(0, 0, 0));
}

}  // namespace detail

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The world-space inertia tensor applied to `v` (torque for an angular acceleration).
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    const btVector3 inv = body.getInvInertiaDiagLocal();
    btVector3 local = r.transpose() * v;
    for (int i = 0; i < 3; ++i) local[i] = inv[i] != 0.0f ? local[i] / inv[i] : 0.0f;
    return r * local;
}

}  // namespace

// BodyState reads the owner's transform while being built, so the component must already have one
// at this point.
Rigidbody::Rigidbody() : body(std::make_unique<detail::BodyState>(*this)) {}
Rigidbody::~Rigidbody() = default;

float Rigidbody::mass() const { return body->mass; }

void Rigidbody::SetMass(float kilograms) {
    body->mass = kilograms >= detail::kMinMass ? kilograms : detail::kMinMass;  // NaN too
    // A kinematic body has zero mass in Bullet, so the value is only stored until the body turns
    // dynamic.
    if (!body->kinematic) detail::ApplyMassProps(*body);
}

bool Rigidbody::isKinematic() const { return body->kinematic; }

void Rigidbody::SetIsKinematic(bool value) {
    if (body->kinematic == value) return;
    // Must be stored before the calls below, since ApplyMassProps chooses its branch by it.
    body->kinematic = value;
    if (body->world)
        body->world->RebuildNow(*body);
    else
        detail::ApplyMassProps(*body);
    if (!value) body->body.activate(true);
}

bool Rigidbody::useGravity() const { return body->useGravity; }

void Rigidbody::SetUseGravity(bool value) {
    body->useGravity = value;
    detail::ApplyGravity(*body, Physics::gravity());
    // A sleeping body would otherwise hang still with gravity turned on.
    if (value) body->body.activate(true);
}

float Rigidbody::drag() const { return body->drag; }
float Rigidbody::angularDrag() const { return body->angularDrag; }

void Rigidbody::SetDrag(float value) {
    // NaN and infinity become 0, negative values too. Bullet sets both dampings in one call, so
    // the angular one is passed again unchanged.
    body->drag = std::isfinite(value) ? std::max(0.0f, value) : 0.0f;
    body->body.setDamping(detail::Damping(body->drag), detail::Damping(body->angularDrag));
}

void Rigidbody::SetAngularDrag(float value) {
    body->angularDrag = std::isfinite(value) ? std::max(0.0f, value) : 0.0f;
    body->body.setDamping(detail::Damping(body->drag), detail::Damping(body->angularDrag));
}

Vector3 Rigidbody::velocity() const { return bullet::FromBt(body->body.getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& value) {
    if (body->kinematic || !Finite(value)) return;
    body->body.setLinearVelocity(bullet::ToBt(value));
    body->body.activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return bullet::FromBt(body->body.getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (body->kinematic || !Finite(value)) return;
    body->body.setAngularVelocity(bullet::ToBt(value));
    body->body.activate(true);
}

Vector3 Rigidbody::centerOfMass() const { return body->centerOfMass; }

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    body->centerOfMass = local;
    // Moving the centre moves the body's frame, and with it the local pose of every collider in
    // the shape, so a rebuild is needed and not just a new offset.
    if (body->world) body->world->MarkDirty(*body);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * body->centerOfMass;
}

Vector3 Rigidbody::position() const {
    // Until the body is in the world with nothing pending, its Bullet pose may be out of date and
    // the transform is the one to read.
    if (!body->inWorld || body->pending) return transform()->position();
    const btTransform& t = body->body.getWorldTransform();
    // With an unrotated body, centre of mass (0, 1, 0) and Bullet origin (0, 5, 0), the object is
    // at (0, 4, 0).
    return bullet::FromBt(t.getOrigin()) - rotation() * body->centerOfMass;
}

Quaternion Rigidbody::rotation() const {
    if (!body->inWorld || body->pending) return transform()->rotation();
    return bullet::FromBt(body->body.getWorldTransform().getRotation());
}

// Forces gather in Bullet until a step uses them, while impulses change the velocity at once.
// Bullet divides both by the mass, so the two mass-independent modes multiply by it first: a
// change of 3 m/s on 2 kg is an impulse of 6.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (body->kinematic || !Finite(force)) return;
    btRigidBody& b = body->body;
    const btVector3 f = bullet::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(f * body->mass);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b.applyCentralImpulse(f * body->mass);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
    if (body->kinematic || !Finite(force) || !Finite(point)) return;
    btRigidBody& b = body->body;
    // Bullet wants the offset from the centre of mass in world axes, not the point itself.
    const btVector3 arm = bullet::ToBt(point - worldCenterOfMass());
    const btVector3 f = bullet::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            // Only the mass is cancelled here; the spin this causes still depends on the body's
            // inertia.
            b.applyForce(f * body->mass, arm);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(f * body->mass, arm);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (body->kinematic || !Finite(torque)) return;
    btRigidBody& b = body->body;
    const btVector3 t = bullet::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the inertia cancels Bullet's division by it, so `t` becomes the
            // angular acceleration itself.
            b.applyTorque(InertiaTimes(b, t));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.applyTorqueImpulse(InertiaTimes(b, t));
            break;
    }
    b.activate(true);
}

// Linear velocity plus spin x arm: a spin of (0, 2, 0) at arm (1, 0, 0) adds (0, 0, -2).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    const btVector3 arm = bullet::ToBt(worldPoint - worldCenterOfMass());
    return bullet::FromBt(body->body.getVelocityInLocalPoint(arm));
}

void Rigidbody::MovePosition(const Vector3& target) {
    if (!Finite(target)) return;
    // The first queued call fills in the other half with the current pose; a later one leaves it
    // alone. MovePosition and MoveRotation therefore combine in either order, and the last target
    // of each kind wins.
    if (!body->moveQueued) body->moveRotation = rotation();
    body->movePosition = target;
    body->moveQueued = true;
    if (body->world) body->world->QueueMove(*body);
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    if (!body->moveQueued) body->movePosition = position();
    body->moveRotation = Quaternion::Normalize(target);
    body->moveQueued = true;
    if (body->world) body->world->QueueMove(*body);
}

void Rigidbody::Sleep() {
    btRigidBody& b = body->body;
    // The velocities are cleared because a change of activation state leaves them in place, and
    // the body would carry on with them when woken.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { body->body.activate(true); }

bool Rigidbody::IsSleeping() const { return body->body.getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::OnComponentEnable() {
    if (Scene* scene = gameObject()->scene()) detail::WorldOf(*scene).AddBody(*body);
}

void Rigidbody::OnComponentDisable() {
    // The world is null when the component was enabled without a scene, and there is nothing to
    // remove.
    if (body->world) body->world->RemoveBody(*body);
}

}  // namespace engine
