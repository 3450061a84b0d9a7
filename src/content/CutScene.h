// The one-time intro "MainCutSceneCapturee": a taxi cruising the city at night-fall under a
// following camera, a caption, and a skip button; CutsceneTrigger returns to the gameplay.
#pragma once

#include <vector>

#include "content/CarCatalog.h"
#include "content/City.h"
#include "platform/core/Behaviour.h"

namespace engine {
class Scene;
}

// Moves its object along a closed loop of points at a steady speed, facing where it goes.
class IntroDrive : public engine::Behaviour {
public:
    std::vector<engine::Vector3> loop;
    float speed = 10.0f;  // m/s

    void Update() override;

private:
    size_t next = 1;
};

void BuildCutScene(engine::Scene& scene, const CityLayout& city, const CarDefinition& car);
