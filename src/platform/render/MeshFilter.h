// MeshFilter: the mesh an object's MeshRenderer draws.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshRef mesh) : sharedMesh(std::move(mesh)) {}

    // Shared with every other filter holding the same handle; empty for none.
    MeshRef sharedMesh;
};

}  // namespace engine
