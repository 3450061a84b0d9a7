// A car's model built from its entry in the cars file: a rounded body in its own colour, glass,
// pillars and roof, bumpers, lights, mirrors, wheel arches, wheels with rims and the taxi sign.
// A new car in the file gets a model from its numbers alone.
#pragma once

#include <array>

#include "content/CarCatalog.h"
#include "platform/core/Core.h"
#include "platform/render/MeshRenderer.h"


struct CarModel {
    // Front left, front right, rear left, rear right, as the vehicle counts them.
    std::array<engine::Ref<engine::GameObject>, 4> wheels;
    // The rear lights, with a material of this car's own, so that they can brighten on braking.
    engine::Ref<engine::MeshRenderer> tailLights;
};

// Builds the model of `car` under `parent`, whose ground lies at `groundY` in the parent's space.
CarModel BuildCarModel(const CarDefinition& car, engine::Transform* parent, float groundY);

// The brake lights' glow, off and on.
engine::Color TailLightGlow(bool braking);
