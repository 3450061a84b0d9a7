// The escorting officer: the run into the taxi by the door on its own side of the taxi, and the
// walk out at the drop-off from the passenger's exit door.
#include "RiderFixture.h"
#include "gameplay/DropLocation.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoliceMovement.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"

using namespace engine;

class PoliceMovementTest : public RiderFixture {
  protected:
    // A passenger with `officers` escorts facing along the taxi, far from it, and its zone. The
    // passenger's range of 0 keeps it from turning them towards the taxi.
    void BuildEscort(const Vector3& at, int officers) {
        RiderLevel layout;
        layout.passengers.push_back({at, 200, 0.0f, 4.0f, officers});
        layout.zones.push_back({{0.0f, 0.0f, 60.0f}});
        BuildScene(layout);
        Step(2);
        HoldCarSpeed(0.0f);  // the taxi floats still where it is
    }
    GameObject& officer(int i) {
        return *passenger(0).police_Character.at(static_cast<std::size_t>(i));
    }
    PoliceMovement& police(int i) { return *officer(i).GetComponent<PoliceMovement>(); }
    Vector3 door(int i) { return taxi().p_EnterPoints.at(static_cast<std::size_t>(i))->position(); }
};

TEST_F(PoliceMovementTest, RunsToTheDoorOnItsOwnSideWhicheverWayItFacesAndVanishesOnArrival) {
    // On the taxi's right: door 1, facing along the taxi, towards it, away or across.
    BuildEscort({10.0f, 0.0f, 0.0f}, 1);
    PoliceMovement& cop = police(0);
    cop.playerStopCheck = true;
    for (float heading : {0.0f, 270.0f, 90.0f, 180.0f}) {
        officer(0).transform()->SetRotation(Quaternion::Euler(0.0f, heading, 0.0f));
        Step();
        EXPECT_EQ(cop.index, 1) << heading;
    }
    EXPECT_TRUE(log.Contains("working"));
    for (int frame = 0; frame < 600 && officer(0).activeSelf(); ++frame) {
        EXPECT_FALSE(officer(0).transform()->position() == door(1))
            << "still visible on the door at frame " << frame;
        Step();
    }
    ASSERT_FALSE(officer(0).activeSelf());
    EXPECT_TRUE(officer(0).transform()->position() == door(1));
    EXPECT_FALSE(cop.playerStopCheck);
}

TEST_F(PoliceMovementTest, AnOfficerOnTheTaxisLeftTakesDoorZero) {
    BuildEscort({-10.0f, 0.0f, 0.0f}, 1);
    PoliceMovement& cop = police(0);
    cop.index = 1;
    cop.playerStopCheck = true;
    officer(0).transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // facing the taxi
    Step();
    EXPECT_EQ(cop.index, 0);
}

TEST_F(PoliceMovementTest, KeepsItsDoorWhileCIsNotOne) {
    BuildEscort({10.0f, 0.0f, 0.0f}, 1);
    PoliceMovement& cop = police(0);
    cop.c = 0;
    cop.index = 0;
    cop.playerStopCheck = true;
    Step(3);
    EXPECT_EQ(cop.index, 0);
}

TEST_F(PoliceMovementTest, ExitWalkStartsAtTheDoorRunsTwoSecondsThenFacesTheTaxi) {
    // Never sent on the boarding walk: phase 2 still starts at the door.
    BuildEscort({10.0f, 0.0f, 0.0f}, 1);
    PoliceMovement& cop = police(0);
    Ref<GameObject> walk = MakeObject("Walk");
    walk->transform()->SetPosition({0.0f, 0.0f, -50.0f});
    cop.dropwalk = walk->transform();
    cop.index = 1;
    cop.enter = 2;
    cop.playerStopCheck = true;
    Step();
    EXPECT_EQ(cop.a, 2);
    const float run = 4.0f / 60.0f;  // one frame of running
    EXPECT_NEAR(Vector3::Distance(officer(0).transform()->position(), door(1)), run, 1e-3f);
    EXPECT_TRUE(cop.anims->GetBool("Run"));
    StepSeconds(1.9f);
    EXPECT_EQ(cop.b, 1);
    StepSeconds(0.2f);
    EXPECT_EQ(cop.b, 2);
    const Vector3 stoppedAt = officer(0).transform()->position();
    EXPECT_NEAR(Vector3::Distance(stoppedAt, door(1)), 4.0f * 2.0f, 0.1f);
    cop.anims->ResetTrigger("Idle");
    Step(30);
    EXPECT_TRUE(officer(0).transform()->position() == stoppedAt);
    EXPECT_TRUE(cop.anims->GetBool("Idle"));
    Vector3 toTaxi = taxi().lookarround->position() - stoppedAt;
    EXPECT_GT(Vector3::Dot(officer(0).transform()->forward(), toTaxi.normalized()), 0.999f);
}

TEST_F(PoliceMovementTest, EscortsBoardWithThePassengerAndLeaveByItsDoor) {
    BuildEscort({12.0f, 0.0f, 0.0f}, 2);
    passenger(0).OnTriggerStay(*carRoot().GetComponent<BoxCollider>());
    ASSERT_TRUE(police(0).playerStopCheck);
    ASSERT_TRUE(police(1).playerStopCheck);
    ASSERT_TRUE(
        StepUntil([&] { return !officer(0).activeSelf() && !officer(1).activeSelf(); }, 10.0f));
    ASSERT_TRUE(StepUntil([&] { return passenger(0).timerIsRunning; }, 10.0f));
    Step(2);
    passenger(0).PassengerExit();
    const int exitDoor = passenger(0).p_ExitPointIndex;
    Step();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(officer(i).activeSelf());
        EXPECT_EQ(police(i).index, exitDoor);
        EXPECT_EQ(police(i).enter, 2);
        EXPECT_TRUE(police(i).dropwalk == passenger(0).walkpoint);
        EXPECT_LT(Vector3::Distance(officer(i).transform()->position(), door(exitDoor)), 0.1f);
    }
    StepSeconds(2.1f);
    EXPECT_EQ(police(0).b, 2);
    EXPECT_EQ(police(1).b, 2);
}
