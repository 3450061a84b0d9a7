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

}  // namespace
