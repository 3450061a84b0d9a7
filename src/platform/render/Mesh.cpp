// Mesh checks and the procedural shapes. Round shapes are surfaces of revolution ("lathes")
// of a profile in the (radius, y) plane; hard edges are two profile points at one place with
// different normals.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace engine {
namespace {

// A point of a lathe profile and its outward normal, both in the (radius, y) plane.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& target) : mesh(target) {}

    // Appends to all three arrays together, so the returned index serves position, normal and uv
    // alike. The normal is scaled to unit length here, so callers may pass any length but zero.
    std::uint32_t Vertex(const Vector3& position, const Vector3& normal, Vector2 texture) {
        mesh.vertices.push_back(position);
        mesh.normals.push_back(normal.normalized());
        mesh.uv.push_back(texture);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }

    // Adds the triangle wound so that it faces the way its vertex normals point.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh.vertices;
        const auto& n = mesh.normals;
        // The cross product gives the side that the order a, b, c faces. If it points against the
        // sum of the three normals, swapping b and c turns the triangle round, so callers need not
        // care about winding but must add vertices with correct normals first.
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }

    // The corners must go round the edge in order, either way, because the quad is split along the
    // diagonal from a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    Mesh& mesh;
};

// Compares position only and ignores the normals, which is how the two points of a hard edge are
// recognised as one place.
bool SamePlace(const ProfilePoint& p, const ProfilePoint& q) {
    return std::fabs(p.radius - q.radius) < 1e-6f && std::fabs(p.y - q.y) < 1e-6f;
}

std::vector<float> ProfileLengths(const std::vector<ProfilePoint>& profile) {
    std::vector<float> along{0.0f};
    for (std::size_t i = 1; i < profile.size(); ++i) {
        float dr = profile[i].radius - profile[i - 1].radius;
        float dy = profile[i].y - profile[i - 1].y;
        along.push_back(along.back() + std::sqrt(dr * dr + dy * dy));
    }
    return along;
}

std::vector<std::uint32_t> Ring(MeshBuilder& b, const ProfilePoint& p, float v, int segments) {
    std::vector<std::uint32_t> ring;
    // Makes segments + 1 vertices: the last lies on the first but has u = 1 instead of 0, so the
    // texture does not run backwards across the closing segment. The modulo gives both exactly the
    // same angle, so no rounding gap opens at the seam.
    for (int j = 0; j <= segments; ++j) {
        float angle = 2.0f * Mathf::PI * static_cast<float>(j % segments) / static_cast<float>(segments);
        Vector3 dir(std::cos(angle), 0.0f, std::sin(angle));
        Vector3 normal = dir * p.normalRadial + Vector3::up() * p.normalY;
        Vector2 texture(static_cast<float>(j) / static_cast<float>(segments), v);
        ring.push_back(b.Vertex(dir * p.radius + Vector3::up() * p.y, normal, texture));
    }
    return ring;
}

// Joins two rings; a ring of radius 0 is a pole, where each quad is one triangle.
void Band(MeshBuilder& b, const std::vector<std::uint32_t>& lower, const ProfilePoint& p,
          const std::vector<std::uint32_t>& upper, const ProfilePoint& q) {
    // Both rings have the same vertex count, so index j is the same angle on each; the last step
    // ends on the seam vertex and needs no wrap-around.
    for (std::size_t j = 0; j + 1 < lower.size(); ++j) {
        std::uint32_t a = lower[j], c = upper[j + 1], d = upper[j];
        if (p.radius <= 1e-6f) {
            b.Triangle(a, c, d);
        } else if (q.radius <= 1e-6f) {
            b.Triangle(a, lower[j + 1], c);
        } else {
            b.Quad(a, lower[j + 1], c, d);
        }
    }
}

void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    // Fewer than three segments would enclose no volume.
    segments = std::max(3, segments);
    MeshBuilder b(mesh);
    std::vector<float> along = ProfileLengths(profile);
    // A profile without length would otherwise divide by zero below.
    float total = along.back() > 0.0f ? along.back() : 1.0f;
    std::vector<std::vector<std::uint32_t>> rings;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        rings.push_back(Ring(b, profile[i], along[i] / total, segments));
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        const ProfilePoint& q = profile[i + 1];
        // Two points at one place, or both on the axis, have no surface between them. Skipping the
        // band at a hard edge leaves its two rings unjoined, each with its own normals, which
        // keeps the shading sharp.
        if (SamePlace(p, q) || (p.radius <= 1e-6f && q.radius <= 1e-6f)) continue;
        Band(b, rings[i], p, rings[i + 1], q);
    }
}

// Points of a circular arc of `radius` about (0, centreY), from angle `from` to `to` (radians
// from the equator, positive upwards), `steps` intervals.
void Arc(std::vector<ProfilePoint>& out, float radius, float centreY, float from, float to,
         int steps) {
    for (int k = 0; k <= steps; ++k) {
        // `steps` must be at least 1, as it is the divisor; the loop adds steps + 1 points, both
        // ends included.
        float phi = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
        float c = std::cos(phi), s = std::sin(phi);
        // At a pole the cosine can round to slightly below zero; the clamp keeps the radius from
        // going negative. The unit circle's cosine and sine serve directly as the outward normal.
        out.push_back({std::max(0.0f, radius * c), centreY + radius * s, c, s});
    }
}

// Must come after the last change to the vertices, since the bounds are measured here.
MeshRef Finish(MeshRef mesh, const char* name) {
    mesh->name = name;
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

void Mesh::Append(const Mesh& other, const Matrix4x4& place) {
    // The inverse transpose keeps normals perpendicular under uneven scale. With x doubled, a
    // surface along (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0),
    // still at right angles. `place` must therefore be invertible.
    Matrix4x4 turn = place.inverse().transpose();
    // Taken before anything is added: it is both the offset for the incoming indices and the place
    // where the new vertices begin.
    auto base = static_cast<std::uint32_t>(vertices.size());
    bool textured = other.uv.size() == other.vertices.size();
    for (std::size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(place.MultiplyPoint3x4(other.vertices[i]));
        Vector3 n = i < other.normals.size() ? other.normals[i] : Vector3::up();
        normals.push_back(turn.MultiplyVector(n).normalized());
        uv.push_back(textured ? other.uv[i] : Vector2::zero());
    }
    for (std::uint32_t index : other.triangles) triangles.push_back(base + index);
    // Grown by the new corners alone: merging many parts stays linear.
    bool first = base == 0;
    // For a mesh that was empty, the first vertex sets the box instead of growing it; otherwise
    // the default box at the origin would be included, stretching the bounds of a part placed far
    // away.
    for (std::size_t i = base; i < vertices.size(); ++i) {
        if (first) bounds.SetMinMax(vertices[i], vertices[i]);
        else bounds.Encapsulate(vertices[i]);
        first = false;
    }
}

// Reports only the first problem found. An empty uv list is accepted, and normals may be off unit
// length by up to 0.001.
std::string Mesh::Validate() const {
    if (normals.size() != vertices.size()) return "normals and vertices differ in number";
    if (!uv.empty() && uv.size() != vertices.size()) return "uv and vertices differ in number";
    if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of 3";
    for (std::uint32_t index : triangles) {
        if (index >= vertices.size()) return "index " + std::to_string(index) + " out of range";
    }
    for (std::size_t i = 0; i < normals.size(); ++i) {
        if (std::fabs(normals[i].magnitude() - 1.0f) > 1e-3f) {
            return "normal " + std::to_string(i) + " is not unit length";
        }
    }
    return {};
}

MeshRef Mesh::Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    Vector3 half = size * 0.5f;
    const Vector3 axes[] = {Vector3::right(), Vector3::left(), Vector3::up(),
                            Vector3::down(), Vector3::forward(), Vector3::back()};
    // Each face gets four vertices of its own, 24 in all, because corners shared between faces
    // could not hold three different flat normals.
    for (const Vector3& n : axes) {
        // Cycling the components turns one axis into another: n = (1, 0, 0) gives u = (0, 0, 1)
        // and v = (0, -1, 0). The signs of u and v do not matter to the winding, which Triangle
        // settles.
        Vector3 u(n.y, n.z, n.x);  // perpendicular to n, as is their cross product
        Vector3 v = Vector3::Cross(n, u);
        Vector3 centre = Vector3::Scale(n, half);
        std::uint32_t corner[4];
        for (int k = 0; k < 4; ++k) {
            // The signs run (-, -), (+, -), (+, +), (-, +), going round the face as Quad requires.
            float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
            float sv = k >= 2 ? 1.0f : -1.0f;
            Vector3 p = centre + Vector3::Scale(u, half) * su + Vector3::Scale(v, half) * sv;
            corner[k] = b.Vertex(p, n, {(su + 1.0f) * 0.5f, (sv + 1.0f) * 0.5f});
        }
        b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
    return Finish(mesh, "Box");
}

// One-sided: the normals and winding face up only, and the texture spans the whole rectangle once,
// whatever its size.
MeshRef Mesh::Plane(float width, float depth) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    float x = width * 0.5f, z = depth * 0.5f;
    std::uint32_t p0 = b.Vertex({-x, 0, -z}, Vector3::up(), {0, 0});
    std::uint32_t p1 = b.Vertex({x, 0, -z}, Vector3::up(), {1, 0});
    std::uint32_t p2 = b.Vertex({x, 0, z}, Vector3::up(), {1, 1});
    std::uint32_t p3 = b.Vertex({-x, 0, z}, Vector3::up(), {0, 1});
    b.Quad(p0, p1, p2, p3);
    return Finish(mesh, "Plane");
}

MeshRef Mesh::Cylinder(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    float y = height * 0.5f;
    // The profile runs from the bottom centre outwards, up the side and back to the top centre.
    // Each rim point appears twice, once with the cap's normal and once with the side's, for a
    // hard edge.
    Lathe(*mesh,
          {{0, -y, 0, -1}, {radius, -y, 0, -1}, {radius, -y, 1, 0},
           {radius, y, 1, 0}, {radius, y, 0, 1}, {0, y, 0, 1}},
          segments);
    return Finish(mesh, "Cylinder");
}

MeshRef Mesh::Sphere(float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<ProfilePoint> profile;
    // Pole to pole is half a turn, so half the segments give square-looking steps: 24 make 12
    // steps of 15 degrees. At least 2 are needed, since with 1 both points would be poles and
    // Lathe would draw nothing.
    Arc(profile, radius, 0.0f, -Mathf::PI / 2, Mathf::PI / 2, std::max(2, segments / 2));
    Lathe(*mesh, profile, segments);
    return Finish(mesh, "Sphere");
}

MeshRef Mesh::Capsule(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    // Half the length between the hemisphere centres: radius 0.5 and height 2 give 0.5, so the
    // ends reach y = -1 and 1. A height below twice the radius gives 0, leaving a sphere.
    float straight = std::max(0.0f, height * 0.5f - radius);
    int steps = std::max(1, segments / 4);
    std::vector<ProfilePoint> profile;
    Arc(profile, radius, -straight, -Mathf::PI / 2, 0.0f, steps);
    // Without a straight part the two equators coincide: keep one.
    if (straight <= 1e-6f) profile.pop_back();
    // The last point of the lower arc and the first of this one are neighbours in the profile, so
    // Lathe joins them into the straight wall without extra points.
    Arc(profile, radius, straight, 0.0f, Mathf::PI / 2, steps);
    Lathe(*mesh, profile, segments);
    return Finish(mesh, "Capsule");
}

MeshRef Mesh::Arrow() {
    auto mesh = std::make_shared<Mesh>();
    const float shaft = 0.08f, head = 0.25f, tail = -0.5f, neck = 0.1f, tip = 0.5f;
    // The cone's outward normal is perpendicular to its slant.
    Vector2 cone = Vector2(tip - neck, head).normalized();
    // The slant runs from (0.25, 0.1) to (0, 0.5), a direction of (-0.25, 0.4), so (0.4, 0.25) is
    // perpendicular to it and points outwards. Doubled points keep the tail, neck and head rims
    // sharp.
    Lathe(*mesh,
          {{0, tail, 0, -1}, {shaft, tail, 0, -1}, {shaft, tail, 1, 0}, {shaft, neck, 1, 0},
           {shaft, neck, 0, -1}, {head, neck, 0, -1}, {head, neck, cone.x, cone.y},
           {0, tip, cone.x, cone.y}},
          16);
    // Built along +y; turn it to point along +z.
    Quaternion turn = Quaternion::FromToRotation(Vector3::up(), Vector3::forward());
    // A rotation keeps the winding valid, so the triangles stay as they are; positions and normals
    // must turn together, and before Finish measures the bounds.
    for (Vector3& v : mesh->vertices) v = turn * v;
    for (Vector3& n : mesh->normals) n = (turn * n).normalized();
    return Finish(mesh, "Arrow");
}

}  // namespace engine
