// Inverse kinematics on a character's joints, whatever body hangs from them: a limb of two
// bones (shoulder or hip, elbow or knee, hand or foot) bends so that its end reaches a point,
// and a head joint turns to look at one. Only transforms are read and written.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class Transform;

struct LimbJoints {
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* end = nullptr;
    bool complete() const { return upper && lower && end; }
};

// Turns `upper` and `lower` so that `end` reaches `target`, or points straight at it when it is
// out of reach. The limb bends on the side it already bends to (`bendHint`, in world space,
// when it is straight). `weight` moves the end only that part of the way from where it was.
void SolveLimb(const LimbJoints& limb, const Vector3& target, float weight, const Vector3& bendHint);

// Turns `head` about its own position so that its forward axis comes towards `target`, by
// `weight` of the way and never more than `maxDegrees` away from where it faced.
void TurnHeadTowards(Transform& head, const Vector3& target, float weight, float maxDegrees);

}  // namespace engine
