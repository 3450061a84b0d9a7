// The menu scene "Menu": the main menu with coins and the map, the garage, the daily tasks and
// reward panel, the profile, the settings, the level select, the day or night look and the
// menu music.
#pragma once

#include <vector>

#include "content/CarCatalog.h"

namespace engine {
class Scene;
}

// Fills `scene` with the menu for the garage's cars (car 0 first).
void BuildMenuScene(engine::Scene& scene, const std::vector<CarDefinition>& cars);
