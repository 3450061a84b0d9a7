// The pursuit car: steering at its target, the sensor swerves and reverse, the downforce, the
// flasher, the freeze outside a chase and the ram count that wrecks the taxi.
#include <algorithm>
#include <cmath>

#include "RiderFixture.h"
#include "gameplay/AIDriving.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

using namespace engine;

namespace {

// Counts the fixed steps, to line checks up with the physics-step callbacks.
class StepCounter : public Behaviour {
  public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// The yaw is in degrees about the vertical axis, relative to the parent, so a child with yaw 90
// under a car facing +z looks along +x. The returned pointer owns nothing and is good only while
// the created object lives.
Transform* Child(const char* name, Transform* parent, const Vector3& local, float yaw = 0.0f) {
    Ref<GameObject> go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    return go->transform();
}

}  // namespace

// Tests build the level first, then add a pursuit car and step once, because by the end of that
// first step the car has taken the taxi as its target. After that they overwrite its fields
// directly and step again.
class AIDrivingTest : public RiderFixture {
  protected:
    // The single zone lies 300 units off, well away from every place a test puts a pursuit car.
    // With trophy set the chase is on from the start; without it the level has no chase and the
    // car freezes.
    void BuildChase(bool trophy = true) {
        RiderLevel layout;
        layout.trophy = trophy;
        layout.zones.push_back({{0.0f, 0.0f, 300.0f}});
        BuildScene(layout);
    }

    // A pursuit car floating (no gravity) at `at`, facing +z, with its sensors and lights.
    Ref<AIDriving> MakePursuit(const std::string& name, const Vector3& at, bool wheels = false) {
        Ref<GameObject> root = MakeObject(name);
        root->transform()->SetPosition(at);
        Ref<Rigidbody> body = root->AddComponent<Rigidbody>();
        body->SetMass(1000.0f);
        // Without gravity the car neither falls nor needs a road, so a change in its vertical
        // speed can be put down to the downforce.
        body->SetUseGravity(false);
        // Half extents are 1 across and 2 along, so the eyes at 1.1 to the sides and 2.1 ahead sit
        // 0.1 outside the box and do not start inside the car's own collider.
        root->AddComponent<BoxCollider>()->SetSize({2.0f, 1.0f, 4.0f});
        Ref<AIDriving> ai = root->AddComponent<AIDriving>();
        Transform* t = root->transform();
        ai->rb = body;
        // A throttle of 100 makes the driving force read as a percentage of the factor: 0.7 gives
        // 70 and -5 gives -500.
        ai->throttle = 100.0f;
        ai->centerOfMass = {0.0f, -0.3f, 0.0f};
        ai->targeter = Child("Targeter", t, Vector3::zero());
        ai->right = Child("RightEye", t, {1.1f, 0.0f, 1.0f}, 90.0f);
        ai->left = Child("LeftEye", t, {-1.1f, 0.0f, 1.0f}, -90.0f);
        ai->front = Child("FrontEye", t, {0.0f, 0.0f, 2.1f});
        ai->red = Child("Red", t, Vector3::zero())->gameObject();
        ai->blue = Child("Blue", t, Vector3::zero())->gameObject();
        // Without this the wheel and visual references stay empty, and most tests run that way, so
        // the component has to work with no wheels set.
        if (wheels) AddWheels(*ai);
        return ai;
    }

    void AddWheels(AIDriving& ai) {
        Transform* t = ai.transform();
        // Each row points at the two fields to fill, so one loop can assign a wheel and its visual
        // at the same mount. The car faces +z, which puts the front pair at z 1.4 and the back
        // pair at -1.4.
        const struct {
            Ref<WheelCollider>* wheel;
            Ref<GameObject>* visual;
            Vector3 at;
        } mounts[] = {{&ai.wheelFR, &ai.wheelFRg, {0.9f, -0.3f, 1.4f}},
                      {&ai.wheelFL, &ai.wheelFLg, {-0.9f, -0.3f, 1.4f}},
                      {&ai.wheelBR, &ai.wheelBRg, {0.9f, -0.3f, -1.4f}},
                      {&ai.wheelBL, &ai.wheelBLg, {-0.9f, -0.3f, -1.4f}}};
        for (const auto& m : mounts) {
            *m.wheel = Child("Wheel", t, m.at)->gameObject()->AddComponent<WheelCollider>();
            *m.visual = Child("WheelVisual", t, m.at)->gameObject();
        }
    }

    // The box has no rigidbody, so it stays where it is put until a test moves its transform. Its
    // near face is half a unit closer than its centre, which the sensor distances have to allow
    // for.
    Ref<GameObject> Obstacle(const Vector3& at) {
        Ref<GameObject> box = MakeObject("Obstacle");
        box->transform()->SetPosition(at);
        box->AddComponent<BoxCollider>();
        return box;
    }

    // Aims the car at a marker `degrees` to the right of straight ahead.
    Ref<GameObject> AimAt(AIDriving& ai, float degrees) {
        Ref<GameObject> marker = MakeObject("Marker");
        const float rad = degrees * Mathf::Deg2Rad;
        // Sine goes to x and cosine to z because 0 degrees is +z. For 20 degrees the marker lands
        // about 6.84 to the right and 18.79 ahead, at the car's own height. Call this after the
        // first step, which would otherwise replace the target with the taxi.
        marker->transform()->SetPosition(ai.transform()->position() +
                                         Vector3{std::sin(rad), 0.0f, std::cos(rad)} * 20.0f);
        ai.target = marker->transform();
        return marker;
    }

    // Fills in just the collider, object and transform, so a ram can be delivered by calling
    // OnCollisionEnter without a physics contact. The result points at the collider, which must
    // outlive it.
    Collision RamBy(Collider& collider) {
        Collision hit;
        hit.collider = &collider;
        hit.gameObject = collider.gameObject();
        hit.transform = collider.transform();
        return hit;
    }
};

TEST_F(AIDrivingTest, FindsTheTaxiAndSetsItsCentreOfMass) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Step();
    EXPECT_TRUE(ai->target == &carRoot());
    EXPECT_TRUE(ai->rb->centerOfMass() == ai->centerOfMass);
}

TEST_F(AIDrivingTest, SteersAtTheTargetWithinThirtyFiveDegrees) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Step();
    // Headings are clamped to 35 either way and taken the short way round: 181 to the right is 179
    // to the left, so it steers -35. Straight behind counts as a right turn.
    const struct {
        float heading;
        float steer;
    } cases[] = {{20.0f, 20.0f},  {-20.0f, -20.0f}, {90.0f, 35.0f}, {179.0f, 35.0f},
                 {180.0f, 35.0f}, {181.0f, -35.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        AimAt(*ai, c.heading);
        Step();
        EXPECT_NEAR(ai->directional, c.steer, 1e-3f) << c.heading;
        EXPECT_EQ(ai->wheelangle, ai->directional) << c.heading;
    }
}

TEST_F(AIDrivingTest, ThrottleEasesOffAfterASharpTurn) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Step();
    AimAt(*ai, 20.0f);
    // The first step left an angle aimed at the taxi. Clearing it makes the next factor come from
    // angle 0, giving 1.0 and a force of 100; that same step then sets the angle to 20, which the
    // following one turns into 0.7 and 70.
    ai->directional = 0.0f;
    Step();  // the factor follows the angle of the frame before
    EXPECT_FLOAT_EQ(ai->throttlecontrol, 1.0f);
    EXPECT_FLOAT_EQ(ai->drivingforce, 100.0f);
    Step();
    EXPECT_FLOAT_EQ(ai->throttlecontrol, 0.7f);
    EXPECT_FLOAT_EQ(ai->drivingforce, 70.0f);
}

TEST_F(AIDrivingTest, SensorsSwerveAndReverse) {
    BuildChase();
    const Vector3 at{100.0f, 5.0f, 100.0f};
    Ref<AIDriving> ai = MakePursuit("Pursuit", at);
    Step();
    AimAt(*ai, 20.0f);
    // Faces 4 units from the right eye and 2 from the left one (boxes of size 1).
    Ref<GameObject> right = Obstacle(at + Vector3{1.1f + 4.5f, 0.0f, 1.0f});
    Step(2);
    EXPECT_NEAR(ai->directional, -17.5f, 1e-3f);
    Ref<GameObject> left = Obstacle(at + Vector3{-1.1f - 2.5f, 0.0f, 1.0f});
    Step(2);
    EXPECT_NEAR(ai->directional, 35.0f, 1e-3f);  // both see something: the left one wins
    // Both boxes have to be gone before the front eye is tried, or their swerve would mix with the
    // reversed steering. The step after the calls lets the removal take effect.
    Destroy(right);
    Destroy(left);
    Step();
    // Something within 5 ahead: full reverse and the opposite steering.
    Ref<GameObject> ahead = Obstacle(at + Vector3{0.0f, 0.0f, 2.1f + 3.5f});
    // The box centre is 3.5 from the front eye, so its face is 3 away, inside the limit of 5. The
    // steering becomes the target angle of 20 with its sign turned.
    Step(2);
    EXPECT_FLOAT_EQ(ai->throttlecontrol, -5.0f);
    EXPECT_FLOAT_EQ(ai->drivingforce, -500.0f);
    EXPECT_NEAR(ai->directional, -20.0f, 1e-3f);
    // Beyond 5 ahead it drives on.
    ahead->transform()->SetPosition(at + Vector3{0.0f, 0.0f, 2.1f + 6.0f});
    // Now the face is 5.5 away, just past the limit. The factor depends on the angle of an earlier
    // frame, so its sign is checked and not its value.
    Step(2);
    EXPECT_GT(ai->throttlecontrol, 0.0f);
    EXPECT_NEAR(ai->directional, 20.0f, 1e-3f);
}

TEST_F(AIDrivingTest, DrivesTheBackWheelsSteersTheFrontOnesAndPlacesTheVisuals) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f}, true);
    Step();
    AimAt(*ai, 20.0f);
    Step(2);
    EXPECT_FLOAT_EQ(ai->wheelBR->motorTorque(), ai->drivingforce);
    EXPECT_FLOAT_EQ(ai->wheelBL->motorTorque(), ai->drivingforce);
    EXPECT_FLOAT_EQ(ai->wheelFR->motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(ai->wheelFR->steerAngle(), ai->wheelangle);
    EXPECT_FLOAT_EQ(ai->wheelFL->steerAngle(), ai->wheelangle);
    EXPECT_FLOAT_EQ(ai->wheelBL->steerAngle(), 0.0f);
    Vector3 pos;
    Quaternion rot;
    // The visual must match the pose the wheel collider reports, not the mount point. The shared
    // wheelpos keeps the last pose written, so this also fixes the back left wheel as the last in
    // the order.
    ai->wheelBL->GetWorldPose(pos, rot);
    EXPECT_TRUE(ai->wheelBLg->transform()->position() == pos);
    EXPECT_TRUE(ai->wheelpos == pos);  // the last wheel placed
}

TEST_F(AIDrivingTest, DownforceGrowsWithSpeed) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 50.0f, 100.0f});
    Ref<StepCounter> counter = MakeObject("Counter")->AddComponent<StepCounter>();
    Step();
    ai->rb->SetVelocity({10.0f, 0.0f, 0.0f});
    // A frame can pass without a physics step, so the loop runs until exactly one more has
    // happened. A second step would add the push again and double the expected -0.14.
    const int steps = counter->steps;
    while (counter->steps == steps) Step();
    // 700 x 10 newtons down on 1000 kg for one 0.02 s step.
    EXPECT_NEAR(ai->rb->velocity().y, -7000.0f / 1000.0f * 0.02f, 2e-3f);
}

TEST_F(AIDrivingTest, LightsSwitchEveryElevenPhysicsSteps) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Ref<StepCounter> counter = MakeObject("Counter")->AddComponent<StepCounter>();
    // The marks sit on both sides of each switch: red through step 10, blue from 11 to 21, red
    // again at 22 and blue at 33.
    const struct {
        int steps;
        bool blue;
    } marks[] = {{1, false}, {10, false}, {11, true}, {21, true}, {22, false}, {33, true}};
    for (const auto& mark : marks) {
        while (counter->steps < mark.steps) Step();
        // Guards the marks themselves: if one frame ran several physics steps, the count would
        // jump past a mark and the light checks would mean nothing.
        ASSERT_EQ(counter->steps, mark.steps);
        EXPECT_EQ(ai->blue->activeSelf(), mark.blue) << mark.steps;
        EXPECT_EQ(ai->red->activeSelf(), !mark.blue) << mark.steps;
    }
}

TEST_F(AIDrivingTest, FreezesWhenNoChaseIsOn) {
    BuildChase(false);
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Step();
    EXPECT_TRUE(ai->rb->isKinematic());
}

TEST_F(AIDrivingTest, FreezesOnceTheChaseEnds) {
    BuildChase();
    Ref<AIDriving> ai = MakePursuit("Pursuit", {100.0f, 5.0f, 100.0f});
    Step(3);
    EXPECT_FALSE(ai->rb->isKinematic());
    taxi().TrophyLevelDeactive();
    Step();
    EXPECT_TRUE(ai->rb->isKinematic());
}

TEST_F(AIDrivingTest, RamsByAnyPursuitCarAddUpAndTheThirdWrecksTheTaxi) {
    BuildChase();
    Ref<AIDriving> first = MakePursuit("PursuitA", {100.0f, 5.0f, 100.0f});
    Ref<AIDriving> second = MakePursuit("PursuitB", {-100.0f, 5.0f, 100.0f});
    Step(2);
    Collision taxiHit = RamBy(*carRoot().GetComponent<BoxCollider>());

    // Another car (tagged only below its root) is not the taxi.
    Ref<GameObject> traffic = MakeObject("Traffic");
    Ref<GameObject> part = MakeObject("Part", traffic->transform());
    part->SetTag("Player");
    Collision trafficHit = RamBy(*part->AddComponent<BoxCollider>());
    first->OnCollisionEnter(trafficHit);
    EXPECT_EQ(taxi().hitCounter, 0);

    // The count is kept on the taxi, not on the pursuit car, so hits by different cars add up: one
    // is harmless to look at, the second starts the smoke and the third ends the level.
    first->OnCollisionEnter(taxiHit);
    EXPECT_EQ(taxi().hitCounter, 1);
    EXPECT_FALSE(taxi().smokeParticles->activeSelf());
    second->OnCollisionEnter(taxiHit);
    EXPECT_EQ(taxi().hitCounter, 2);
    EXPECT_TRUE(taxi().smokeParticles->activeSelf());
    EXPECT_FALSE(manager().levelEnded());

    first->OnCollisionEnter(taxiHit);
    EXPECT_EQ(taxi().hitCounter, 3);
    // No step runs between the third ram and these checks, so the freeze, the end of the chase,
    // the loss of control and the failed level all have to happen inside the collision call.
    EXPECT_TRUE(first->rb->isKinematic());
    EXPECT_FALSE(taxi().policeChase);
    EXPECT_FALSE(car().HasControl());
    EXPECT_TRUE(manager().levelEnded());
    EXPECT_TRUE(log.Contains("Level Failed Car Destroyed"));
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "3"), 1);

    second->OnCollisionEnter(taxiHit);
    EXPECT_EQ(taxi().hitCounter, 3);
    EXPECT_EQ(log.Count("Level Failed Car Destroyed"), 1);
}

TEST_F(AIDrivingTest, ChasesTheTaxiOnItsWheels) {
    BuildChase();
    // The taxi stands ahead on the right: the chase has to turn.
    Ref<AIDriving> ai = MakePursuit("Pursuit", {-30.0f, 1.0f, -30.0f}, true);
    ai->rb->SetUseGravity(true);
    ai->throttle = 1500.0f;
    const auto gap = [&] {
        return Vector3::Distance(ai->transform()->position(), carRoot().position());
    };
    // Gives the car a second to settle on its wheels before the starting gap is taken.
    StepSeconds(1.0f);
    const float start = gap();
    ASSERT_TRUE(StepUntil([&] { return gap() < 15.0f; }, 20.0f))
        << "from " << start << " to " << gap();
    // A dot product above 0.9 allows a tilt of about 25 degrees.
    EXPECT_GT(Vector3::Dot(ai->transform()->up(), Vector3::up()), 0.9f);  // still on its wheels
}
