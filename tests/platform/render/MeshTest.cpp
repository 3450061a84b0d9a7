// The procedural shapes that content builds from: each is consistent, closed where it should be,
// faces outwards and fills the size it was asked for.
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Mesh;
using engine::MeshRef;
using engine::Vector3;

namespace {

// Twice the signed volume enclosed, from the triangles' winding: positive when they face out.
float SignedVolume(const Mesh& m) {
    float volume = 0.0f;
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const Vector3& a = m.vertices[m.triangles[i]];
        const Vector3& b = m.vertices[m.triangles[i + 1]];
        const Vector3& c = m.vertices[m.triangles[i + 2]];
        volume += Vector3::Dot(a, Vector3::Cross(b - a, c - a)) / 3.0f;
    }
    return volume;
}

TEST(MeshTest, EveryShapeIsConsistentFacesOutwardsAndHasTheSizeAskedFor) {
    struct Case {
        const char* name;
        std::function<MeshRef()> make;
        Vector3 size;
        float volume;  // enclosed; 0 for the open plane
    };
    const float pi = 3.14159265f;
    // clang-format off
    const Case cases[] = {
        {"Box",      [] { return Mesh::Box({2, 1, 4}); },        {2, 1, 4},       8.0f},
        {"Plane",    [] { return Mesh::Plane(10, 6); },          {10, 0, 6},      0.0f},
        {"Cylinder", [] { return Mesh::Cylinder(0.5f, 2, 64); }, {1, 2, 1},       pi * 0.25f * 2},
        {"Sphere",   [] { return Mesh::Sphere(1, 64); },         {2, 2, 2},       4.0f / 3.0f * pi},
        {"Capsule",  [] { return Mesh::Capsule(0.5f, 3, 64); },  {1, 3, 1},
         pi * 0.25f * 2 + 4.0f / 3.0f * pi * 0.125f},
        {"Arrow",    [] { return Mesh::Arrow(); },               {0.5f, 0.5f, 1}, -1.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        MeshRef m = c.make();
        EXPECT_EQ(m->name, c.name);
        EXPECT_EQ(m->Validate(), "") << c.name;
        EXPECT_TRUE(m->bounds.size() == c.size) << c.name;
        EXPECT_TRUE(m->bounds.center == Vector3::zero() || c.volume < 0) << c.name;
        const float volume = SignedVolume(*m) / 2.0f;
        if (c.volume >= 0) {
            EXPECT_NEAR(volume, c.volume, c.volume * 0.02f + 1e-4f) << c.name;
        } else {
            EXPECT_GT(volume, 0.0f) << c.name;
        }
    }
}

TEST(MeshTest, ValidateNamesWhatIsWrong) {
    MeshRef m = Mesh::Box();
    m->triangles.push_back(0);
    EXPECT_EQ(m->Validate(), "the triangle list is not a multiple of 3");
    m = Mesh::Box();
    m->triangles[4] = 99;
    EXPECT_EQ(m->Validate(), "index 99 out of range");
    m = Mesh::Box();
    m->normals.pop_back();
    EXPECT_EQ(m->Validate(), "normals and vertices differ in number");
}

TEST(MeshTest, AppendedPartsKeepTheirPlaceTheirFacingAndTheirOwnTriangles) {
    Mesh merged;
    merged.Append(*Mesh::Box(Vector3(2, 2, 2)), engine::Matrix4x4::Translate(Vector3(10, 0, 0)));
    // A second box turned a quarter about y and stretched: its +x face must now face -z or +z.
    engine::Matrix4x4 place = engine::Matrix4x4::TRS(Vector3(0, 5, 0), engine::Quaternion::Euler(0, 90, 0), Vector3(1, 3, 1));
    merged.Append(*Mesh::Box(), place);
    EXPECT_EQ(merged.Validate(), "");
    EXPECT_EQ(merged.vertexCount(), 2 * Mesh::Box()->vertexCount());
    EXPECT_EQ(merged.triangleCount(), 2 * Mesh::Box()->triangleCount());
    EXPECT_GT(SignedVolume(merged), 0.0f) << "the parts face inwards";
    EXPECT_NEAR(SignedVolume(merged), 2 * (8.0f + 3.0f), 1e-3f);  // twice the volumes
    EXPECT_EQ(merged.bounds.min(), Vector3(-0.5f, -1, -1));
    EXPECT_EQ(merged.bounds.max(), Vector3(11, 6.5f, 1));
    // The second part's indices point at its own vertices, past the first part's.
    for (std::size_t i = merged.triangles.size() / 2; i < merged.triangles.size(); ++i)
        EXPECT_GE(merged.triangles[i], static_cast<std::uint32_t>(Mesh::Box()->vertexCount()));
    for (const Vector3& n : merged.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
}

}  // namespace
