// Ray casts (layers, triggers, sensors inside their own car, ignored roots, the vehicle's ray
// caster) and gravity.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/PhysicsWorld.h"

using namespace engine;

class PhysicsTest : public PhysicsFixture {};

TEST_F(PhysicsTest, RayFindsTheNearestSolidColliderItsMaskAllows) {
    MakeGround();
    MakeZone("Zone", {0, 5, 0}, {2, 2, 2});  // a trigger: never hit
    auto ignored = MakeBox("Ignored", {0, 3, 0}, {2, 0.5f, 2});
    ignored->SetLayer(2);
    auto tagged = MakeBox("Layer8", {0, 1, 0}, {2, 0.5f, 2});
    tagged->SetLayer(8);
    struct Case {
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, "Layer8", 10.0f - 1.25f},
        {Physics::AllLayers, "Ignored", 10.0f - 3.25f},
        {1 << 0, "Ground", 10.0f},
        {1 << 5, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit, 50.0f, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
        EXPECT_TRUE(hit.normal == Vector3::up());
        EXPECT_EQ(hit.transform, hit.collider->transform());
    }
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), 5.0f));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero(), 50.0f));
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down()));  // endless
}

// A car whose front sensor sits inside its body box, with a bumper ahead of the sensor.
class CarSensorTest : public PhysicsFixture {
protected:
    void SetUp() override {
        car = MakeBox("Car", {0, 1, 0}, {2, 1, 4}, Body::Kinematic);
        car->SetTag("Player");
        MakeBox("Bumper", {0, 1, 2.2f}, {2, 0.5f, 0.4f}, Body::None, car->transform());
        sensor = MakeObject("Sensor", car->transform());
        sensor->transform()->SetLocalPosition({0, 0, 1.5f});
        MakeBox("Obstacle", {0, 1, 10}, {2, 2, 2});
    }
    Ref<GameObject> car, sensor;
};

TEST_F(CarSensorTest, RayFromInsideTheCarIgnoresAllOfTheCar) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(sensor->transform()->position(), sensor->transform()->forward(),
                                 hit, 20.0f));
    EXPECT_EQ(hit.collider->name(), "Obstacle");
    EXPECT_NEAR(hit.distance, 9.0f - 1.5f, 1e-3f);
    // Cast from behind the car, a ray does see it.
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, Vector3::forward(), hit, 20.0f));
    EXPECT_EQ(hit.collider->name(), "Car");
    EXPECT_EQ(hit.rigidbody, BodyOf(car).Get());
    EXPECT_EQ(hit.transform, car->transform());
}

TEST_F(CarSensorTest, RayCanIgnoreEverythingUnderARoot) {
    struct Case {
        const char* root;  // null: nothing ignored
        Vector3 from, direction;
        const char* expected;
    };
    // The bumper is a collider of the car's body: ignoring it leaves the rest of the body.
    const Case cases[] = {
        {"Car", {0, 1, -5}, Vector3::forward(), "Obstacle"},
        {nullptr, {0, 1, -5}, Vector3::forward(), "Car"},
        {"Bumper", {0, 1, -5}, Vector3::forward(), "Car"},
        {nullptr, {0, 1, 8}, Vector3::back(), "Bumper"},
        {"Bumper", {0, 1, 8}, Vector3::back(), "Car"},
        {"Car", {0, 1, 8}, Vector3::back(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root ? c.root : "none") + " " + (c.expected ? c.expected : "none"));
        const Transform* root = c.root ? GameObject::Find(c.root)->transform() : nullptr;
        RaycastHit hit;
        const bool found = Physics::Raycast(c.from, c.direction, hit, 20.0f,
                                            Physics::DefaultRaycastLayers, root);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->name(), c.expected);
        }
    }
}

TEST_F(CarSensorTest, VehicleRayCasterSkipsTheCarItStartsIn) {
    MakeGround();
    FixedSteps(1);
    bullet::SceneRaycaster caster(scene());
    btVehicleRaycaster::btVehicleRaycasterResult result;
    void* found = caster.castRay(btVector3(0.8f, 1.2f, 1.0f), btVector3(0.8f, -1.0f, 1.0f), result);
    EXPECT_EQ(found, &btTypedConstraint::getFixedBody());  // the static ground
    EXPECT_NEAR(result.m_hitPointInWorld.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(result.m_hitNormalInWorld.y(), 1.0f, 1e-3f);
    EXPECT_NEAR(result.m_distFraction, 1.2f / 2.2f, 1e-3f);
    // Started above the car, the same ray lands on the car's roof.
    found = caster.castRay(btVector3(0.8f, 3.0f, 1.0f), btVector3(0.8f, -1.0f, 1.0f), result);
    EXPECT_NEAR(result.m_hitPointInWorld.y(), 1.5f, 1e-3f);
    EXPECT_EQ(found, bullet::Body(*BodyOf(car)));
    // Nothing below: nothing found.
    EXPECT_EQ(caster.castRay(btVector3(30, 3, 30), btVector3(30, 2, 30), result), nullptr);
}

TEST_F(PhysicsTest, RaySeesChangesMadeSinceTheLastStep) {
    MakeGround();
    FixedSteps(1);
    auto box = MakeBox("New", {0, 2, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 50.0f));
    EXPECT_EQ(hit.collider->name(), "New");
    box->transform()->SetPosition({5, 2, 0});
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 50.0f));
    EXPECT_EQ(hit.collider->name(), "Ground");
    box->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit, 50.0f));
    EXPECT_EQ(hit.collider->name(), "Ground");
}

// A sensor reuses its last answer only while nothing it could see has changed: every change
// below, made between two casts of the same ray with no step between, shows in the second.
TEST_F(PhysicsTest, RaySensorCastsAgainWhenAnythingMayHaveChanged) {
    struct Change {
        const char* name;
        std::function<void(GameObject& box)> make;
        const char* seen;  // the collider hit afterwards, or null for none
    };
    const Change changes[] = {
        {"nothing", [](GameObject&) {}, "Box"},
        {"moved", [](GameObject& box) { box.transform()->SetPosition({5, 2, 0}); }, "Ground"},
        {"holder moved", [](GameObject& box) { box.transform()->parent()->SetPosition({5, 0, 0}); }, "Ground"},
        {"deactivated", [](GameObject& box) { box.SetActive(false); }, "Ground"},
        {"layer", [](GameObject& box) { box.SetLayer(2); }, "Ground"},
        {"trigger", [](GameObject& box) { box.GetComponent<BoxCollider>()->SetIsTrigger(true); }, "Ground"},
        {"grown", [](GameObject& box) { box.GetComponent<BoxCollider>()->SetSize({1, 12, 1}); }, "Box"},
        {"all gone", [](GameObject& box) { box.SetActive(false); GameObject::Find("Ground")->SetActive(false); }, nullptr},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        auto ground = MakeGround();
        auto holder = MakeObject("Holder");
        auto box = MakeBox("Box", {0, 2, 0}, {1, 1, 1}, Body::None, holder->transform());
        FixedSteps(1);
        RaySensor sensor;
        RaycastHit hit;
        ASSERT_TRUE(sensor.Cast({0, 10, 0}, Vector3::down(), hit, 50.0f, Physics::DefaultRaycastLayers, nullptr));
        EXPECT_EQ(hit.collider->name(), "Box");
        c.make(*box);
        hit = RaycastHit{};
        const bool found = sensor.Cast({0, 10, 0}, Vector3::down(), hit, 50.0f, Physics::DefaultRaycastLayers, nullptr);
        RaycastHit direct;
        EXPECT_EQ(found, Physics::Raycast({0, 10, 0}, Vector3::down(), direct, 50.0f));
        ASSERT_EQ(found, c.seen != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->name(), c.seen);
            EXPECT_EQ(hit.distance, direct.distance);
        }
        Destroy(holder);
        Destroy(ground);
        Step();
    }
}

// A falling ball is seen where the last step left it, and a changed ray is cast anew.
TEST_F(PhysicsTest, RaySensorFollowsStepsAndItsOwnRay) {
    MakeGround();
    MakeBall("Ball", {0, 5, 0}, 0.5f);
    FixedSteps(1);
    RaySensor sensor;
    RaycastHit first, second;
    ASSERT_TRUE(sensor.Cast({0, 10, 0}, Vector3::down(), first, 50.0f, Physics::DefaultRaycastLayers, nullptr));
    FixedSteps(5);
    ASSERT_TRUE(sensor.Cast({0, 10, 0}, Vector3::down(), second, 50.0f, Physics::DefaultRaycastLayers, nullptr));
    EXPECT_GT(second.distance, first.distance) << "the ball fell";
    ASSERT_TRUE(sensor.Cast({3, 10, 0}, Vector3::down(), second, 50.0f, Physics::DefaultRaycastLayers, nullptr));
    EXPECT_EQ(second.collider->name(), "Ground");
    EXPECT_FALSE(sensor.Cast({3, 10, 0}, Vector3::down(), second, 5.0f, Physics::DefaultRaycastLayers, nullptr));
}

// A sensor that keeps its ray while things move about answers, after every step, what a fresh
// cast answers: whatever moves into its ray, out of it or through it shows at once, and a
// trigger in the ray is never seen.
TEST_F(PhysicsTest, AStillRaySensorSeesEveryMoveWithinItsReach) {
    struct Mover {
        const char* name;
        std::function<Ref<GameObject>()> make;
        std::function<void(GameObject& mover, int step)> move;  // before each step
    };
    const Mover movers[] = {
        {"a ball falling onto the ray", [this] { return MakeBall("Ball", {0, 9, 0}, 0.5f); },
         [](GameObject&, int) {}},
        {"a ball rolling across it", [this] {
             auto ball = MakeBall("Ball", {-4, 0.5f, 0}, 0.5f);
             BodyOf(ball)->SetVelocity({6, 0, 0});
             return ball;
         }, [](GameObject&, int) {}},
        {"a box carried away by hand", [this] { return MakeBox("Box", {0, 1, 0}, {1, 1, 1}); },
         [](GameObject& box, int step) { if (step == 10) box.transform()->SetPosition({3, 1, 0}); }},
        {"a kinematic box swept through", [this] { return MakeBox("Box", {-4, 1, 0}, {1, 1, 1}, Body::Kinematic); },
         [](GameObject& box, int step) { BodyOf(Ref<GameObject>(&box))->MovePosition({-4 + 0.25f * step, 1, 0}); }},
        {"a trigger moved into it", [this] { return MakeZone("Zone", {-4, 1, 0}, {1, 1, 1}); },
         [](GameObject& zone, int step) { zone.transform()->SetPosition({-4 + 0.25f * step, 1, 0}); }},
    };
    for (const Mover& m : movers) {
        SCOPED_TRACE(m.name);
        auto ground = MakeGround();
        Ref<GameObject> mover = m.make();
        RaySensor sensor;
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            m.move(*mover, step);
            FixedSteps(1);
            RaycastHit kept, fresh;
            const bool found = sensor.Cast({0, 3, 0}, Vector3::down(), kept, 5.0f, Physics::DefaultRaycastLayers, nullptr);
            ASSERT_EQ(found, Physics::Raycast({0, 3, 0}, Vector3::down(), fresh, 5.0f));
            if (!found) continue;
            EXPECT_EQ(kept.collider, fresh.collider);
            EXPECT_EQ(kept.distance, fresh.distance);
        }
        Destroy(mover);
        Destroy(ground);
        Step();
    }
}

// What lets a still ray keep its answer: moves away from it are no change to it, while a move
// within its reach, or a collider joining anywhere, is.
TEST_F(PhysicsTest, AMoveFarFromARayIsNoChangeToIt) {
    MakeGround();
    auto ball = MakeBall("Ball", {20, 5, 20}, 0.5f);
    FixedSteps(1);
    detail::PhysicsWorld& world = detail::WorldOf(scene());
    const btVector3 low(-0.1f, -2, -0.1f), high(0.1f, 3, 0.1f);  // a ray down from (0, 3, 0)
    const std::uint64_t before = world.changes();
    FixedSteps(1);
    ASSERT_GT(world.changes(), before);
    EXPECT_FALSE(world.MayHaveChanged(before, low, high)) << "the ball fell far away";
    ball->transform()->SetPosition({0, 2, 0});
    world.PrepareQuery();
    EXPECT_TRUE(world.MayHaveChanged(before, low, high)) << "the ball was put into the ray";
    const std::uint64_t moved = world.changes();
    MakeBox("Far", {30, 1, 30}, {1, 1, 1});
    world.PrepareQuery();
    EXPECT_TRUE(world.MayHaveChanged(moved, low, high)) << "a collider joined";
    const std::uint64_t joined = world.changes();
    FixedSteps(3);
    EXPECT_TRUE(world.MayHaveChanged(joined, low, high)) << "moves from before the last step are not kept";
}

// The wheels' ground ray meets boxes exactly (Bullet's convex casts stop within a tolerance):
// turned and thin boxes, a ray along a face, a miss beside, and a ray that starts inside
// (left to Bullet's own test, which sees no surface from within).
TEST_F(PhysicsTest, GroundRayMeetsBoxesExactly) {
    auto tilted = MakeBox("Tilted", {0, 1, 0}, {4, 2, 4});
    tilted->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    MakeBox("Thin", {10, 0.5f, 0}, {4, 0.02f, 4});
    MakeZone("Zone", {20, 2, 0}, {4, 4, 4});
    MakeBox("Floor", {20, -0.5f, 0}, {4, 1, 4});
    FixedSteps(1);
    struct Case {
        const char* name;
        Vector3 from, to;
        const char* expected;  // null: no hit
        float distance;
    };
    const float slope = 1.0f / std::cos(30.0f * Mathf::Deg2Rad);  // centre to face, straight down
    const Case cases[] = {
        {"tilted", {0, 5, 0}, {0, -5, 0}, "Tilted", 5.0f - (1.0f + slope)},
        {"thin", {10, 2, 1}, {10, 0, 1}, "Thin", 2.0f - 0.51f},
        {"through a zone", {20, 5, 1}, {20, -5, 1}, "Floor", 5.0f},
        {"beside", {13, 5, 0}, {13, -5, 0}, nullptr, 0},
        {"level above a face", {11, 0.6f, 3}, {11, 0.6f, -3}, nullptr, 0},
    };
    btCollisionWorld& world = bullet::World(scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btCollisionWorld::ClosestRayResultCallback ray(bullet::ToBt(c.from), bullet::ToBt(c.to));
        bullet::GroundRayTest(world, nullptr, ray);
        ASSERT_EQ(ray.hasHit(), c.expected != nullptr);
        if (!c.expected) continue;
        const Collider* hit = detail::ColliderOf(*ray.m_collisionObject, -1);
        EXPECT_EQ(hit->name(), c.expected);
        EXPECT_NEAR(ray.m_closestHitFraction * (c.to - c.from).magnitude(), c.distance, 1e-5f);
        EXPECT_NEAR(ray.m_hitNormalWorld.length(), 1.0f, 1e-6f);
        EXPECT_LT(ray.m_hitNormalWorld.dot(bullet::ToBt(c.to - c.from)), 0.0f);
    }
}

// A body's compound stays with Bullet's own test for the wheels (their contacts, and so every
// replay, rest on it); the exact twin meets its boxes as scene queries do.
TEST_F(PhysicsTest, GroundRayLeavesABodysBoxesToBulletAndItsExactTwinMeetsThemAsQueriesDo) {
    auto car = MakeBox("Car", {10, 1, 0}, {2, 1, 4}, Body::Kinematic);
    car->transform()->SetRotation(Quaternion::Euler(10, 20, 0));
    auto roof = MakeBox("Roof", {}, {1, 0.5f, 1}, Body::None, car->transform());
    roof->transform()->SetLocalPosition({0, 0.75f, 0});
    FixedSteps(1);
    btCollisionWorld& world = bullet::World(scene());
    const Vector3 rays[][2] = {{{10, 5, 0}, {10, -5, 0}}, {{10.3f, 1, -8}, {10.3f, 1, 8}}};
    for (const auto& ray : rays) {
        const btVector3 from = bullet::ToBt(ray[0]), to = bullet::ToBt(ray[1]);
        btCollisionWorld::ClosestRayResultCallback own(from, to), ground(from, to), exact(from, to);
        world.rayTest(from, to, own);
        bullet::GroundRayTest(world, nullptr, ground);
        bullet::BoxExactRayTest(world, nullptr, exact);
        ASSERT_EQ(ground.m_collisionObject, own.m_collisionObject);
        EXPECT_EQ(ground.m_collisionObject, bullet::Body(*BodyOf(car)));
        EXPECT_EQ(ground.m_closestHitFraction, own.m_closestHitFraction);
        EXPECT_EQ(ground.m_hitNormalWorld, own.m_hitNormalWorld);
        RaycastHit hit;
        const float length = (ray[1] - ray[0]).magnitude();
        ASSERT_TRUE(Physics::Raycast(ray[0], ray[1] - ray[0], hit, length));
        EXPECT_EQ(exact.m_collisionObject, own.m_collisionObject);
        EXPECT_NEAR(exact.m_closestHitFraction * length, hit.distance, 1e-5f);
        EXPECT_NEAR(exact.m_closestHitFraction, own.m_closestHitFraction, 1e-3f);
    }
}

// Rays meet boxes with the exact test too, on their own or as the boxes of a body (whose
// compound names the collider hit); a ball is left to Bullet's test, and a box the ray starts in
// is not seen.
TEST_F(PhysicsTest, RayMeetsBoxesOnTheirOwnAndInABody) {
    auto tilted = MakeBox("Tilted", {0, 1, 0}, {4, 2, 4});
    tilted->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    auto car = MakeBox("Car", {10, 1, 0}, {2, 1, 4}, Body::Kinematic);
    car->transform()->SetRotation(Quaternion::Euler(0, 20, 0));
    BodyOf(car)->SetCenterOfMass({0, -0.3f, 0});  // its box sits off the body's centre
    MakeBox("Roof", {}, {1, 0.5f, 1}, Body::None, car->transform())->transform()->SetLocalPosition({0, 0.75f, 0});
    MakeBall("Ball", {20, 1, 0}, 0.5f, Body::Kinematic);
    MakeBox("Around", {30, 1, 0}, {2, 2, 2});
    MakeBox("Behind", {30, 1, 5}, {2, 2, 2});
    FixedSteps(1);
    struct Case {
        const char* name;
        Vector3 from, direction;
        const char* expected;
        float distance;
    };
    const float slope = 1.0f / std::cos(30.0f * Mathf::Deg2Rad);  // centre to face, straight down
    const float skew = 1.0f / std::cos(20.0f * Mathf::Deg2Rad);   // centre to end, along z
    const Case cases[] = {
        {"tilted", {0, 5, 0}, Vector3::down(), "Tilted", 5.0f - (1.0f + slope)},
        {"a body's own box", {10, 1, -8}, Vector3::forward(), "Car", 8.0f - 2.0f * skew},
        {"a box on a body's child", {10, 5, 0}, Vector3::down(), "Roof", 5.0f - 2.0f},
        {"a ball", {20, 5, 0}, Vector3::down(), "Ball", 3.5f},
        {"started inside", {30, 1, 0}, Vector3::forward(), "Behind", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.from, c.direction, hit, 20.0f));
        EXPECT_EQ(hit.collider->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, c.expected == std::string("Ball") ? 1e-3f : 1e-5f);
        EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-5f);
        EXPECT_LT(Vector3::Dot(hit.normal, c.direction), 0.0f);
    }
}

// A sphere swept at a wall as long as the city's edge meets it from every start (Bullet's
// convex sweep alone slips past from some of them).
TEST_F(PhysicsTest, SphereCastMeetsALongWallFromEveryStart) {
    MakeBox("Wall", {216, 1.5f, -12}, {456, 3, 1});
    FixedSteps(1);
    const Vector3 camera(19.600507736f, 0.501572907f, -11.775079727f);
    std::vector<float> heights = {1.976455927f};  // a start that Bullet's sweep slipped past
    for (float y = 1.96f; y < 2.0f; y += 0.001f) heights.push_back(y);
    for (float y : heights) {
        const Vector3 focus(21.6f, y, -3.0f);
        SCOPED_TRACE(y);
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(focus, 0.4f, camera - focus, hit, (camera - focus).magnitude(), nullptr));
        EXPECT_EQ(hit.collider->name(), "Wall");
        // The centre stops a radius short of the wall's face, at z = -11.5.
        const Vector3 centre = focus + (camera - focus).normalized() * hit.distance;
        EXPECT_NEAR(centre.z, -11.1f, 1e-3f);
    }
}

TEST_F(PhysicsTest, GravityChangeReachesTheWorldAndBodiesCanOptOut) {
    auto falling = MakeBall("Falling", {0, 0, 0}, 0.5f);
    auto floating = MakeBall("Floating", {5, 0, 0}, 0.5f);
    BodyOf(floating)->SetUseGravity(false);
    FixedSteps(1);
    Physics::SetGravity({0, 0, 5});
    FixedSteps(50);
    Physics::SetGravity({0, -9.81f, 0});
    EXPECT_NEAR(BodyOf(falling)->velocity().z, 5.0f, 0.05f);
    EXPECT_NEAR(BodyOf(falling)->velocity().y, 0.0f, 0.3f);  // the first step still fell
    EXPECT_TRUE(BodyOf(floating)->velocity() == Vector3::zero());
}

// Counts the steps Bullet runs it in.
struct CountingAction final : btActionInterface {
    void updateAction(btCollisionWorld*, btScalar step) override {
        ++calls;
        lastStep = step;
    }
    void debugDraw(btIDebugDraw*) override {}
    int calls = 0;
    btScalar lastStep = 0;
};

TEST_F(PhysicsTest, ActionsRunInsideEachStepUntilRemoved) {
    CountingAction action;
    bullet::AddAction(scene(), &action);
    bullet::AddAction(scene(), &action);  // twice is once
    FixedSteps(3);
    EXPECT_EQ(action.calls, 3);
    EXPECT_FLOAT_EQ(action.lastStep, Time::fixedDeltaTime());
    bullet::RemoveAction(scene(), &action);
    bullet::RemoveAction(scene(), &action);  // not there: nothing happens
    FixedSteps(2);
    EXPECT_EQ(action.calls, 3);
}

TEST_F(PhysicsTest, BulletBodyIsStableAndInTheWorldWhileLive) {
    auto box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    btRigidBody* before = bullet::Body(*BodyOf(box));
    FixedSteps(1);
    btDiscreteDynamicsWorld& world = bullet::World(scene());
    EXPECT_EQ(bullet::Body(*BodyOf(box)), before);
    EXPECT_GE(world.getCollisionObjectArray().findLinearSearch(before), 0);
    EXPECT_LT(world.getCollisionObjectArray().findLinearSearch(before),
              world.getNumCollisionObjects());
    box->SetActive(false);
    EXPECT_EQ(world.getCollisionObjectArray().findLinearSearch(before),
              world.getNumCollisionObjects());
    box->SetActive(true);
    BodyOf(box)->SetCenterOfMass({0, 1, 0});
    FixedSteps(1);
    EXPECT_EQ(bullet::Body(*BodyOf(box)), before);
    EXPECT_LT(world.getCollisionObjectArray().findLinearSearch(before),
              world.getNumCollisionObjects());
    // The Bullet frame sits at the centre of mass.
    EXPECT_NEAR(before->getWorldTransform().getOrigin().y(), box->transform()->position().y + 1.0f,
                1e-4f);
}

// A static ground kept across loads leaves the old scene's world and joins the new one's: a
// ball dropped in the new scene lands on it, and a scene without it has nothing there.
TEST_F(PhysicsTest, AGroundKeptAcrossLoadsStandsInTheWorldOfTheSceneThatTakesIt) {
    engine->SetFrameDelta(0.02f);
    for (const char* name : {"Menu", "MainScene"}) SceneManager::RegisterScene(name, [](Scene&) {});
    SceneManager::KeepOnUnload(*MakeGround(), "Ground");
    SceneManager::LoadScene("Menu");
    Step();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 20.0f)) << "set aside, in no world";
    SceneManager::RegisterScene("MainScene", [](Scene&) {
        SceneManager::TakeKept("Ground");
        auto ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({0, 2, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
        ball->AddComponent<Rigidbody>();
    });
    SceneManager::LoadScene("MainScene");
    StepSeconds(2.0f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 20.0f));
    EXPECT_NEAR(GameObject::Find("Ball")->transform()->position().y, 0.5f, 0.05f) << "it rests on the ground";
    for (const char* name : {"Menu", "MainScene"}) SceneManager::RegisterScene(name, {});
}

