// Pins a character's hands and feet to target objects and turns its head towards a look target
// during its animator's inverse-kinematics pass.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class HumanIK : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    bool ikActive = false;
    engine::Ref<engine::Transform> rightHandTarget;
    engine::Ref<engine::Transform> leftHandTarget;
    engine::Ref<engine::Transform> rightFootTarget;
    engine::Ref<engine::Transform> leftFootTarget;
    engine::Ref<engine::Transform> lookObj;

    // Takes the animator of this object.
    void Start() override;
    // Inactive: every goal and the look-at weigh 0. Active: the look-at and each goal that has
    // a target follow it at full weight; goals without a target are left to the animation.
    void OnAnimatorIK(int layerIndex) override;
};
