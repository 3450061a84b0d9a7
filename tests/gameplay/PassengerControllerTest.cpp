// The passenger: reaction to the taxi, pick-up at a standstill, the ride countdown, and the exit
// that leads to the next ride or the completed level.
#include <set>

#include "RiderFixture.h"
#include "data/GlobalData.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

// One passenger and one zone, both far from the car's start, so nothing touches on its own.
RiderLevel FarRide(int fare = 200, float exitSpeed = 4.0f) {
    RiderLevel level;
    level.passengers.push_back({{30.0f, 0.0f, 0.0f}, fare, 15.0f, exitSpeed, 0});
    level.zones.push_back({{0.0f, 0.0f, 60.0f}});
    return level;
}

}  // namespace

// Several tests hand the taxi's collider to OnTriggerStay themselves, so a pick-up happens at a
// chosen speed without driving to the passenger; frames are then stepped until the ride reaches
// the state under test. The helpers need a built scene.
class PassengerControllerTest : public RiderFixture {
  protected:
    Collider& carCollider() { return *carRoot().GetComponent<BoxCollider>(); }
    // Taken from the animator, since its transform is the one parented to the taxi during the ride
    // and to the walk point after the exit.
    Transform& body(int i) { return *passenger(i).passengerAnim->transform(); }
    bool Trigger(int i, const char* name) { return passenger(i).passengerAnim->GetBool(name); }

    // Picks the passenger up by a stop in its zone and waits for its ride to start.
    void StartRide(int i = 0) {
        // Held at a standstill first, as a moving taxi would be refused. A failed ASSERT here ends
        // only this helper, not the calling test.
        HoldCarSpeed(0.0f);
        passenger(i).OnTriggerStay(carCollider());
        ASSERT_TRUE(passenger(i).passengerTriggered);
        ASSERT_TRUE(StepUntil([&] { return passenger(i).timerIsRunning; }, 10.0f));
        Step(2);  // the zone wakes once shown
    }
};

TEST_F(PassengerControllerTest, PickUpWaitsUntilTheTaxiStandsAtMostPointTwo) {
    BuildScene(FarRide());
    Step(2);
    PassengerController& rider = passenger(0);
    // 0.21 sits just above the limit; a refused pick-up must leave the driver in control.
    for (float kmh : {5.0f, 0.21f}) {
        HoldCarSpeed(kmh);
        rider.OnTriggerStay(carCollider());
        EXPECT_FALSE(rider.passengerTriggered) << kmh;
        EXPECT_TRUE(car().HasControl()) << kmh;
    }
    // The limit itself counts as standing, and boarding takes control away from the driver.
    HoldCarSpeed(0.2f);
    rider.OnTriggerStay(carCollider());
    EXPECT_TRUE(rider.passengerTriggered);
    EXPECT_FALSE(car().HasControl());
    EXPECT_FALSE(rider.pickUpZone->activeSelf());
    EXPECT_TRUE(log.Contains("Contacted Passenger"));
    // The zone at index `pick` is this passenger's, and the next passenger gets the next one.
    EXPECT_TRUE(rider.p_DropLocation == level().dropLocations[0]);
    EXPECT_TRUE(zone(0).locationPicked);
    EXPECT_TRUE(zone(0).currentPassengerController == &rider);
    EXPECT_EQ(manager().pick, 1);
    ASSERT_EQ(taxi().currentPassengers.size(), 1u);
    EXPECT_TRUE(taxi().currentPassengers[0] == &rider);
    ASSERT_EQ(taxi().p_DropLocations.size(), 1u);
    EXPECT_TRUE(taxi().p_DropLocations[0] == zone(0).transform());
    // A second stay in the trigger is no second pick-up.
    rider.OnTriggerStay(carCollider());
    EXPECT_EQ(taxi().currentPassengers.size(), 1u);
    EXPECT_EQ(manager().pick, 1);
}

TEST_F(PassengerControllerTest, OnlyTheTaxisRootCountsForThePickUp) {
    BuildScene(FarRide());
    Step(2);
    HoldCarSpeed(0.0f);
    // A traffic car whose child happens to carry the tag.
    Ref<GameObject> traffic = MakeObject("Traffic");
    Ref<GameObject> part = MakeObject("Part", traffic->transform());
    // The tag goes on the part and not on the root, so a test of the collider's own tag would
    // accept this car by mistake.
    part->SetTag("Player");
    Ref<BoxCollider> partCollider = part->AddComponent<BoxCollider>();
    passenger(0).OnTriggerStay(*partCollider);
    EXPECT_FALSE(passenger(0).passengerTriggered);
    // A collider on a child of the taxi counts: the root is what is tested.
    Ref<GameObject> bumper = MakeObject("Bumper", &carRoot());
    passenger(0).OnTriggerStay(*bumper->AddComponent<BoxCollider>());
    EXPECT_TRUE(passenger(0).passengerTriggered);
}

TEST_F(PassengerControllerTest, ReactsToAFreeTaxiWithinRange) {
    RiderLevel layout = FarRide();
    // At 10 units the passenger is inside the range of 15 and outside the 5 set further down.
    layout.passengers[0].position = {10.0f, 0.0f, 0.0f};
    layout.passengers[0].officers = 1;
    BuildScene(layout);
    Step(3);
    EXPECT_TRUE(Trigger(0, "TaxiNear"));
    // The escort mirrors the passenger.
    GameObject& officer = *passenger(0).police_Character[0];
    Animator& officerAnim = *officer.GetComponent<Animator>();
    EXPECT_TRUE(officerAnim.GetBool("TaxiNear"));
    const Vector3 officerToTaxi =
        (taxi().lookarround->position() - officer.transform()->position()).normalized();
    // A dot product above 0.999 allows about 2.5 degrees between the facing and the direction to
    // the taxi.
    EXPECT_GT(Vector3::Dot(officer.transform()->forward(), officerToTaxi), 0.999f);
    EXPECT_NEAR(passenger(0).playerDistance,
                Vector3::Distance(passenger(0).transform()->position(), carRoot().position()),
                1e-3f);
    EXPECT_TRUE(log.Contains("Player is in Range"));
    const Vector3 toTaxi = (taxi().lookarround->position() - body(0).position()).normalized();
    EXPECT_GT(Vector3::Dot(body(0).forward(), toTaxi), 0.999f);

    passenger(0).range = 5.0f;
    Step();
    EXPECT_FALSE(Trigger(0, "TaxiNear"));
    EXPECT_FALSE(officerAnim.GetBool("TaxiNear"));

    // A taxi on a ride is ignored, and cannot pick anyone up.
    passenger(0).range = 15.0f;
    // Range is back to 15, so only the occupied flag can explain the missing reaction.
    taxi().taxiOccupied = true;
    log.Clear();
    Step();
    EXPECT_FALSE(Trigger(0, "TaxiNear"));
    EXPECT_FALSE(log.Contains("Player is in Range"));
    HoldCarSpeed(0.0f);
    passenger(0).OnTriggerStay(carCollider());
    EXPECT_FALSE(passenger(0).passengerTriggered);
}

TEST_F(PassengerControllerTest, CountdownShowsWholeSecondsAndEmptiesItsFill) {
    BuildScene(FarRide());
    Step(2);
    StartRide();
    PassengerController& rider = passenger(0);
    const float length = rider.timerFillDuration;
    // The time-out test relies on the upper bound: it waits 140 s, longer than the longest ride.
    EXPECT_GE(length, 100.0f);
    EXPECT_LE(length, 130.0f);
    EXPECT_TRUE(timerImage->gameObject()->activeSelf());
    EXPECT_TRUE(rider.timerFiller == timerFill);

    // The fill is time left over full length, so half the ride leaves 0.5.
    StepSeconds(length / 2.0f);
    EXPECT_NEAR(timerFill->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(rider.baseTimer, length / 2.0f, 0.1f);

    const float dt = 1.0f / 60.0f;
    // Fractions round up: 117.5 shows 118, and 0.4 still shows 1 because some time is left.
    const struct {
        float left;
        const char* shown;
    } cases[] = {{117.5f, "118"}, {99.4f, "100"}, {0.4f, "1"}};
    for (const auto& c : cases) {
        // The next Step takes one frame off before the label is written, so that frame is added
        // first to land on c.left.
        rider.baseTimer = c.left + dt;
        Step();
        EXPECT_EQ(timerLabel->text(), c.shown) << c.left;
    }
}

// A class of its own because TEST_P needs a parameterised fixture; the parameter is the fare.
class PassengerTimeoutTest : public PassengerControllerTest,
                             public ::testing::WithParamInterface<int> {};

TEST_P(PassengerTimeoutTest, RunningOutCreditsHalfTheFareAndFailsTheLevel) {
    const int fare = GetParam();
    BuildScene(FarRide(fare));
    Step(2);
    StartRide();
    // Non-zero beforehand, so the final 0 shows that failing the level resets the streak.
    GlobalData::WinStreak_Global(3);
    const int coins = GlobalData::Coins();
    const float length = passenger(0).timerFillDuration;
    const double started = Time::timeAsDouble();
    ASSERT_TRUE(StepUntil([&] { return manager().levelEnded(); }, 140.0f));
    // StartRide steps two more frames after the countdown begins, about 0.03 s, which the
    // tolerance absorbs.
    EXPECT_NEAR(Time::timeAsDouble() - started, length, 0.05);
    // Integer halves: 200 gives 100, 201 gives 100 and 7 gives 3.
    EXPECT_EQ(GlobalData::Coins(), coins + fare / 2);
    EXPECT_TRUE(log.Contains("Time has run out!"));
    EXPECT_TRUE(log.Contains("Level Failed"));
    EXPECT_TRUE(log.Contains("Score : " + std::to_string(fare / 2)));
    EXPECT_FALSE(passenger(0).timerIsRunning);
    EXPECT_EQ(passenger(0).baseTimer, 0.0f);
    EXPECT_FALSE(timerImage->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(timerFill->fillAmount(), 0.0f);
    EXPECT_EQ(GlobalData::WinStreak_Global(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fares, PassengerTimeoutTest, ::testing::Values(200, 201, 7));

// Plays a full level: both passengers board before the first countdown starts, then the zones are
// served in boarding order. Of the fares 300 and 250 only the second is credited, when the last
// passenger leaves.
TEST_F(PassengerControllerTest, TwoPassengersRideInTurnAndOnlyTheLastPays) {
    RiderLevel layout;
    layout.passengers.push_back({{3.0f, 0.0f, 0.0f}, 300, 15.0f, 4.0f, 0});    // beside the start
    layout.passengers.push_back({{-3.0f, 0.0f, 40.0f}, 250, 15.0f, 4.0f, 0});  // further on
    layout.zones.push_back({{60.0f, 0.0f, 0.0f}});
    layout.zones.push_back({{-60.0f, 0.0f, 0.0f}});
    BuildScene(layout);
    const int coins = GlobalData::Coins();

    // The first stands beside the taxi's start: the taxi only has to settle.
    ASSERT_TRUE(StepUntil([&] { return taxi().passengersInTaxi == 1; }, 15.0f));
    // One passenger is still waiting, so control returns to the driver and the taxi does not count
    // as occupied yet.
    EXPECT_TRUE(car().HasControl());
    EXPECT_FALSE(taxi().taxiOccupied);
    EXPECT_TRUE(body(0).IsChildOf(carRoot()));

    // Beside the second passenger at z 40; once that one is aboard, the first passenger's
    // countdown begins, not the second's.
    PlaceCar({0.0f, 0.8f, 40.0f});
    ASSERT_TRUE(StepUntil([&] { return passenger(0).timerIsRunning; }, 15.0f));
    EXPECT_TRUE(taxi().taxiOccupied);
    EXPECT_TRUE(zone(0).gameObject()->activeSelf());
    EXPECT_FALSE(zone(1).gameObject()->activeSelf());
    EXPECT_FALSE(passenger(1).timerIsRunning);

    PlaceCar({60.0f, 0.8f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return zone(0).locationReached; }, 5.0f));
    EXPECT_FALSE(car().HasControl());
    EXPECT_TRUE(Trigger(0, "EndRide"));
    // The second countdown begins only after the first passenger has got out, and the driver has
    // control again by then.
    ASSERT_TRUE(StepUntil([&] { return passenger(1).timerIsRunning; }, 10.0f));
    EXPECT_TRUE(car().HasControl());
    EXPECT_TRUE(log.Contains("Passenger Droppped"));
    EXPECT_FALSE(log.Contains("Level Complete"));
    EXPECT_FALSE(zone(0).gameObject()->activeSelf());
    EXPECT_TRUE(zone(1).gameObject()->activeSelf());
    EXPECT_EQ(GlobalData::Coins(), coins);  // a passenger who is not the last pays nothing
    EXPECT_EQ(taxi().droppingPassengerIndex, 1);

    PlaceCar({-60.0f, 0.8f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return manager().levelEnded(); }, 15.0f));
    EXPECT_EQ(GlobalData::Coins(), coins + 250);
    EXPECT_TRUE(log.Contains("Level Complete"));
    EXPECT_FALSE(taxi().taxiOccupied);
    EXPECT_FALSE(car().HasControl());
    EXPECT_EQ(GlobalData::UnlockedLevels(), 1);
}

// A fast walker reaches the walk point; a slow one is stopped where it stands after 3 s of
// walking. Either way the camera returns until 5 s after "Run", which comes 1 s after the exit.
class PassengerWalkTest : public PassengerControllerTest,
                          public ::testing::WithParamInterface<float> {};

// The parameter is the walking speed. At 0.1, three seconds cover about 0.3 units, so the body
// ends more than 3 units short; at 10 it arrives within 0.1.
TEST_P(PassengerWalkTest, WalkIsCutOffAfterThreeSecondsAndTheLevelEndsFiveSecondsAfterTheRun) {
    const float speed = GetParam();
    RiderLevel layout = FarRide(200, speed);
    layout.zones[0].walkPoint = {8.0f, 0.0f, 0.0f};
    BuildScene(layout);
    Step(2);
    StartRide();
    PlaceCar({0.0f, 0.8f, 60.0f});
    ASSERT_TRUE(StepUntil([&] { return zone(0).locationReached; }, 5.0f));
    const double exitAt = Time::timeAsDouble();
    ASSERT_TRUE(StepUntil([&] { return manager().levelEnded(); }, 10.0f));
    // 1 s to the run plus 5 s after it, whatever the speed.
    EXPECT_NEAR(Time::timeAsDouble() - exitAt, 6.0, 0.05);
    const float left = Vector3::Distance(body(0).position(), zone(0).dropWalkPos->position());
    if (speed > 1.0f) {
        EXPECT_LT(left, 0.1f);
    } else {
        EXPECT_GT(left, 3.0f);
    }
    // The body stays under the walk point even when it did not get there; by the level's end the
    // zone is hidden and the camera is home.
    EXPECT_TRUE(body(0).parent() == zone(0).dropWalkPos.Get());
    EXPECT_FALSE(zone(0).gameObject()->activeSelf());
    EXPECT_TRUE(taxi().taxiCamera->localPosition() == Vector3::zero());
    EXPECT_EQ(taxi().camMoveIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PassengerWalkTest, ::testing::Values(10.0f, 0.1f));

// A repeated PassengerExit must replace the pending sequence, not run beside it. The calls come at
// 0 s and 0.5 s, and the body is parented 0.6 s after the call that counts: still free at 0.7 s,
// under the walk point at 1.15 s, just past 0.5 + 0.6 = 1.1 s.
TEST_F(PassengerControllerTest, ASecondExitRestartsTheSequence) {
    BuildScene(FarRide());
    Step(2);
    StartRide();
    passenger(0).PassengerExit();
    StepSeconds(0.5f);
    passenger(0).PassengerExit();
    // The first run would have moved the body under the walk point at 0.6 s.
    StepSeconds(0.2f);
    EXPECT_EQ(body(0).parent(), nullptr);
    StepSeconds(0.45f);
    EXPECT_TRUE(body(0).parent() == zone(0).dropWalkPos.Get());
    ASSERT_TRUE(StepUntil([&] { return manager().levelEnded(); }, 10.0f));
    // Extra frames after the end, in which a second completion would still raise the count.
    Step(10);
    EXPECT_EQ(log.Count("Level Complete"), 1);
    EXPECT_EQ(taxi().droppingPassengerIndex, 1);
}

TEST_F(PassengerControllerTest, ExitDoorIsOnTheWalkPointsSide) {
    BuildScene(FarRide());
    Step(2);
    PassengerController& rider = passenger(0);
    // A zone wakes only once shown, and no pick-up happens here, so the zone is shown and then
    // assigned by hand.
    zone(0).gameObject()->SetActive(true);
    Step();
    rider.p_DropLocation = level().dropLocations[0];
    Transform& walk = *zone(0).dropWalkPos;
    const Vector3 at = body(0).position();
    // The sideways offset decides: x -4 gives door 0 and +4 gives door 1, with z pointing either
    // way. The camera takes the same side.
    const struct {
        Vector3 offset;
        int door;
    } sides[] = {{{-4.0f, 0.0f, 1.0f}, 0}, {{4.0f, 0.0f, -1.0f}, 1}};
    for (const auto& side : sides) {
        walk.SetPosition(at + side.offset);
        rider.PassengerExit();
        EXPECT_EQ(rider.p_ExitPointIndex, side.door);
        EXPECT_EQ(taxi().camMoveIndex, side.door);
    }
    // Straight ahead: door and camera side are drawn, separately.
    walk.SetPosition(at + Vector3{0.0f, 0.0f, 5.0f});
    std::set<int> doors, views, pairs;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        rider.PassengerExit();
        doors.insert(rider.p_ExitPointIndex);
        views.insert(taxi().camMoveIndex);
        // Packs door and view into 0 to 3, for example door 1 with view 0 into 2. One shared draw
        // could give at most two different values, so more than two shows separate draws.
        pairs.insert(rider.p_ExitPointIndex * 2 + taxi().camMoveIndex);
    }
    EXPECT_EQ(doors, (std::set<int>{0, 1}));
    EXPECT_EQ(views, (std::set<int>{0, 1}));
    EXPECT_GT(pairs.size(), 2u);
}
