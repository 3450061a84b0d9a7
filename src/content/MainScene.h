// The gameplay scene "MainScene": the city, the level flow with every car, the HUD with its
// panels and controls, the overlay, the camera rig with the guidance arrow, sound and light.
#pragma once

#include <vector>

#include "content/CarCatalog.h"
#include "content/City.h"

namespace engine {
class Scene;
}

// Fills `scene` with the gameplay scene for the given city and cars.
void BuildMainScene(engine::Scene& scene, const CityLayout& city, const std::vector<CarDefinition>& cars);

// The level instructions the HUD draws from.
const std::vector<std::string>& InstructionTexts();
