// Builds the city of a CityLayout as scene objects: the ground the cars drive on, road markings,
// buildings with colliders on building blocks, grass and trees in parks, water with a railing,
// and walls round the edge so that no car leaves the map.
#pragma once

#include "content/City.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}

// Creates the city under a new object "City" (under `parent`, or at the scene's top). The same
// layout always gives the same city: heights and tree places come from the layout's seed.
engine::Ref<engine::GameObject> BuildCity(const CityLayout& city, engine::Transform* parent = nullptr);

// The city of `city` at the scene's top: the one kept from the last scene that used it if there
// is one, else a new one; either way kept again when this scene unloads, so that a level change
// does not build it again.
engine::Ref<engine::GameObject> KeptCity(const CityLayout& city);
