// Two-bone limbs solved by the law of cosines, and the head's clamped turn.
#include "platform/animation/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace engine {
namespace {

// Poses joints directly from geometry, without iterating. For a limb, the bone lengths are
// measured from the current pose, the place of the middle joint is computed, and the upper joint
// is swung there before the lower one is aimed, because turning the upper joint carries the others
// with it. The head is a single capped turn. Both start from the present pose, so the result
// depends on it; kEpsilon is the length below which a vector counts as having no direction.
constexpr float kEpsilon = 1e-4f;

// The unit part of `v` across `axis` (a unit vector), or zero when `v` lies along it.
Vector3 Across(const Vector3& v, const Vector3& axis) {
    const Vector3 off = v - axis * Vector3::Dot(v, axis);
    return off.magnitude() > kEpsilon ? off.normalized() : Vector3::zero();
}

// Turns `joint` in world space so that the direction `from` becomes `to`.
void Swing(Transform& joint, const Vector3& from, const Vector3& to) {
    if (from.magnitude() < kEpsilon || to.magnitude() < kEpsilon) return;
    // The turn is multiplied on the left because it is in world space and applies on top of the
    // joint's present rotation.
    joint.SetRotation(Quaternion::FromToRotation(from, to) * joint.rotation());
}

}  // namespace

void SolveLimb(const LimbJoints& limb, const Vector3& target, float weight, const Vector3& bendHint) {
    if (!limb.complete() || weight <= 0.0f) return;
    const Vector3 a = limb.upper->position(), b = limb.lower->position(), c = limb.end->position();
    const Vector3 goal = Vector3::Lerp(c, target, std::min(weight, 1.0f));
    const float upperLength = (b - a).magnitude(), lowerLength = (c - b).magnitude();
    // Besides having no direction, a bone this short could put the bounds of the clamp below in
    // the wrong order.
    if (upperLength < kEpsilon || lowerLength < kEpsilon) return;
    const Vector3 toGoal = goal - a;
    // Keeps the three sides able to form a triangle. Bones of 3 and 2 allow a reach from just over
    // 1 to just under 5, so a goal 10 away gives an almost straight limb pointing at it.
    const float reach = std::clamp(toGoal.magnitude(), std::abs(upperLength - lowerLength) + kEpsilon,
                                   upperLength + lowerLength - kEpsilon);
    const Vector3 along = toGoal.magnitude() > kEpsilon ? toGoal.normalized() : (c - a).normalized();
    Vector3 side = Across(b - a, along);
    if (side == Vector3::zero()) side = Across(bendHint, along);
    // Cosine of the angle at the upper joint. Bones of 3 and 4 with a reach of 5 give (9 + 25 -
    // 16) / 30 = 0.6, so the elbow lies 1.8 along the line and 2.4 to the side. The clamp keeps
    // rounding from making the square root's argument negative.
    const float cosUpper = std::clamp(
        (upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2 * upperLength * reach), -1.0f, 1.0f);
    const Vector3 elbow = a + along * (upperLength * cosUpper) + side * (upperLength * std::sqrt(1 - cosUpper * cosUpper));
    Swing(*limb.upper, b - a, elbow - a);
    // Read again because the swing of the upper joint has just moved it.
    const Vector3 bNow = limb.lower->position();
    Swing(*limb.lower, limb.end->position() - bNow, a + along * reach - bNow);
}

void TurnHeadTowards(Transform& head, const Vector3& target, float weight, float maxDegrees) {
    const Vector3 to = target - head.position();
    if (weight <= 0.0f || to.magnitude() < kEpsilon) return;
    const Quaternion full = Quaternion::FromToRotation(head.forward(), to.normalized());
    // The cap comes before the weight: a 90 degree turn with a limit of 60 and weight 0.5 gives 30
    // degrees, not 45.
    const float degrees = std::min(Quaternion::Angle(Quaternion::identity(), full), maxDegrees) * std::min(weight, 1.0f);
    head.SetRotation(Quaternion::RotateTowards(Quaternion::identity(), full, degrees) * head.rotation());
}

}  // namespace engine
