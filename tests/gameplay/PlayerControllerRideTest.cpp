// The taxi's rides: the guidance arrow and the zone of the passenger being driven, and the trophy
// run with its countdown, props and end.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TaxiFixture.h"
#include "data/GlobalData.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

using engine::Vector3;

namespace {

// Checks how the taxi guides a ride: which zone is active, where the arrow points, and how a
// trophy run counts down and ends. SeatTwo and StartTrophyRun put a level straight into the state
// a test needs, and the tests then call the taxi's methods and step frames to see the result. The
// last fixture skips those shortcuts: it moves the car about and lets the physics step raise
// pick-ups and arrivals. Arrow and label are brought up to date by the frame, so checks on them
// follow a Step.
class PlayerControllerRideTest : public TaxiFixture {
protected:
    // Two passengers seated, with their zones east and north of the car.
    void SeatTwo() {
        // The zones lie in directions at right angles from the car, so an arrow aimed at the wrong
        // one cannot pass.
        zoneA = MakeZone("Zone A", {40, 0, 0});
        zoneB = MakeZone("Zone B", {0, 0, 60});
        // Both passengers stand 500 units away, so they matter only through the taxi's list and
        // not through contact with the car.
        first = MakePassenger("First", {500, 0, 0});
        second = MakePassenger("Second", {-500, 0, 0});
        first->p_DropLocation = zoneA;
        second->p_DropLocation = zoneB;
        // Boarding is skipped by writing its result directly. The list order is the order of the
        // rides, and the count below has to agree with it.
        taxi->currentPassengers = {first, second};
        taxi->passengersInTaxi = 2;
    }

    void ExpectArrowAt(const engine::Ref<DropLocation>& zone) {
        // A fatal assertion in a helper leaves only the helper: the calling test goes on, but the
        // direction of a hidden arrow is not checked.
        ASSERT_TRUE(arrow->gameObject()->activeSelf());
        // The direction is taken from the arrow's own position, not the car's. Both vectors have
        // length 1, so a distance near 0 means the same direction and an opposite one would give
        // 2.
        const Vector3 wanted = (zone->transform()->position() - arrow->position()).normalized();
        EXPECT_NEAR(Vector3::Distance(arrow->forward(), wanted), 0.0f, 1e-4f) << zone->name();
    }

    // A trophy level whose one zone stands ahead; the run starts on the taxi's first frame.
    void StartTrophyRun() {
        level->trophyLevel = true;
        trophyZone = MakeZone("Trophy Zone", {10, 0, 80});
        trophyZone->gameObject()->SetActive(true);
        trophyItems = MakeObject("Briefcase");
        // Starts hidden, so finding it active after the first frame shows that the run brought it
        // out.
        trophyItems->SetActive(false);
        taxi->trophyItems = trophyItems;
        briefcase = MakeObject("Briefcase Anim", trophyItems->transform())->AddComponent<engine::Animator>();
        taxi->briefcaseAnim = briefcase;
        money = MakeObject("Money", trophyItems->transform());
        taxi->moneyParticles = money;
        // The run starts on this frame, so everything above has to be in place before it.
        Step();
    }

    engine::Ref<DropLocation> zoneA, zoneB, trophyZone;
    engine::Ref<PassengerController> first, second;
    engine::Ref<engine::GameObject> trophyItems, money;
    engine::Ref<engine::Animator> briefcase;
};

TEST_F(PlayerControllerRideTest, ArrowAndZoneFollowThePassengerBeingDriven) {
    SeatTwo();
    Step();
    // Starts the ride of the passenger at droppingPassengerIndex, here 0: zone A goes on and that
    // passenger's timer runs. The arrow is checked one frame later.
    taxi->DropPassenger();
    Step();
    EXPECT_TRUE(taxi->taxiOccupied);
    ExpectArrowAt(zoneA);
    EXPECT_TRUE(zoneA->gameObject()->activeSelf());
    EXPECT_FALSE(zoneB->gameObject()->activeSelf());
    EXPECT_TRUE(first->timerIsRunning);

    // The car drives on: the arrow keeps pointing at the zone from wherever the camera is.
    cameraRig->SetPosition({15, 0, -20});
    Step();
    ExpectArrowAt(zoneA);

    // Stopped in zone A: the arrow goes until the first passenger has left.
    taxi->ClearArrowData();
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    // Ten more frames show that the per-frame update does not bring the arrow back by itself.
    Step(10);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());

    // The index has to be set before the call, which uses it to choose the passenger and so the
    // zone.
    taxi->droppingPassengerIndex = 1;
    taxi->DropPassenger();
    Step();
    ExpectArrowAt(zoneB);
    EXPECT_TRUE(zoneB->gameObject()->activeSelf());
    EXPECT_TRUE(second->timerIsRunning);
}

TEST_F(PlayerControllerRideTest, TrophyRunStartsOnTheFirstFrameAimingAtTheFirstZone) {
    StartTrophyRun();
    // One frame was enough: no passenger boarded and nothing called DropPassenger.
    EXPECT_TRUE(trophyItems->activeSelf());
    EXPECT_TRUE(taxi->policeChase);
    EXPECT_TRUE(taxi->taxiOccupied);
    EXPECT_TRUE(timerImage->activeSelf());
    EXPECT_TRUE(trophyZone->gameObject()->activeSelf());
    ExpectArrowAt(trophyZone);
}

TEST_F(PlayerControllerRideTest, TrophyCountdownIsAlways100Or110) {
    StartTrophyRun();
    std::set<std::string> shown;
    // Each pass restarts the countdown, which draws its length anew; 60 passes make it very
    // unlikely that one of two lengths fails to appear.
    for (int i = 0; i < 60; ++i) {
        taxi->StartTimer();
        Step();
        // One frame has already been taken off, yet the label must still read the full length: 100
        // less 1/60 s shows as "100".
        shown.insert(timerLabel->text());
    }
    EXPECT_EQ(shown, (std::set<std::string>{"100", "110"}));
}

// The parameter is the length of a frame in seconds.
class TrophyCountdownTest : public PlayerControllerRideTest,
                            public testing::WithParamInterface<float> {};

TEST_P(TrophyCountdownTest, CountsDownToZeroEmptiesTheFillAndFailsTheLevel) {
    // Set before the run starts, because StartTrophyRun already takes the first frame.
    engine->SetFrameDelta(GetParam());
    GlobalData::Coins(350);
    StartTrophyRun();
    const std::string start = timerLabel->text();
    ASSERT_TRUE(start == "100" || start == "110") << start;
    const float dt = engine::Time::deltaTime();
    // The fill is the share of time left. With 1/7 s gone from 100 it is about 0.9986.
    EXPECT_NEAR(timerFill->fillAmount(), 1.0f - dt / std::stof(start), 1e-4f);

    std::string before;
    std::string shown = start;
    // The second condition ends the loop if the run stops without ever showing "0"; the checks
    // below then fail instead of the test hanging.
    while (shown != "0" && timerImage->activeSelf()) {
        before = shown;
        Step();
        shown = timerLabel->text();
    }
    // This is the label one frame earlier, so the countdown must pass through "1" and not jump
    // over it.
    EXPECT_EQ(before, "1");
    EXPECT_EQ(shown, "0");
    EXPECT_NEAR(timerFill->fillAmount(), 0.0f, 1e-3f);
    EXPECT_TRUE(timerImage->activeSelf());
    // On the frame that first shows "0" the timer is still up and the level has not failed yet.
    EXPECT_FALSE(log.Contains("Time has run out!"));

    // The frame after the time went below 0 ends the run.
    Step();
    EXPECT_FALSE(timerImage->activeSelf());
    EXPECT_EQ(log.Count("Time has run out!"), 1);
    EXPECT_TRUE(log.Contains("Score : 0"));
    EXPECT_TRUE(log.Contains("Level Failed"));
    // Failing the run costs no coins.
    EXPECT_EQ(GlobalData::Coins(), 350);
    EXPECT_TRUE(manager->levelEnded());
    Step(60);
    // A further 60 frames must not end the run a second time.
    EXPECT_EQ(log.Count("Time has run out!"), 1);
}

// One smooth and one very coarse frame rate, so the end of the countdown must not depend on the
// frame length.
INSTANTIATE_TEST_SUITE_P(FrameRates, TrophyCountdownTest, testing::Values(1.0f / 60.0f, 1.0f / 7.0f));

TEST_F(PlayerControllerRideTest, TheBriefcaseSwingsOnlyAbove70AndTheMoneyGoesWhenSlow) {
    StartTrophyRun();
    EXPECT_FALSE(money->activeSelf()) << "a standing car";
    EXPECT_FALSE(briefcase->enabled());

    // Shown by hand, because the taxi only hides the money: the fast case checks that it is left
    // alone and the slow case that it is put away.
    money->SetActive(true);
    HoldAtSpeed(71.0f);
    Step();
    EXPECT_TRUE(briefcase->enabled());
    EXPECT_TRUE(money->activeSelf()) << "only the template shows the money";

    // The limit itself counts as slow: 70 stops the briefcase, 71 lets it swing.
    HoldAtSpeed(70.0f);
    Step();
    EXPECT_FALSE(briefcase->enabled());
    EXPECT_FALSE(money->activeSelf());
}

TEST_F(PlayerControllerRideTest, EndingTheTrophyRunStopsEverythingAndCanBeRepeated) {
    StartTrophyRun();
    Step(30);
    // The second pass calls it on a run that has already ended and expects the same state.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        taxi->TrophyLevelDeactive();
        EXPECT_FALSE(car->HasControl());
        EXPECT_FALSE(taxi->policeChase);
        EXPECT_FALSE(taxi->ArrowActivated);
        EXPECT_FALSE(arrow->gameObject()->activeSelf());
        EXPECT_FALSE(timerImage->activeSelf());
        EXPECT_FALSE(briefcase->enabled());
        EXPECT_FALSE(money->activeSelf());
    }
    // A hidden timer could still be counting. An unchanged label after 120 frames shows that the
    // countdown itself has stopped.
    const std::string frozen = timerLabel->text();
    Step(120);
    EXPECT_EQ(timerLabel->text(), frozen);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    EXPECT_FALSE(log.Contains("Time has run out!"));
}

// A whole passenger level through the physics step: pick-ups in the passengers' triggers,
// rides to the zones in pick-up order, and the fare of the last passenger.
class PassengerLevelTest : public PlayerControllerRideTest {
protected:
    PassengerLevelTest() {
        // Pick-ups and arrivals need a collider on the car to meet the triggers of passengers and
        // zones.
        engine::Ref<engine::BoxCollider> hull = carObject->AddComponent<engine::BoxCollider>();
        hull->SetSize({1.8f, 1.3f, 4.4f});
        carObject->GetComponent<engine::Rigidbody>()->SetMass(1200.0f);
    }

    static void AddTrigger(engine::GameObject& object) {
        engine::Ref<engine::BoxCollider> box = object.AddComponent<engine::BoxCollider>();
        // Centred on the object, the box reaches 4 units to each side, so a car stopped 1.5 away
        // is well inside it.
        box->SetSize({8, 3, 8});
        box->SetIsTrigger(true);
    }

    engine::Ref<PassengerController> WaitingAt(const std::string& name, const Vector3& position) {
        engine::Ref<PassengerController> passenger = MakePassenger(name, position);
        passenger->range = 10.0f;
        passenger->p_ExitMoveSpeed = 3.0f;
        AddTrigger(*passenger->gameObject());
        return passenger;
    }

    // Puts the standing car at `position`, as if it had been driven there and stopped.
    void StopAt(const Vector3& position) {
        carObject->transform()->SetPosition(position);
        // Moving the transform leaves the velocity as it was, and the car has to be standing where
        // it is put.
        carObject->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3::zero());
    }
};

TEST_F(PassengerLevelTest, PassengersAreDrivenToTheirZonesInPickUpOrderAndTheLastPays) {
    GlobalData::Coins(1000);
    level->passengersCount = 2;
    // The zones are 400 units apart and far from both passengers, so each stop touches one trigger
    // only.
    const auto zoneA = MakeZone("Zone A", {200, 0, 0});
    const auto zoneB = MakeZone("Zone B", {-200, 0, 0});
    AddTrigger(*zoneA->gameObject());
    AddTrigger(*zoneB->gameObject());
    const auto near = WaitingAt("Near", {0, 0, 40});
    const auto far = WaitingAt("Far", {0, 0, 120});
    // A fare unlike a round default makes the payment easy to tell: 1000 plus 350 must give 1350
    // at the end.
    far->p_FairPrice = 350;
    Step();

    // The car stops to the right of this passenger and later to the left of the other, so the two
    // boardings use different sides.
    StopAt({1.5f, 0, 40});
    ASSERT_TRUE(StepUntil([&] { return near->passengerTriggered; }, 1.0f));
    EXPECT_FALSE(car->HasControl());
    // Control is taken away at the pick-up and comes back once the passenger has sat, so its
    // return marks the end of the boarding.
    ASSERT_TRUE(StepUntil([&] { return car->HasControl(); }, 10.0f));
    EXPECT_FALSE(taxi->taxiOccupied) << "one passenger of two aboard";

    StopAt({-1.5f, 0, 120});
    ASSERT_TRUE(StepUntil([&] { return far->passengerTriggered; }, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return taxi->taxiOccupied; }, 10.0f));
    EXPECT_TRUE(car->HasControl());
    EXPECT_EQ(taxi->passengersInTaxi, 2);
    EXPECT_TRUE(near->timerIsRunning) << "the first picked up rides first";
    EXPECT_TRUE(zoneA->gameObject()->activeSelf());
    EXPECT_FALSE(zoneB->gameObject()->activeSelf());
    Step();
    ExpectArrowAt(zoneA);

    StopAt({200, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return zoneA->locationReached; }, 1.0f));
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    // No call from the test starts the second ride; it must follow by itself once the first
    // passenger has left.
    ASSERT_TRUE(StepUntil([&] { return far->timerIsRunning; }, 10.0f));
    EXPECT_TRUE(car->HasControl());
    EXPECT_TRUE(zoneB->gameObject()->activeSelf());
    EXPECT_EQ(GlobalData::Coins(), 1000) << "a passenger dropped while others ride pays nothing";
    Step();
    ExpectArrowAt(zoneB);

    StopAt({-200, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Level Complete"); }, 10.0f));
    EXPECT_FALSE(taxi->taxiOccupied);
    EXPECT_FALSE(car->HasControl());
    EXPECT_EQ(GlobalData::Coins(), 1350);
    EXPECT_TRUE(manager->levelEnded());
}

}  // namespace
