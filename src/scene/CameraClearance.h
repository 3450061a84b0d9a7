// Keeps the camera in the open air: a node between the camera rig and the main camera that
// pulls the camera in front of any wall or ground lying between the car and where the camera
// wants to be.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class CameraFollow;

// Sits on the main camera's parent. The camera keeps its own local pose (the boarding and the
// chase place it there); after every frame's updates this node shifts it along the line from
// the car to that pose, as far as a sphere of `radius` can go without touching a static solid.
class CameraClearance : public engine::Behaviour {
public:
    // The rig whose target is the car; the car's own colliders never block the view.
    engine::Ref<CameraFollow> follow;
    // The camera under this node.
    engine::Ref<engine::Transform> shot;
    // The sweep starts this far above the car's origin, over its roof.
    float focusHeight = 1.3f;
    float radius = 0.4f;

    void LateUpdate() override;
};
