// Part meshes and their gathering by material.
#include "content/Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/Build.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using engine::Matrix4x4;
using engine::Mesh;
using engine::MeshRef;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

// Shoelace sum over the closed outline; the modulo joins the last point to the first. The sign
// gives the direction of listing: (0,0), (1,0), (1,1), (0,1) is counter-clockwise and gives 1, the
// same points reversed give -1. Inset and Cap use only that sign.
float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// The profile moved inwards by `d` along every edge (a convex profile stays convex).
std::vector<Vector2> Inset(const std::vector<Vector2>& p, float d) {
    // No inset returns the points untouched, which Prism relies on for the rings at full profile
    // size.
    if (d <= 0) return p;
    // A quarter turn to the left of an edge points inwards only on a counter-clockwise profile, so
    // the sign flips the normals of a clockwise one. The edge (1,0) of a counter-clockwise square
    // gets (0,1).
    float turn = SignedArea(p) > 0 ? 1.0f : -1.0f;
    std::size_t n = p.size();
    std::vector<Vector2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 e = (p[(i + 1) % n] - p[i]).normalized();
        normals[i] = Vector2(-e.y, e.x) * turn;
    }
    std::vector<Vector2> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = normals[(i + n - 1) % n];
        const Vector2& b = normals[i];
        // Moving a corner by (a + b) * k shifts it k * (1 + a.b) along each normal, so this k puts
        // it `d` inside both edges. At a right angle a.b is 0 and the corner moves `d` along each.
        // The floor of 0.2 keeps a very sharp corner, where the divisor nears zero, from shooting
        // far away.
        float k = d / std::max(1.0f + a.x * b.x + a.y * b.y, 0.2f);
        out[i] = p[i] + (a + b) * k;
    }
    return out;
}

// Profile x becomes z and profile y stays y. This swap mirrors the winding when seen from +x,
// which Cap has to allow for.
Vector3 At(const Vector2& p, float x) { return Vector3(x, p.y, p.x); }

// A flat quad facing away from `inside`.
void Face(Mesh& m, const Vector3 (&q)[4], const Vector3& inside) {
    // Two equal corners leave the first triangle without area, so the second one then supplies the
    // normal. A quad with no area in either adds nothing to the mesh.
    Vector3 n = Vector3::Cross(q[1] - q[0], q[2] - q[0]);
    if (n.sqrMagnitude() < 1e-12f) n = Vector3::Cross(q[2] - q[0], q[3] - q[0]);
    if (n.sqrMagnitude() < 1e-12f) return;
    Vector3 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    // The sign of the normal comes from `inside`, not from the corner order, so callers may list
    // corners either way round. This holds as long as `inside` lies behind the face, as the middle
    // of a convex shape does.
    if (Vector3::Dot(n, centre - inside) < 0) n = n * -1.0f;
    n = n.normalized();
    bool turned = Vector3::Dot(Vector3::Cross(q[1] - q[0], q[2] - q[0]), n) < 0;
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Each face gets four vertices of its own, so its normal is not shared with its neighbours and
    // the edges stay crisp. The uv runs (0,0), (1,0), (1,1), (0,1) over the corners.
    for (int k = 0; k < 4; ++k) {
        m.vertices.push_back(q[k]);
        m.normals.push_back(n);
        m.uv.push_back(Vector2(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f));
    }
    // Wound to face the way the normal points, as every mesh is.
    if (turned) m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Closes one end with a fan of triangles from the first ring point, which covers the outline
// correctly only when it is convex. The sign of `x` decides which way the end faces, and the uv is
// the profile position itself, not scaled to 0..1.
void Cap(Mesh& m, const std::vector<Vector2>& ring, float x) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    Vector3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    for (const Vector2& p : ring) {
        m.vertices.push_back(At(p, x));
        m.normals.push_back(n);
        m.uv.push_back(Vector2(p.x, p.y));
    }
    // Because At swaps the axes, a counter-clockwise ring is wound towards -x. It therefore has to
    // be reversed at the +x end, and a clockwise ring at the -x end.
    bool turned = (SignedArea(ring) > 0) == (x > 0);
    for (std::uint32_t i = 1; i + 1 < ring.size(); ++i) {
        if (turned) m.triangles.insert(m.triangles.end(), {base, base + i + 1, base + i});
        else m.triangles.insert(m.triangles.end(), {base, base + i, base + i + 1});
    }
}

}  // namespace

// A material seen for the first time starts an empty mesh at the end of the list, so Emit makes
// its children in the order the materials were first used.
void MeshSet::Add(const engine::MaterialRef& material, const Mesh& part, const Matrix4x4& place) {
    auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == material; });
    if (it == parts.end()) {
        parts.emplace_back(material, std::make_shared<Mesh>());
        it = parts.end() - 1;
    }
    it->second->Append(part, place);
}

void MeshSet::Box(const engine::MaterialRef& material, Vector3 centre, Vector3 size, engine::Quaternion rotation) {
    Add(material, *Mesh::Box(size), Matrix4x4::TRS(centre, rotation, Vector3::one()));
}

// Box builds a new mesh for each call, whereas this one builds a single box once and lets the
// matrix scale it to `size`. The turn is about the vertical axis only, so the missing side stays
// underneath.
void MeshSet::Block(const engine::MaterialRef& material, Vector3 centre, Vector3 size, float heading) {
    static const MeshRef block = [] {
        MeshRef box = Mesh::Box();
        // Drop the two triangles whose normals point down.
        std::vector<std::uint32_t> kept;
        // Looking at the first vertex of each triangle is enough because a box has flat faces: the
        // normal's y is -1 below, 0 at the sides and 1 on top. Only indices are dropped; the
        // vertices stay.
        for (std::size_t i = 0; i + 2 < box->triangles.size(); i += 3)
            if (box->normals[box->triangles[i]].y > -0.5f)
                kept.insert(kept.end(), box->triangles.begin() + static_cast<std::ptrdiff_t>(i),
                            box->triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
        box->triangles = kept;
        return box;
    }();
    Add(material, *block, Matrix4x4::TRS(centre, engine::Quaternion::Euler(0, heading, 0), size));
}

std::vector<engine::Ref<engine::GameObject>> MeshSet::Emit(const std::string& name, engine::Transform* parent,
                                                           bool castShadows) {
    for (auto& [material, mesh] : parts) mesh->name = name + " " + material->name;
    std::vector<engine::Ref<engine::GameObject>> made = EmitShared(name, parent, castShadows);
    // The new objects go on drawing these meshes. Letting go of them here means a later Add starts
    // fresh ones instead of growing what is already on screen.
    parts.clear();
    return made;
}

std::vector<engine::Ref<engine::GameObject>> MeshSet::EmitShared(const std::string& name, engine::Transform* parent,
                                                                 bool castShadows, const MaterialSwap& swap) const {
    std::vector<engine::Ref<engine::GameObject>> made;
    for (const auto& [material, mesh] : parts) {
        engine::Ref<engine::GameObject> object = Child(name + " " + material->name, parent);
        object->AddComponent<engine::MeshFilter>(mesh);
        // An empty `swap` keeps the set's own material. The child is named after the original
        // material even when another is swapped in.
        object->AddComponent<engine::MeshRenderer>(swap ? swap(material) : material)->castShadows = castShadows;
        made.push_back(object);
    }
    return made;
}

// Only `key` is compared: a later call with the same key gets the first result and its `build` is
// not run, so whatever changes the look must be part of the key. The returned reference stays
// valid as more keys are added, since map entries do not move.
const MeshSet& SharedParts(const std::string& key, const std::function<void(MeshSet&)>& build) {
    static std::map<std::string, MeshSet, std::less<>> made;
    auto it = made.find(key);
    if (it == made.end()) {
        it = made.emplace(key, MeshSet()).first;
        build(it->second);
        for (auto& [material, mesh] : it->second.parts) mesh->name = key + " " + material->name;
    }
    return it->second;
}

// Builds a row of outlines from the -x side to the +x side, joins neighbouring ones with quads and
// caps both ends. Fewer than three points give an empty mesh, not null.
MeshRef Prism(const std::vector<Vector2>& profile, float width, float bevel) {
    auto mesh = std::make_shared<Mesh>();
    if (profile.size() < 3) return mesh;
    // At most 45% of the width per side keeps a flat band between the two rounded edges: at width
    // 1 a bevel of 0.6 becomes 0.45 and leaves 0.1.
    bevel = std::clamp(bevel, 0.0f, width * 0.45f);
    Vector2 centre;
    for (const Vector2& p : profile) centre = centre + p * (1.0f / static_cast<float>(profile.size()));
    // Rings across the width: a quarter circle of `bevel` rounds each side.
    const int steps = bevel > 0 ? 2 : 0;
    std::vector<std::pair<float, std::vector<Vector2>>> rings;
    // The steps count up on the left and down on the right, so x rises throughout and the
    // outermost rings are first and last. Width 2 and bevel 0.2 give x of -1, -0.94, -0.8, 0.8,
    // 0.94 and 1 with insets of 0.2, 0.06, 0, 0, 0.06 and 0.2. Without a bevel there are just two
    // full-size rings.
    for (int side : {-1, 1})
        for (int k = 0; k <= steps; ++k) {
            int j = side < 0 ? k : steps - k;
            float angle = steps ? kPi / 2 * static_cast<float>(j) / static_cast<float>(steps) : kPi / 2;
            float x = width / 2 - bevel + bevel * std::cos(angle);
            rings.emplace_back(x * static_cast<float>(side), Inset(profile, bevel - bevel * std::sin(angle)));
        }
    Vector3 inside = At(centre, 0);
    std::size_t n = profile.size();
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (std::size_t i = 0; i < n; ++i) {
            const auto& [x0, a] = rings[r];
            const auto& [x1, b] = rings[r + 1];
            // Inset keeps the number and order of points, so index i is the same corner in both
            // rings.
            Vector3 q[4] = {At(a[i], x0), At(a[(i + 1) % n], x0), At(b[(i + 1) % n], x1), At(b[i], x1)};
            Face(*mesh, q, inside);
        }
    Cap(*mesh, rings.front().second, rings.front().first);
    Cap(*mesh, rings.back().second, rings.back().first);
    mesh->name = "Prism";
    mesh->RecalculateBounds();
    return mesh;
}

MeshRef Disc(float radius, float width, int segments) {
    auto mesh = std::make_shared<Mesh>();
    // The quarter turn about z lays the cylinder's upright axis along x.
    mesh->Append(*Mesh::Cylinder(radius, width, segments), Matrix4x4::Rotate(engine::Quaternion::Euler(0, 0, 90)));
    mesh->name = "Disc";
    return mesh;
}

engine::MaterialRef Paint(const std::string& name, engine::Color color) { return SharedMaterial(name, color); }

// The glow is written to the shared material on every call, so asking for a name again with other
// colours changes everything that already uses it.
engine::MaterialRef Glow(const std::string& name, engine::Color color, engine::Color day, engine::Color night) {
    engine::MaterialRef material = SharedMaterial(name, color);
    material->emission = day;
    material->nightEmission = night;
    return material;
}

}  // namespace content
