// The menu camera: eases its rotation towards the selected pose; it never moves.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class MenuCamera : public engine::Behaviour {
public:
    engine::RefVector<engine::Transform> camPos;
    int index = 0;

    // Selects the pose the camera turns to from the next frame on. Nothing is checked here: an
    // index without a live pose simply holds the camera still.
    void ChangePos(int index);

    // Blends the rotation a step (delta time x 10) towards the selected pose's rotation.
    void Update() override;
};
