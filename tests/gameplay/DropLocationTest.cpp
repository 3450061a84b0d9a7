// The drop-off zone: the occupied taxi standing in it ends the ride, once; anything else does not.
#include "RiderFixture.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

class DropLocationTest : public RiderFixture {
  protected:
    // Handing the taxi's own box to OnTriggerStay lets a test deliver the contact itself, at a
    // speed it has chosen, without driving into a zone.
    Collider& carCollider() { return *carRoot().GetComponent<BoxCollider>(); }

    // A passenger picked up far from the zone, its ride under way and its zone shown.
    void StartRide() {
        // A failed ASSERT in this helper leaves the helper but not the test that called it. The
        // passenger and the zone are far apart, so picking up the one cannot also reach the other.
        RiderLevel layout;
        layout.passengers.push_back({{30.0f, 0.0f, 0.0f}, 200, 15.0f, 4.0f, 0});
        layout.zones.push_back({{0.0f, 0.0f, 60.0f}});
        BuildScene(layout);
        Step(2);
        HoldCarSpeed(0.0f);
        passenger(0).OnTriggerStay(carCollider());
        ASSERT_TRUE(StepUntil([&] { return passenger(0).timerIsRunning; }, 10.0f));
        Step(2);
        ASSERT_TRUE(taxi().ArrowActivated);
    }

    bool ExitStarted() { return passenger(0).ExitPassenger_Cor.IsRunning(); }
};

// The refused calls come first, because the first accepted one marks the zone as reached and later
// calls then change nothing. Each refusal breaks a single condition: the ride, then the speed.
TEST_F(DropLocationTest, ArrivalNeedsARideUnderWayAndASpeedOfAtMostPointTwo) {
    StartRide();
    DropLocation& drop = zone(0);
    // The taxi with no ride under way is ignored.
    taxi().taxiOccupied = false;
    HoldCarSpeed(0.0f);
    drop.OnTriggerStay(carCollider());
    EXPECT_FALSE(drop.locationReached);
    taxi().taxiOccupied = true;
    // Rolling through is not stopping.
    HoldCarSpeed(0.21f);
    drop.OnTriggerStay(carCollider());
    EXPECT_FALSE(drop.locationReached);
    EXPECT_TRUE(car().HasControl());
    EXPECT_FALSE(ExitStarted());

    // The limit itself is accepted: 0.21 was refused above and exactly 0.2 stops the ride.
    HoldCarSpeed(0.2f);
    drop.OnTriggerStay(carCollider());
    EXPECT_TRUE(drop.locationReached);
    EXPECT_FALSE(drop.locationPicked);
    EXPECT_FALSE(car().HasControl());
    EXPECT_TRUE(ExitStarted());
    EXPECT_FALSE(taxi().ArrowActivated);
    EXPECT_FALSE(taxi().Arrow->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("Location Reached"));
    // Reached once: staying in the zone changes nothing more.
    drop.OnTriggerStay(carCollider());
    EXPECT_EQ(log.Count("Location Reached"), 1);
}

TEST_F(DropLocationTest, OnlyTheTaxisRootCounts) {
    StartRide();
    HoldCarSpeed(0.0f);
    Ref<GameObject> traffic = MakeObject("Traffic");
    Ref<GameObject> part = MakeObject("Part", traffic->transform());
    part->SetTag("Player");
    // The tag sits on the part and not on its root, so a check of the touching object alone would
    // wrongly accept it. The bumper below is the reverse: untagged itself, but under the taxi's
    // root.
    zone(0).OnTriggerStay(*part->AddComponent<BoxCollider>());
    EXPECT_FALSE(zone(0).locationReached);
    Ref<GameObject> bumper = MakeObject("Bumper", &carRoot());
    zone(0).OnTriggerStay(*bumper->AddComponent<BoxCollider>());
    EXPECT_TRUE(zone(0).locationReached);
}

TEST_F(DropLocationTest, ControlStaysOffUntilTheExitGivesItBack) {
    RiderLevel layout;
    layout.passengers.push_back({{3.0f, 0.0f, 0.0f}, 200, 15.0f, 4.0f, 0});
    layout.passengers.push_back({{-3.0f, 0.0f, 40.0f}, 200, 15.0f, 4.0f, 0});
    layout.zones.push_back({{60.0f, 0.0f, 0.0f}});
    layout.zones.push_back({{-60.0f, 0.0f, 0.0f}});
    BuildScene(layout);
    // The first passenger boards where the car starts; the car is then moved to the second one's
    // stop, and the test waits for the first one's countdown before going to a zone.
    ASSERT_TRUE(StepUntil([&] { return taxi().passengersInTaxi == 1; }, 15.0f));
    PlaceCar({0.0f, 0.8f, 40.0f});
    ASSERT_TRUE(StepUntil([&] { return passenger(0).timerIsRunning; }, 15.0f));
    // Driven into the zone through the physics world: the stop there is the arrival.
    PlaceCar({60.0f, 0.8f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return zone(0).locationReached; }, 5.0f));
    const double reached = Time::timeAsDouble();
    ASSERT_TRUE(StepUntil([&] { return car().HasControl(); }, 10.0f));
    // Control returns at the end of the exit, about six seconds after arrival, not at the moment
    // of arrival. The second passenger's countdown must still be running then.
    EXPECT_GT(Time::timeAsDouble() - reached, 5.9);
    EXPECT_TRUE(passenger(1).timerIsRunning);
}

TEST_F(DropLocationTest, InATrophyLevelAnyZoneCompletesTheLevel) {
    RiderLevel layout;
    layout.trophy = true;
    layout.zones.push_back({{0.0f, 0.0f, 60.0f}});
    layout.zones.push_back({{40.0f, 0.0f, 0.0f}});
    BuildScene(layout);
    Step(2);
    // The level has no passengers, yet the taxi counts as occupied, which is what lets a zone
    // accept it.
    ASSERT_TRUE(taxi().taxiOccupied);
    EXPECT_TRUE(zone(1).gameObject()->activeSelf());
    PlaceCar({40.0f, 0.8f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return manager().levelEnded(); }, 5.0f));
    EXPECT_TRUE(zone(1).locationReached);
    EXPECT_TRUE(log.Contains("Trophy Level Complete"));
    EXPECT_TRUE(log.Contains("Location Reached"));
    EXPECT_FALSE(taxi().policeChase);
    EXPECT_FALSE(taxi().ArrowActivated);
    EXPECT_FALSE(car().HasControl());
    // Reaching one zone completes the level without marking the other.
    EXPECT_FALSE(zone(0).locationReached);
}
