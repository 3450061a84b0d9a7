// Triangle meshes for the renderer, and the procedural shapes that content builds from.
//
// Conventions: triangles list three vertex indices each; seen from outside a face winds so that
// Cross(b - a, c - a) points outwards (clockwise in our left-handed space, as the original
// engine had it). Normals are unit length. Meshes are shared by handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector.h"
#include "platform/render/Bounds.h"

namespace engine {

class Mesh;
using MeshRef = std::shared_ptr<Mesh>;

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex
    std::vector<Vector2> uv;       // one per vertex
    std::vector<std::uint32_t> triangles;
    Bounds bounds;  // kept by the builders; call RecalculateBounds after editing vertices

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void RecalculateBounds();
    // Empty when the mesh is consistent; otherwise what is wrong (counts that differ, an index
    // out of range, a normal that is not unit length).
    std::string Validate() const;
    // Adds `other` moved by `place` (normals turned with it), so that parts drawn alike become
    // one mesh; bounds are kept.
    void Append(const Mesh& other, const Matrix4x4& place);

    // Every shape is centred on the origin.
    // A box of the given size.
    static MeshRef Box(const Vector3& size = Vector3::one());
    // Upright along y, closed by flat caps; at least 3 segments.
    static MeshRef Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A flat rectangle in the xz plane facing +y.
    static MeshRef Plane(float width = 10.0f, float depth = 10.0f);
    static MeshRef Sphere(float radius = 0.5f, int segments = 24);
    // Upright along y; `height` is the whole length, hemispheres included (at least 2 radius).
    static MeshRef Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A solid arrow one unit long pointing +z: a round shaft and a cone head.
    static MeshRef Arrow();
};

}  // namespace engine
