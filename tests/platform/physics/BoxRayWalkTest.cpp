// The shared box ray walk on a bare Bullet world, against Bullet's own rayTest: boxes met
// exactly (alone, and box by box in a compound when the rules ask for it), everything else left
// to Bullet whole.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/BoxRayWalk.h"
#include "platform/physics/BulletAccess.h"

using namespace engine;

namespace {

// The nearest hit, and whether any box was met by the exact test on the way (what a compound
// handed back to Bullet took back is not).
struct Answer final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool metExactly = false;
};

// Bullet's collision groups and nothing else, so the walk and rayTest see the same objects.
template <bool intoCompounds>
struct PlainRules {
    using Result = Answer;
    static constexpr bool kIntoCompounds = intoCompounds;

    bool Wanted(const btBroadphaseProxy& proxy, const btCollisionObject& /*object*/) const {
        return result.needsCollision(const_cast<btBroadphaseProxy*>(&proxy));
    }
    void Report(const btCollisionObject& object, const btVector3& normal, btScalar fraction,
                int /*child*/) {
        result.m_closestHitFraction = fraction;
        result.m_collisionObject = &object;
        result.m_hitNormalWorld = normal;
        result.metExactly = true;
    }

    Result& result;
};

btTransform Pose(const btVector3& at, const btVector3& axis = {0, 0, 1}, float degrees = 0) {
    return btTransform(btQuaternion(axis, degrees * SIMD_PI / 180), at);
}

// A collision world of Bullet's alone, with the shapes it was given kept alive.
class BareWorld {
public:
    BareWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}
    ~BareWorld() {
        for (auto& object : objects) world.removeCollisionObject(object.get());
    }

    const btCollisionObject* Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shape.get());
        objects.back()->setWorldTransform(pose);
        shapes.push_back(std::move(shape));
        world.addCollisionObject(objects.back().get());
        return objects.back().get();
    }
    // Two shapes stacked on the compound's origin: the lower (child 0) up to y = 1, the upper
    // centred on y = 1.5.
    std::unique_ptr<btCompoundShape> Stack(std::unique_ptr<btCollisionShape> lower,
                                           std::unique_ptr<btCollisionShape> upper) {
        auto compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(Pose({0, 0.5f, 0}), lower.get());
        compound->addChildShape(Pose({0, 1.5f, 0}), upper.get());
        shapes.push_back(std::move(lower));
        shapes.push_back(std::move(upper));
        return compound;
    }
    btTriangleMesh& Triangles() { return triangles; }

    btCollisionWorld& bullet() { return world; }

private:
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btTriangleMesh triangles;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

template <bool intoCompounds>
Answer Walk(BareWorld& world, const btVector3& from, const btVector3& to) {
    Answer result(from, to);
    PlainRules<intoCompounds> rules{result};
    detail::BoxRayWalk<PlainRules<intoCompounds>>::Cast(*world.bullet().getBroadphase(), rules,
                                                        from, to);
    return result;
}

std::unique_ptr<btCollisionShape> Box(float x, float y, float z) {
    return std::make_unique<btBoxShape>(btVector3(x, y, z));
}

}  // namespace

TEST(BoxRayWalkTest, MeetsBoxesExactlyAndLeavesEveryOtherShapeToBullet) {
    BareWorld world;
    const btVector3 up(0, 1, 0);
    const auto* ground = world.Add(Box(60, 0.5f, 60), Pose({0, -0.5f, 0}));
    const auto* turned = world.Add(Box(1, 1, 1), Pose({0, 2, 0}, {0, 0, 1}, 30));
    const auto* flat = world.Add(Box(1, 1, 1), Pose({0, 1, 8}));
    const auto* car =
        world.Add(world.Stack(Box(1, 0.5f, 2), Box(1, 0.5f, 1)), Pose({10, 1, 0}, up, 20));
    const auto* rider =
        world.Add(world.Stack(Box(1, 0.5f, 1), std::make_unique<btSphereShape>(0.5f)),
                  Pose({20, 1, 0}, up, 20));
    // A ramp from y = 0 at x = -2 up to y = 1 at x = 2.
    world.Triangles().addTriangle({-2, 0, -2}, {2, 1, -2}, {2, 1, 2});
    world.Triangles().addTriangle({-2, 0, -2}, {2, 1, 2}, {-2, 0, 2});
    const auto* ramp = world.Add(std::make_unique<btBvhTriangleMeshShape>(&world.Triangles(), true),
                                 Pose({30, 1, 0}));
    world.bullet().updateAabbs();

    struct Case {
        const char* name;
        btVector3 from, to;
        const btCollisionObject* expected;  // null: nothing met
        const btCollisionObject* bullets;   // what Bullet's rayTest meets
        float exact;      // the exact fraction; negative where Bullet's own test decides
        bool inCompound;  // a compound's box: Bullet's when the rules keep out of compounds
    };
    const float slope = 1.0f / std::cos(30.0f * SIMD_PI / 180);  // centre to face, straight down
    const btVector3 end =
        btVector3(0, 0, 1.5f).rotate(up, 20.0f * SIMD_PI / 180);  // lower box only
    // Bullet's iterated cast also meets a ray that passes a face within about 2 cm of it.
    const Case cases[] = {
        {"a turned box", {0, 10, 0}, {0, 0, 0}, turned, turned, (8 - slope) / 10, false},
        {"along a face, through the box", {-3, 1.5f, 8}, {3, 1.5f, 8}, flat, flat, 2.0f / 6, false},
        {"along a face, 1 mm above it", {-3, 2.001f, 8}, {3, 2.001f, 8}, nullptr, flat, 0, false},
        {"started inside a box", {0, 2, 0}, {0, -2, 0}, ground, ground, 0.5f, false},
        {"a compound's upper box", {10, 10, 0}, {10, 0, 0}, car, car, 0.7f, true},
        {"a compound's lower box", btVector3(10, 10, 0) + end, btVector3(10, 0, 0) + end, car, car,
         0.8f, true},
        {"started inside a compound's box", {10, 2.5f, 0}, {12, 1, 0.5f}, car, car, -1, false},
        {"a compound with a ball", {20, 10, 0}, {20, 0, 0}, rider, rider, -1, false},
        {"a mesh", {30, 10, 0}, {30, 0, 0}, ramp, ramp, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionWorld::ClosestRayResultCallback own(c.from, c.to);
        world.bullet().rayTest(c.from, c.to, own);
        ASSERT_EQ(own.m_collisionObject, c.bullets);
        const auto into = Walk<true>(world, c.from, c.to);
        const auto whole = Walk<false>(world, c.from, c.to);
        for (const auto* walk : {&into, &whole}) {
            SCOPED_TRACE(walk == &into ? "into compounds" : "compounds whole");
            ASSERT_EQ(walk->m_collisionObject, c.expected);
            if (!c.expected) continue;
            EXPECT_NEAR(walk->m_closestHitFraction, own.m_closestHitFraction, 1e-3f);
            const bool bullets = c.exact < 0 || (c.inCompound && walk == &whole);
            EXPECT_EQ(walk->metExactly, !bullets);
            if (bullets) {
                EXPECT_EQ(walk->m_closestHitFraction, own.m_closestHitFraction);
                EXPECT_EQ(walk->m_hitNormalWorld, own.m_hitNormalWorld);
            } else {
                EXPECT_NEAR(walk->m_closestHitFraction, c.exact, 1e-6f);
            }
        }
    }
}
