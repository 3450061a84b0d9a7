// Rigid bodies: gravity and pose write-back, kinematic bodies, force modes, teleports, bodies
// made of their children's colliders, centre of mass, sleeping, and the world's lifetime.
#include "PhysicsFixture.h"

using namespace engine;

// Each test sets up a few bodies through the fixture's helpers, advances the physics in fixed
// steps of 0.02 s and then compares the Transform with its Rigidbody. Poses travel both ways:
// steps write simulated motion to the Transform, while a pose set on the Transform reaches the
// body at the next step. Colliders, too, are checked against their body after a step has run.
class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, DynamicBodyFallsAndWritesItsPoseBack) {
    auto ball = MakeBall("Ball", {1, 10, 2}, 0.5f);
    FixedSteps(50);  // one second: y = 10 - 9.81 / 2 (Bullet's semi-implicit steps fall a bit more)
    const Vector3 p = ball->transform()->position();
    // In semi-implicit steps the drop is 9.81 * 0.02² * (50 * 51 / 2) = 5.003 m rather than 4.905,
    // so the tolerance has to cover about 0.1 m of step error.
    EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    EXPECT_NEAR(BodyOf(ball)->velocity().y, -9.81f, 0.05f);
    EXPECT_TRUE(BodyOf(ball)->position() == p);
}

TEST_F(RigidbodyTest, KinematicBodyStaysUnderGravityAndWhenHit) {
    auto wall = MakeBox("Wall", {0, 5, 0}, {1, 4, 4}, Body::Kinematic);
    auto ball = MakeBall("Ball", {-5, 5, 0}, 0.5f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetMass(50.0f);
    BodyOf(ball)->SetVelocity({20, 0, 0});
    FixedSteps(100);
    EXPECT_TRUE(wall->transform()->position() == Vector3(0, 5, 0));
    EXPECT_TRUE(wall->transform()->rotation() == Quaternion::identity());
    // The wall's near face is at x = -0.5 and the ball's radius is 0.5, so they touch with the
    // ball's centre at -1. At 20 m/s it gets there in about 10 of the 100 steps, and would be far
    // beyond the wall by the end if nothing stopped it.
    EXPECT_LT(ball->transform()->position().x, -0.9f);  // stopped or thrown back, not through
    EXPECT_LT(BodyOf(ball)->velocity().x, 1.0f);

    // Made dynamic, it falls and can be pushed.
    BodyOf(wall)->SetIsKinematic(false);
    // The impulse follows the switch with no step between, so the body must accept forces as soon
    // as it is dynamic. Ten steps of gravity lower it by about 0.22 m, to 4.78.
    BodyOf(wall)->AddForce({0, 0, 10}, ForceMode::Impulse);
    FixedSteps(10);
    EXPECT_LT(wall->transform()->position().y, 4.9f);
    EXPECT_GT(wall->transform()->position().z, 0.05f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one 0.02 s step, 2 kg body, 4 units along x
    };
    // With these numbers the expected speeds are 0.04, 0.08, 2 and 4 m/s: mass divides Force and
    // Impulse only, and the step length scales Force and Acceleration only.
    const Case cases[] = {{ForceMode::Force, 4.0f / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 4.0f * 0.02f},
                          {ForceMode::Impulse, 4.0f / 2.0f},
                          {ForceMode::VelocityChange, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto ball = MakeBall("Ball", {0, 0, 0}, 0.5f);
        auto body = BodyOf(ball);
        body->SetUseGravity(false);
        body->SetMass(2.0f);
        body->AddForce({4, 0, 0}, c.mode);
        FixedSteps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f);
        FixedSteps(1);  // a continuous force lasts one step only
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f);
        // The next case puts its ball at the same point, so this one has to be gone first or the
        // two would overlap and push each other apart.
        Destroy(ball);
        Step();
    }
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForcesAndVelocities) {
    auto box = MakeBox("Box", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
    BodyOf(box)->AddForce({0, 100, 0}, ForceMode::Impulse);
    BodyOf(box)->SetVelocity({5, 0, 0});
    // Impulse and velocity act on different axes, so either one leaking through would show; 5 m/s
    // alone would move the box 0.5 m in these five steps.
    FixedSteps(5);
    EXPECT_TRUE(box->transform()->position() == Vector3::zero());
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsTheBody) {
    auto ball = MakeBall("Ball", {0, 0, 0}, 0.5f);
    auto body = BodyOf(ball);
    body->SetUseGravity(false);
    FixedSteps(2);
    ball->transform()->SetPosition({7, 3, -2});
    FixedSteps(1);
    EXPECT_TRUE(body->position() == Vector3(7, 3, -2));
    // The jump must not be read as motion: 7 m along x in one step would amount to 350 m/s.
    EXPECT_TRUE(body->velocity() == Vector3::zero());

    // A kinematic body follows its transform without gaining a speed from the jump.
    auto mover = MakeBox("Mover", {0, 10, 0}, {1, 1, 1}, Body::Kinematic);
    FixedSteps(1);
    mover->transform()->SetPosition({0, 10, 30});
    FixedSteps(1);
    EXPECT_TRUE(BodyOf(mover)->position() == Vector3(0, 10, 30));
}

TEST_F(RigidbodyTest, ChildCollidersFormTheBodysShape) {
    MakeGround();
    auto root = MakeObject("Cart");
    root->transform()->SetPosition({0, 3, 0});
    auto body = root->AddComponent<Rigidbody>();
    MakeBox("Skid", {0, 2, 0}, {1, 1, 1}, Body::None, root->transform());  // 1 m below the root
    // The skid's bottom starts 1.5 m up and lands after about 0.55 s, which leaves the rest of the
    // time for it to settle.
    StepSeconds(3.0f);
    // The skid's bottom rests on the ground: root at 1 + 0.5.
    EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.05f);
    auto skid = root->transform()->Find("Skid");
    ASSERT_NE(skid, nullptr);
    EXPECT_NEAR(skid->position().y, 0.5f, 0.05f);
    EXPECT_EQ(skid->gameObject()->GetComponent<Collider>()->attachedRigidbody(), body.Get());
}

TEST_F(RigidbodyTest, ReparentedColliderLeavesItsBody) {
    auto car = MakeBox("Car", {0, 0, 0}, {2, 1, 4}, Body::Dynamic);
    BodyOf(car)->SetUseGravity(false);
    auto rider = MakeBox("Rider", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    rider->transform()->SetParent(car->transform());
    // The new parent is taken into account by the step, so the attached body is checked only after
    // it.
    FixedSteps(1);
    EXPECT_EQ(rider->GetComponent<Collider>()->attachedRigidbody(), BodyOf(car).Get());
    BodyOf(car)->SetVelocity({1, 0, 0});
    FixedSteps(50);
    EXPECT_NEAR(rider->transform()->position().x, 1.0f, 0.01f);  // carried with the car

    rider->transform()->SetParent(nullptr);
    BodyOf(car)->SetVelocity({0, 0, 0});
    FixedSteps(1);
    // Static again: a ray straight down finds it where it was left.
    RaycastHit hit;
    // The ray starts at y = 5 and meets the rider's top at 3.25. The car's top at 0.5 is also
    // within the 5 m reach, so a rider missing from the world would give the car as the hit and
    // fail the check below.
    ASSERT_TRUE(Physics::Raycast(rider->transform()->position() + Vector3(0, 2, 0), Vector3::down(),
                                 hit, 5.0f));
    EXPECT_EQ(hit.collider->gameObject(), rider.Get());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RigidbodyTest, CentreOfMassMovesTheBodyFrameNotTheObject) {
    auto ball = MakeBall("Ball", {0, 0, 0}, 0.5f);
    auto body = BodyOf(ball);
    body->SetUseGravity(false);
    body->SetCenterOfMass({0, -1, 0});
    FixedSteps(1);
    EXPECT_TRUE(ball->transform()->position() == Vector3::zero());
    EXPECT_TRUE(body->worldCenterOfMass() == Vector3(0, -1, 0));
    // Spinning about the centre of mass swings the object's origin around it.
    body->SetAngularVelocity({0, 0, Mathf::PI});
    // One second at PI rad/s is half a turn: the origin, 1 m above the centre of mass at y = -1,
    // ends 1 m below it at y = -2.
    FixedSteps(50);
    EXPECT_NEAR(ball->transform()->position().y, -2.0f, 0.05f);
    EXPECT_NEAR(body->worldCenterOfMass().y, -1.0f, 1e-3f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndForcesWakeIt) {
    MakeGround();
    auto box = MakeBox("Box", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    auto body = BodyOf(box);
    StepSeconds(4.0f);
    EXPECT_TRUE(body->IsSleeping());
    body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // Checked before any step runs, so AddForce itself has to wake the body.
    EXPECT_FALSE(body->IsSleeping());
    FixedSteps(10);
    // After 0.2 s the box has risen about 5 * 0.2 - 0.22 = 0.78 m, to roughly 1.28.
    EXPECT_GT(box->transform()->position().y, 0.9f);
}

TEST_F(RigidbodyTest, ASleptBodyHangsUntilWoken) {
    auto ball = MakeBall("Ball", {0, 5, 0}, 0.5f);
    FixedSteps(5);
    // The ball is put to sleep in mid-air while falling, so only the sleep can be holding it up.
    BodyOf(ball)->Sleep();
    const float y = ball->transform()->position().y;
    FixedSteps(20);
    EXPECT_TRUE(BodyOf(ball)->IsSleeping());
    EXPECT_FLOAT_EQ(ball->transform()->position().y, y);
    BodyOf(ball)->WakeUp();
    FixedSteps(20);
    // Even starting from rest, 20 steps of gravity give a drop of about 0.82 m.
    EXPECT_LT(ball->transform()->position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, MovePositionSweepsAKinematicBodyAndPushes) {
    MakeGround();
    auto pusher = MakeBox("Pusher", {-3, 0.5f, 0}, {1, 1, 4}, Body::Kinematic);
    auto crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    for (int i = 1; i <= 50; ++i) {
        // Each target lies 0.1 m past the last, a sweep at 5 m/s that ends at x = 2. The pusher's
        // front starts 2 m short of the crate and reaches it after about 20 steps.
        BodyOf(pusher)->MovePosition({-3.0f + 0.1f * static_cast<float>(i), 0.5f, 0.0f});
        FixedSteps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f);
    // The pusher's front ends at x = 2.5, so a crate touching it has its centre near 3; the lower
    // bound leaves room for some overlap.
    EXPECT_GT(crate->transform()->position().x, 2.4f);  // pushed ahead of it
}

TEST_F(RigidbodyTest, HandlesOutliveTheirScenesWorld) {
    Ref<Rigidbody> kept;
    SceneManager::RegisterScene("Menu", [&](Scene&) {
        auto go = GameObject::Create("Keeper");
        go->AddComponent<BoxCollider>();
        kept = go->AddComponent<Rigidbody>();
    });
    SceneManager::LoadScene("Menu");
    FixedSteps(3);
    ASSERT_TRUE(kept);
    // The builder captures `kept` by reference, so it must not stay registered once this local is
    // gone.
    SceneManager::RegisterScene("Menu", nullptr);
    SceneManager::LoadScene("Loading");
    FixedSteps(3);
    // The handle now tests false, yet Get() still returns the old address, which the calls below
    // use.
    EXPECT_FALSE(kept);
    // Calls through the stale handle reach valid memory and do nothing harmful.
    kept.Get()->AddForce({1, 0, 0}, ForceMode::Impulse);
    kept.Get()->SetIsKinematic(true);
    (void)kept.Get()->position();
    // Stepping on gives anything those calls left behind a chance to show in the new scene's
    // world.
    FixedSteps(2);
}
