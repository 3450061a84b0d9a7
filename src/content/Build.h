// Small helpers that content builders share: child objects with a pose, drawn boxes and
// cylinders, trigger boxes.
#pragma once

#include <string>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace content {

// A new child of `parent` at a local position (and heading in degrees about y).
engine::Ref<engine::GameObject> Child(const std::string& name, engine::Transform* parent,
                                      engine::Vector3 local = {}, float heading = 0);
// The one material of that name, colour and texture, made on first use: objects drawn alike
// share it, so the renderer can batch them.
engine::MaterialRef SharedMaterial(const std::string& name, engine::Color color,
                                   const std::string& texture = {});
// A drawn box on a new child, with the shared material `name`; with `solid` it also has a box collider of the same size.
engine::Ref<engine::GameObject> DrawnBox(const std::string& name, engine::Transform* parent,
                                         engine::Vector3 local, engine::Vector3 size,
                                         engine::Color color, bool solid = false);
// A drawn upright cylinder (a flat one is a zone marker) on a new child, with the shared
// material `name`; never solid.
engine::Ref<engine::GameObject> DrawnCylinder(const std::string& name, engine::Transform* parent,
                                              engine::Vector3 local, float radius, float height,
                                              engine::Color color);
// A trigger box collider on `object`.
void TriggerBox(engine::GameObject& object, engine::Vector3 centre, engine::Vector3 size);
// A world pose as a heading: the rotation about y by `heading` degrees.
engine::Quaternion Heading(float heading);

}  // namespace content
