// Scrolls the main texture of its object's own material so the water seems to flow, and keeps
// itself the only water of the loaded scenes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

class WaterFlow : public engine::Behaviour {
public:
    float xSpeed = 0.5f;  // drives the vertical (second) offset coordinate
    float ySpeed = 0.5f;  // drives the horizontal (first) offset coordinate
    engine::MaterialRef mat;

    // Destroys every other active water object, then takes this renderer's own material.
    void Start() override;
    // Offset = (game time x ySpeed, game time x xSpeed); nothing without a material.
    void Update() override;

private:
    // Set on a water whose object another water has already destroyed this frame, so that it
    // does not take the survivor down with it.
    bool condemned = false;
};
