// Models built from parts: boxes, bevelled prisms and wheels placed by a matrix and gathered by
// material, so that a car, a person's limb or a whole district turns into a few renderers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace content {

class MeshSet;
const MeshSet& SharedParts(const std::string& key, const std::function<void(MeshSet&)>& build);

// Parts gathered by material; Emit makes one drawn child per material.
class MeshSet {
public:
    // Adds `part` moved by `place` to the mesh of `material`.
    void Add(const engine::MaterialRef& material, const engine::Mesh& part, const engine::Matrix4x4& place);
    // A box of `size` centred at `centre`, turned by `rotation`.
    void Box(const engine::MaterialRef& material, engine::Vector3 centre, engine::Vector3 size,
             engine::Quaternion rotation = engine::Quaternion::identity());
    // A box standing on something: the same, without its underside (never seen, half the cost
    // of a shadow-casting face saved on every wall and post).
    void Block(const engine::MaterialRef& material, engine::Vector3 centre, engine::Vector3 size, float heading = 0);
    // One child of `parent` per material, named `name` + " " + the material's name, drawing
    // that material's merged mesh; the set is empty afterwards.
    std::vector<engine::Ref<engine::GameObject>> Emit(const std::string& name, engine::Transform* parent,
                                                      bool castShadows = true);
    // As Emit, but the set stays as it is: every copy draws the same meshes. `swap` may give a
    // copy a material of its own in place of a shared one (no swap keeps them all).
    using MaterialSwap = std::function<engine::MaterialRef(const engine::MaterialRef&)>;
    std::vector<engine::Ref<engine::GameObject>> EmitShared(const std::string& name, engine::Transform* parent,
                                                            bool castShadows = true,
                                                            const MaterialSwap& swap = {}) const;
    bool empty() const { return parts.empty(); }

private:
    friend const MeshSet& SharedParts(const std::string& key, const std::function<void(MeshSet&)>& build);
    std::vector<std::pair<engine::MaterialRef, engine::MeshRef>> parts;
};

// The parts that `build` adds, made on the first call for `key` and kept for the process: a
// look made the same way every time (a zone marker, a car of the garage) is built once, not on
// every level load. Its meshes are never changed afterwards.
const MeshSet& SharedParts(const std::string& key, const std::function<void(MeshSet&)>& build);

// A side profile (z forward, y up; convex, listed around its edge) extruded across x to `width`
// and centred on x = 0, its long edges rounded off by `bevel`.
engine::MeshRef Prism(const std::vector<engine::Vector2>& profile, float width, float bevel);
// A disc of `radius` and `width` whose axle is the x axis (a wheel, a lamp head seen side on).
engine::MeshRef Disc(float radius, float width, int segments = 16);

// A plain material shared by every model that asks for it by name.
engine::MaterialRef Paint(const std::string& name, engine::Color color);
// A shared material that glows: `day` always, `night` added after dark.
engine::MaterialRef Glow(const std::string& name, engine::Color color, engine::Color day, engine::Color night);

}  // namespace content
