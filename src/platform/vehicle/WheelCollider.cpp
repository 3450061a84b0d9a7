// Wheel colliders: every enabled wheel of one rigid body shares that body's ray-cast wheels,
// kept per scene and rebuilt when a wheel joins, leaves or changes shape.
#include "platform/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/RaycastWheels.h"

namespace engine {
namespace detail {

// The wheels of one body. Holding the body's handle keeps its Bullet body's memory valid for
// as long as the wheels may reach it.
struct WheelSet {
    Ref<Rigidbody> body;
    Scene* scene = nullptr;
    std::vector<WheelCollider*> members;
    std::unique_ptr<RaycastWheels> raycast;
    bool dirty = true;
};

// Every wheel set of a scene. All wheels have left (and detached their sets) by the time the
// scene's extensions go.
struct WheelSets {
    std::vector<std::unique_ptr<WheelSet>> sets;

    WheelSet& For(Rigidbody& body, Scene& scene) {
        for (auto& s : sets) {
            if (s->body.Get() == &body) return *s;
        }
        sets.push_back(std::make_unique<WheelSet>());
        sets.back()->body = &body;
        sets.back()->scene = &scene;
        return *sets.back();
    }
    void Erase(WheelSet& set) {
        std::erase_if(sets, [&](const std::unique_ptr<WheelSet>& s) { return s.get() == &set; });
    }
};

}  // namespace detail

struct WheelCollider::Mount {
    detail::WheelSet* set = nullptr;
    int index = -1;
};

namespace {

constexpr float kTwoPi = 6.28318530718f;

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// The wheel's mount point in the body's frame (the body object's frame moved to its centre of
// mass, unscaled).
btVector3 MountInBody(const WheelCollider& wheel, Rigidbody& body) {
    Vector3 world = wheel.transform()->TransformPoint(wheel.center());
    Transform& frame = *body.transform();
    Vector3 local = Quaternion::Inverse(frame.rotation()) * (world - frame.position());
    return bullet::ToBt(local - body.centerOfMass());
}

detail::WheelSpec SpecOf(const WheelCollider& wheel, Rigidbody& body) {
    detail::WheelSpec spec;
    spec.connection = MountInBody(wheel, body);
    spec.radius = wheel.radius();
    spec.restLength = wheel.suspensionDistance();
    spec.travel = wheel.suspensionDistance();
    spec.stiffness = wheel.suspensionSpring();
    spec.damping = wheel.suspensionDamper();
    spec.frictionSlip = wheel.frictionSlip();
    spec.front = spec.connection.z() > 0.0f;
    return spec;
}

// Torques at the tyre; a braking wheel does not drive (Bullet ignores the brake of a driven one).
void ApplyControls(const WheelCollider& wheel, detail::RaycastWheels& wheels, int index) {
    const float brake = wheel.brakeTorque();
    wheels.SetDriveForce(index, brake > 0.0f ? 0.0f : Finite(wheel.motorTorque()) / wheel.radius());
    wheels.SetBrakeForce(index, Finite(brake) / wheel.radius());
    wheels.SetSteering(index, Finite(wheel.steerAngle()) * Mathf::Deg2Rad);
}

// Every member's controls carry over, so a rebuild in the middle of the wheels' fixed steps
// loses none of the steps' input.
void Rebuild(detail::WheelSet& set) {
    if (set.raycast) set.raycast->Detach();
    set.raycast.reset();
    btRigidBody* body = set.body ? bullet::Body(*set.body) : nullptr;
    if (!body) return;
    set.raycast = std::make_unique<detail::RaycastWheels>(*set.scene, *body);
    for (WheelCollider* wheel : set.members) {
        wheel->mount().index = set.raycast->AddWheel(SpecOf(*wheel, *set.body));
        ApplyControls(*wheel, *set.raycast, wheel->mount().index);
    }
    set.dirty = false;
}

}  // namespace

WheelCollider::WheelCollider()
    : Collider(ColliderKind::None), wheelMount(std::make_unique<Mount>()) {}

// The wheel left its set in OnComponentDisable, while the scene still lived.
WheelCollider::~WheelCollider() = default;

void WheelCollider::SetCenter(const Vector3& value) {
    wheelCenter = value;
    Changed();
}

void WheelCollider::SetRadius(float value) {
    wheelRadius = std::isfinite(value) && value > 0.01f ? value : 0.01f;
    Changed();
}

void WheelCollider::SetSuspensionDistance(float value) {
    suspension = NonNegative(value);
    Changed();
}

void WheelCollider::SetSuspensionSpring(float stiffness, float damping) {
    spring = NonNegative(stiffness);
    damper = NonNegative(damping);
    Changed();
}

void WheelCollider::SetFrictionSlip(float value) {
    grip = NonNegative(value);
    Changed();
}

void WheelCollider::Changed() {
    if (wheelMount->set) wheelMount->set->dirty = true;
}

bool WheelCollider::Built() const {
    const Mount& m = *wheelMount;
    return m.set && m.set->raycast && !m.set->dirty && m.index >= 0 &&
           m.index < m.set->raycast->wheelCount();
}

void WheelCollider::OnComponentEnable() { Collider::OnComponentEnable(); }

void WheelCollider::OnComponentDisable() {
    Leave();
    Collider::OnComponentDisable();
}

void WheelCollider::Leave() {
    detail::WheelSet* set = wheelMount->set;
    if (!set) return;
    wheelMount->set = nullptr;
    wheelMount->index = -1;
    std::erase(set->members, this);
    set->dirty = true;
    if (!set->members.empty()) return;
    if (set->raycast) set->raycast->Detach();
    set->scene->Extension<detail::WheelSets>().Erase(*set);
}

void WheelCollider::FixedUpdate() {
    Rigidbody* body = attachedRigidbody();
    if (!body || !gameObject()->scene()) return Leave();
    if (!wheelMount->set || wheelMount->set->body.Get() != body) {
        Leave();
        Scene& scene = *gameObject()->scene();
        wheelMount->set = &scene.Extension<detail::WheelSets>().For(*body, scene);
        wheelMount->set->members.push_back(this);
        wheelMount->set->dirty = true;
    }
    if (wheelMount->set->dirty) Rebuild(*wheelMount->set);
    if (Built()) ApplyControls(*this, *wheelMount->set->raycast, wheelMount->index);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    if (Built()) {
        const btTransform& pose =
            wheelMount->set->raycast->wheel(wheelMount->index).m_worldTransform;
        position = bullet::FromBt(pose.getOrigin());
        rotation = bullet::FromBt(pose.getRotation());
        return;
    }
    const Transform& t = *transform();
    position = t.TransformPoint(wheelCenter) - t.up() * suspension;
    rotation = t.rotation() * Quaternion::AngleAxis(Finite(steer), Vector3::up());
}

bool WheelCollider::isGrounded() const {
    return Built() && wheelMount->set->raycast->IsGrounded(wheelMount->index);
}

float WheelCollider::rpm() const {
    const float step = Time::fixedDeltaTime();
    if (!Built() || step <= 0.0f) return 0.0f;
    return wheelMount->set->raycast->DeltaRotation(wheelMount->index) / step * 60.0f / kTwoPi;
}

}  // namespace engine
