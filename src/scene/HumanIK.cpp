// The character's IK goals and head look-at, set during its animator's IK pass.
#include "scene/HumanIK.h"

#include <array>
#include <utility>

using engine::AvatarIKGoal;

// Each IK pass either zeroes the weights of all four goals and the look-at, or pins the limbs that
// have a target and aims the head, through the animator that Start looked up.
void HumanIK::Start() { animator = GetComponent<engine::Animator>(); }

void HumanIK::OnAnimatorIK(int layerIndex) {
    (void)layerIndex;
    if (!animator) return;
    engine::Animator& a = *animator;
    const std::array<std::pair<AvatarIKGoal, engine::Transform*>, 4> goals = {{
        {AvatarIKGoal::RightHand, rightHandTarget.Get()},
        {AvatarIKGoal::LeftHand, leftHandTarget.Get()},
        {AvatarIKGoal::RightFoot, rightFootTarget.Get()},
        {AvatarIKGoal::LeftFoot, leftFootTarget.Get()},
    }};
    if (!ikActive) {
        for (const auto& [goal, unused] : goals) {
            a.SetIKPositionWeight(goal, 0.0f);
            a.SetIKRotationWeight(goal, 0.0f);
        }
        a.SetLookAtWeight(0.0f, 0.0f);
        return;
    }
    if (lookObj) {
        a.SetLookAtWeight(1.0f, 1.0f, 1.0f, 0.0f, 0.5f);
        a.SetLookAtPosition(lookObj->position());
    }
    for (const auto& [goal, target] : goals) {
        // The table holds raw pointers from Get(), so null and destroyed targets are both skipped
        // before position() is read; this pass then leaves that goal's weights as they are.
        if (!target || target->IsDestroyed()) continue;
        a.SetIKPositionWeight(goal, 1.0f);
        a.SetIKRotationWeight(goal, 1.0f);
        a.SetIKPosition(goal, target->position());
        a.SetIKRotation(goal, target->rotation());
    }
}
