// Colliders: mesh data checks, landing on and casting at meshes, shapes that follow their
// settings and their object's scale, and the bounds the world has for them.
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/render/Mesh.h"

using namespace engine;

class ColliderTest : public PhysicsFixture {};

TEST_F(ColliderTest, BadMeshDataIsRefusedNamingTheObject) {
    auto go = MakeObject("Road");
    auto mesh = go->AddComponent<MeshCollider>();
    // The indices differ from those in every bad case below, so reading back {0, 2, 1} proves that
    // a refused call left this mesh in place.
    ASSERT_TRUE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1}));
    struct Case {
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        const char* complaint;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one rule only, so the complaint is unambiguous: two indices do not fill a
    // triangle, 3 is one past the last of the vertices 0 to 2, -1 lies below them, and the NaN
    // vertex comes with valid indices.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "whole number of triangles"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, "outside the 3 vertices"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 2}, "outside the 3 vertices"},
        {{{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}}, {0, 1, 2}, "not a finite point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        // Two cases expect the same complaint, so without clearing, the message from the first
        // would satisfy the second.
        log.Clear();
        EXPECT_FALSE(mesh->SetMesh(c.vertices, c.indices));
        EXPECT_TRUE(log.Contains("MeshCollider on \"Road\""));
        EXPECT_TRUE(log.Contains(c.complaint));
        EXPECT_EQ(mesh->indices(), (std::vector<int>{0, 2, 1}));  // the old mesh stays
    }
}

TEST_F(ColliderTest, BallLandsOnAMeshAndRaysHitItFromEitherSide) {
    auto road = MakeObject("Road");
    road->transform()->SetPosition({0, 1, 0});
    ASSERT_TRUE(road->AddComponent<MeshCollider>()->SetMesh(*Mesh::Plane(20, 20)));
    auto ball = MakeBall("Ball", {2, 3, 2}, 0.5f);
    StepSeconds(2.0f);
    // The surface lies at the road's height of 1, and the ball's centre rests one radius above it:
    // 1 + 0.5.
    EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.05f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, Vector3::down(), hit, 10.0f));
    EXPECT_EQ(hit.collider->name(), "Road");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_TRUE(hit.normal == Vector3::up());
    // The second ray comes from below, so it meets the back of the triangles; it must still hit,
    // with the normal turned round.
    ASSERT_TRUE(Physics::Raycast({-3, -5, 0}, Vector3::up(), hit, 10.0f));
    EXPECT_TRUE(hit.normal == Vector3::down());  // facing the ray's start
}

TEST_F(ColliderTest, ShapesFollowTheirSettingsAndTheObjectsScale) {
    struct Case {
        const char* name;
        // Receives a fresh object at the origin, so the expected top is measured from y = 0.
        std::function<void(GameObject&)> build;
        float top;  // where a ray from above meets it
    };
    const Case cases[] = {
        {"box",
         [](GameObject& g) {
             g.AddComponent<BoxCollider>()->SetSize({1, 3, 1});
         },
         1.5f},
        {"box centre",
         [](GameObject& g) {
             auto b = g.AddComponent<BoxCollider>();
             // The size is left at its default of 1, so the top is the centre plus half of that: 1
             // + 0.5.
             b->SetCenter({0, 1, 0});
         },
         1.5f},
        {"sphere scaled",
         [](GameObject& g) {
             // The tallest scale reaches the radius: 0.5 * 4 = 2.
             g.transform()->SetLocalScale({1, 4, 1});
             g.AddComponent<SphereCollider>()->SetRadius(0.5f);
         },
         2.0f},
        {"capsule",
         [](GameObject& g) {
             auto c = g.AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f);
             // The height includes the round ends, so the top is 3 / 2 = 1.5 and the radius adds
             // nothing to it.
             c->SetHeight(3.0f);
         },
         1.5f},
        {"capsule lying",
         [](GameObject& g) {
             auto c = g.AddComponent<CapsuleCollider>();
             c->SetHeight(3.0f);
             // Direction 0 lays the capsule along x. Its height no longer counts upwards, and the
             // top is the default radius of 0.5.
             c->SetDirection(0);
         },
         0.5f},
        {"box resized later",
         [](GameObject& g) {
             auto b = g.AddComponent<BoxCollider>();
             // Here the collider exists before the scale and the size change, so the shape has to
             // be brought up to date with both: 3 * 2 / 2 = 3.
             g.transform()->SetLocalScale({1, 2, 1});
             b->SetSize({1, 3, 1});
         },
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto go = MakeObject(c.name);
        c.build(*go);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 20.0f));
        EXPECT_NEAR(hit.point.y, c.top, 5e-3f);  // Bullet meets round shapes to a few mm
        Bounds b = go->GetComponent<Collider>()->bounds();
        EXPECT_NEAR(b.max().y, c.top, 0.05f);
        // The cases share the origin, and destruction takes effect at the end of a frame; without
        // the Step, the next ray could meet this object.
        Destroy(go);
        Step();
    }
}

TEST_F(ColliderTest, CapsuleRefusesAnUnknownAxis) {
    auto go = MakeObject("Pole");
    auto capsule = go->AddComponent<CapsuleCollider>();
    // The axes are numbered 0 to 2. The refused 3 leaves the direction at its default of 1, the
    // upright one.
    capsule->SetDirection(3);
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_TRUE(log.Contains("CapsuleCollider on \"Pole\": direction 3"));
}

TEST_F(ColliderTest, DisabledColliderHasNoBoundsAndNoBody) {
    auto car = MakeBox("Car", {4, 0, 0}, {2, 2, 2}, Body::Dynamic);
    auto box = car->GetComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), BodyOf(car).Get());
    EXPECT_NEAR(box->bounds().size().x, 2.0f, 0.01f);
    box->SetEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // With no body in the world, the bounds shrink to a point at the object's position instead of
    // keeping the last box.
    EXPECT_TRUE(box->bounds().size() == Vector3::zero());
    EXPECT_TRUE(box->bounds().center == Vector3(4, 0, 0));
}

TEST_F(ColliderTest, StaticColliderFollowsItsTransformAndScale) {
    auto post = MakeBox("Post", {0, 0, 0}, {1, 1, 1});
    FixedSteps(1);
    RaycastHit hit;
    // Gives the height of the surface at x, or -1 for a miss, which cannot be mistaken for a
    // surface because those in this test lie above 0.
    const auto topAt = [&](float x) {
        return Physics::Raycast({x, 10, 0}, Vector3::down(), hit, 20.0f) ? hit.point.y : -1.0f;
    };
    EXPECT_NEAR(topAt(0), 0.5f, 1e-3f);
    post->transform()->SetLocalScale({1, 4, 1});
    // The new scale is seen by the very next ray, with no fixed step in between: 4 / 2 = 2. The
    // later move adds 1 to that, giving 3.
    EXPECT_NEAR(topAt(0), 2.0f, 1e-3f);
    post->transform()->SetPosition({3, 1, 0});
    FixedSteps(1);
    EXPECT_NEAR(topAt(3), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(topAt(0), -1.0f);
}

TEST_F(ColliderTest, FixedColliderKeepsThePoseItJoinedWithUntilReleasedOrReEnabled) {
    auto post = MakeBox("Post", {0, 0, 0}, {1, 1, 1});
    auto box = post->GetComponent<BoxCollider>();
    post->transform()->SetPosition({0, 1, 0});  // before the world has read it: counts
    box->SetFixedInPlace(true);
    FixedSteps(1);
    RaycastHit hit;
    const auto topAt = [&](float x) {
        return Physics::Raycast({x, 10, 0}, Vector3::down(), hit, 20.0f) ? hit.point.y : -1.0f;
    };
    EXPECT_NEAR(topAt(0), 1.5f, 1e-3f);
    post->transform()->SetPosition({3, 0, 0});
    FixedSteps(1);
    EXPECT_NEAR(topAt(0), 1.5f, 1e-3f);  // scenery is never checked for moves
    EXPECT_FLOAT_EQ(topAt(3), -1.0f);
    // Releasing the collider makes the move to x = 3, ignored until now, count at once and without
    // a fixed step.
    box->SetFixedInPlace(false);
    EXPECT_NEAR(topAt(3), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(topAt(0), -1.0f);
    box->SetFixedInPlace(true);
    post->transform()->SetPosition({6, 0, 0});
    // Switching the collider off and on makes it join the world again, and joining reads the
    // current pose, even though it is still marked as fixed.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_NEAR(topAt(6), 0.5f, 1e-3f);
}

TEST_F(ColliderTest, FixedFlagIsIgnoredOnABodysCollider) {
    auto crate = MakeBox("Crate", {0, 5, 0}, {1, 1, 1}, Body::Kinematic);
    crate->GetComponent<BoxCollider>()->SetFixedInPlace(true);
    FixedSteps(1);
    // Were the flag obeyed, the crate would stay at x = 0 and the ray at x = 2 would miss. As a
    // kinematic body it follows its transform, so its top is found at 5 + 0.5.
    crate->transform()->SetPosition({2, 5, 0});
    FixedSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, Vector3::down(), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
}
