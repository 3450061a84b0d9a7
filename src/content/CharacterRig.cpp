// Poses by state on the person's joints.
#include "content/CharacterRig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EulerMemo.h"
#include "platform/core/Time.h"

using engine::AvatarIKGoal;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRunCycle = 0.7f;       // seconds of one left-and-right stride
constexpr float kStandingHips = 0.93f;  // height of the hips standing, 2 cm short of straight legs

// Most of a pose's turns are the same every frame (a standing body's legs, a seated one's arms),
// and people share them.
engine::EulerMemo& Turns() {
    static engine::EulerMemo memo;
    return memo;
}

void Turn(const engine::Ref<engine::Transform>& joint, float x, float y = 0, float z = 0) {
    if (joint) joint->SetLocalRotation(Turns().Euler(x, y, z));
}

// Swings a limb by `swing` degrees about the side axis and bends its middle joint by `bend`;
// the end joint lies straight on the middle one.
void Swing(CharacterRig::Limb& limb, float swing, float bend, float spread = 0) {
    Turn(limb.upper, swing, 0, spread);
    Turn(limb.middle, bend);
    Turn(limb.end, 0);
}

}  // namespace

CharacterRig::Limb& CharacterRig::LimbFor(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot: return leftLeg;
        case AvatarIKGoal::RightFoot: return rightLeg;
        case AvatarIKGoal::LeftHand: return leftArm;
        default: return rightArm;
    }
}

void CharacterRig::GiveJointsToIK() {
    if (!animator) return;
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                              AvatarIKGoal::RightHand}) {
        const Limb& limb = LimbFor(goal);
        animator->SetIKLimb(goal, limb.upper.Get(), limb.middle.Get(), limb.end.Get());
    }
    animator->SetIKHead(neck.Get());
}

void CharacterRig::LateUpdate() {
    if (!animator || !hips) return;
    // Copied: the animator may change state before the pose is laid (the string keeps its room).
    poseState = animator->GetCurrentStateName();
    poseTime = engine::Time::time() + phase;
    poseProgress = std::clamp(animator->normalizedTime(), 0.0f, 1.0f);
    animator->QueuePose(*this, *this);
}

void CharacterRig::LayPose() {
    if (hips) PoseState(poseState, poseTime, poseProgress);
}

// Each state's pose. Legs swing about x (positive forwards), arms opposite, as people walk.
void CharacterRig::PoseState(const std::string& state, float t, float progress) {
    const bool sitting = state == "Sit" || (state == "StandUp" && progress < 0.5f);
    const bool running = state == "Run";
    const float stride = running ? std::sin(t * kPi * 2.0f / kRunCycle) : 0.0f;
    const float breathe = std::sin(t * 2.0f) * 0.01f;
    // Standing, the knees keep a little slack, so that planted feet stay down through a breath.
    hips->SetLocalPosition(Vector3(0, sitting ? -0.1f : kStandingHips + breathe, 0));
    Turn(hips, 0);
    Turn(spine, running ? 14.0f : 0.0f);
    Turn(neck, running ? -8.0f : 0.0f);
    if (sitting) {
        Swing(leftLeg, -88, 85);
        Swing(rightLeg, -88, 85);
    } else {
        Swing(leftLeg, -38 * stride, stride > 0 ? 55 * stride : 10 * -stride);
        Swing(rightLeg, 38 * stride, stride < 0 ? -55 * stride : 10 * stride);
    }
    if (running) StandOnLowerFoot();
    PoseArms(state, t, stride, sitting);
}

// Running, the body rides on the leg that is down: the hips drop until its ankle stands a
// shoe's height over the ground (where its step zone touches it), while the other foot swings
// clear and comes down again as the stride changes legs.
void CharacterRig::StandOnLowerFoot() {
    if (!leftLeg.end || !rightLeg.end) return;
    engine::Transform* body = transform();
    const float left = body->InverseTransformPoint(leftLeg.end->position()).y;
    const float right = body->InverseTransformPoint(rightLeg.end->position()).y;
    Vector3 at = hips->localPosition();
    at.y += ankleHeight - std::min(left, right);
    hips->SetLocalPosition(at);
}

void CharacterRig::PoseArms(const std::string& state, float t, float stride, bool sitting) {
    const float sway = std::sin(t * 1.3f) * 3.0f;
    if (state == "Wave") {
        Swing(rightArm, 0, -30 + std::sin(t * kPi * 3.0f) * 25.0f, 150);
        Swing(leftArm, sway, -10, -6);
    } else if (state == "Panic") {
        const float shake = std::sin(t * 20.0f) * 20.0f;
        Swing(rightArm, 0, -40 + shake, 160);
        Swing(leftArm, 0, -40 - shake, -160);
    } else if (sitting) {
        Swing(leftArm, -50, -40, -8);
        Swing(rightArm, -50, -40, 8);
    } else {
        const bool running = state == "Run";
        Swing(leftArm, 35 * stride + sway, running ? -70 : -10, -6);
        Swing(rightArm, -35 * stride - sway, running ? -70 : -10, 6);
    }
}
