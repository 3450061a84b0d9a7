// Draw-time poses of the characters' body parts from their animator's state and look-at goal.
#include "platform/window/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

namespace engine::gl {
namespace {

constexpr float kPi = 3.14159265f;

// Turns `part` about the point `pivot` (body space) by `rotation`.
Matrix4x4 About(const Vector3& pivot, const Quaternion& rotation) {
    return Matrix4x4::Translate(pivot) * Matrix4x4::Rotate(rotation) * Matrix4x4::Translate(pivot * -1.0f);
}

Matrix4x4 Lift(float y) { return Matrix4x4::Translate(Vector3(0, y, 0)); }

// The body-space pose of one part in one state, `t` seconds of game time.
Matrix4x4 StatePose(const std::string& state, const std::string& part, float t) {
    if (state == "Run")
        return Lift(std::abs(std::sin(t * kPi * 3.0f)) * 0.12f) * About(Vector3(0, 0.9f, 0), Quaternion::Euler(12, 0, 0));
    if (state == "Walk") return Lift(std::abs(std::sin(t * kPi * 2.0f)) * 0.05f);
    if (state == "Sit") {
        if (part == "Legs") return Lift(-0.45f) * About(Vector3(0, 0.9f, 0), Quaternion::Euler(-90, 0, 0));
        return Lift(-0.45f);
    }
    if (state == "Panic")
        return Lift(std::abs(std::sin(t * 12.0f)) * 0.08f) *
               About(Vector3(0, 0.9f, 0), Quaternion::Euler(0, 0, std::sin(t * 40.0f) * 10.0f));
    if (state == "Wave") return About(Vector3(0, 0.9f, 0), Quaternion::Euler(0, 0, std::sin(t * kPi * 2.0f) * 6.0f));
    return Matrix4x4::identity();
}

// The head turns (up to 70 degrees) towards the look-at goal, by the goal's weight, unless the
// IK pass turns a head joint itself.
Matrix4x4 HeadTurn(const Animator& animator, const Transform& body, const Transform& part) {
    const LookAt& look = animator.lookAt();
    if (look.weight <= 0 || animator.hasIKHead() || part.gameObject()->name() != "Face") return Matrix4x4::identity();
    Vector3 to = body.InverseTransformPoint(look.position) - part.localPosition();
    if (to.x * to.x + to.z * to.z < 1e-6f) return Matrix4x4::identity();
    float yaw = std::clamp(std::atan2(to.x, to.z) * 180.0f / kPi, -70.0f, 70.0f) * std::min(look.weight * look.headWeight, 1.0f);
    return About(part.localPosition(), Quaternion::Euler(0, yaw, 0));
}

}  // namespace

// Parts hang from the body directly or through joints (an arm's shoulder and elbow): the body
// is the nearest animated ancestor within this many levels.
constexpr int kJointDepth = 4;

Matrix4x4 PosedWorld(const Transform& part) {
    const Transform* top = &part;
    Transform* body = part.parent();
    Ref<Animator> animator;
    for (int depth = 0; body && depth < kJointDepth; ++depth) {
        animator = body->GetComponent<Animator>();
        if (animator) break;
        top = body;
        body = body->parent();
    }
    // A body whose joints the IK pass moves is posed through those joints by its own rig.
    if (!animator || !animator->isActiveAndEnabled() || animator->drivesJoints()) return part.localToWorldMatrix();
    // The part in the body's space, joints and all (the IK pass has already set the joints).
    Matrix4x4 local = top == &part ? Matrix4x4::TRS(part.localPosition(), part.localRotation(), part.localScale())
                                   : body->worldToLocalMatrix() * part.localToWorldMatrix();
    Matrix4x4 pose = StatePose(animator->GetCurrentStateName(), top->gameObject()->name(), Time::time());
    return body->localToWorldMatrix() * pose * HeadTurn(*animator, *body, *top) * local;
}

}  // namespace engine::gl
