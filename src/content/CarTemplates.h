// The garage's cars as object templates for the gameplay scene: a root tagged "Player" with the
// vehicle controller tuned from the cars file and the taxi behaviour with its camera viewpoints,
// doors, seats, look-at point, trophy props, sparks, smoke, impact sounds and the police message
// panel.
#pragma once

#include <vector>

#include "content/CarCatalog.h"
#include "platform/core/Prefab.h"

// How high above the ground a car's origin stands at rest: where the start points are.
constexpr float kCarRideHeight = 0.7f;

engine::Prefab MakeCarTemplate(const CarDefinition& car);
// One template per car, in garage order (GameManager.players).
std::vector<engine::Prefab> MakeCarTemplates(const std::vector<CarDefinition>& cars);
