// The chase camera: after each frame's updates it sits behind and above its target, easing its
// heading and height towards the target's while its horizontal place is recomputed every frame.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class CameraFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;

    // Places the camera behind its live target and turns it to look at it; without a live
    // target the camera stays where it is.
    void LateUpdate() override;
};
