// The taxi's boarding: which side and door a passenger takes, how up to three passengers share
// the seats, when the car can be driven again, and when the ride begins.
#include "gameplay/PlayerController.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TaxiFixture.h"
#include "menu/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Follows a boarding from the pick-up to the moment the car can be driven again.
// PassengerContacted chooses a camera viewpoint and a door from where the passenger stands; the
// passenger then runs to the door and takes a seat, and those already aboard may have to move. The
// car has no control in between, so Board steps frames until control returns. The ride begins only
// when the number aboard reaches the level's passengersCount, which tests set higher when they
// want boarding alone.
class PlayerControllerBoardingTest : public TaxiFixture {
protected:
    // Runs one whole boarding: the pick-up, the swing, the run, the seat and the 1.5 s after it.
    void Board(const engine::Ref<PassengerController>& passenger, engine::Ref<DropLocation> zone = nullptr) {
        PickUp(passenger, std::move(zone));
        // This waits for control to come back, so it relies on PickUp having taken it away;
        // otherwise it would be true at once.
        ASSERT_TRUE(StepUntil([&] { return car->HasControl(); })) << passenger->name() << " never sat";
    }

    // Which seat (index into p_SitPoints) each passenger's body sits on; -1 for none.
    std::vector<int> Seats(const std::vector<engine::Ref<PassengerController>>& passengers) {
        std::vector<int> seats;
        for (const auto& passenger : passengers) {
            int seat = -1;
            for (int i = 0; i < 3; ++i) {
                // Sitting is read from the hierarchy: a seated body is a child of its seat point,
                // and one parented elsewhere keeps -1.
                if (ParentOf(passenger) == taxi->p_SitPoints[static_cast<std::size_t>(i)].Get()) seat = i;
            }
            seats.push_back(seat);
        }
        return seats;
    }

    bool Triggered(const engine::Ref<PassengerController>& passenger, const char* trigger) {
        // Animator triggers are read through GetBool as well, so a trigger stays visible here
        // until it is used up or reset.
        return passenger->passengerAnim->GetBool(trigger);
    }
};

// Side 0 is the car's left, where the passenger's local x is negative, and side 1 its right.
struct SideCase {
    const char* what;
    float carYaw;
    Vector3 passenger;
    int side;
};

TEST_F(PlayerControllerBoardingTest, SideIsTheSignOfTheLocalXOfThePassenger) {
    // World position alone would give wrong answers here. Facing +x, the car has its right toward
    // world -z, so a passenger at (5, 0, 0.5) has local x -0.5 and counts as left.
    const SideCase cases[] = {
        {"left of a car facing +z", 0.0f, {-3, 0, 2}, 0},
        {"right of a car facing +z", 0.0f, {3, 0, -2}, 1},
        {"world left of a car turned round is its right", 180.0f, {-3, 0, 0}, 1},
        {"ahead-left of a car facing +x", 90.0f, {5, 0, 0.5f}, 0},
    };
    Step();
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.what);
        carObject->transform()->SetRotation(Quaternion::Euler(0, c.carYaw, 0));
        const auto passenger = MakePassenger("Passenger", c.passenger);
        taxi->PassengerContacted(true, passenger->passengerAnim->transform());
        EXPECT_EQ(taxi->camMoveIndex, c.side);
        EXPECT_EQ(taxi->p_EnterPointIndex, c.side);
        // Ends the contact, so the next row begins a new one and does not add to this.
        taxi->PassengerContacted(false, nullptr);
    }
}

TEST_F(PlayerControllerBoardingTest, ExactlyAheadDrawsCameraAndDoorSeparately) {
    Step();
    // A local x of 0 has no sign, so neither side follows from it and the taxi has to draw one.
    const auto passenger = MakePassenger("Passenger", {0, 0, 6});
    std::set<int> cameras;
    std::set<int> doors;
    bool differed = false;
    for (int i = 0; i < 200; ++i) {
        taxi->PassengerContacted(true, passenger->passengerAnim->transform());
        cameras.insert(taxi->camMoveIndex);
        doors.insert(taxi->p_EnterPointIndex);
        // A single draw used for both would still give each set 0 and 1, but the two values would
        // then agree in every round.
        differed = differed || taxi->camMoveIndex != taxi->p_EnterPointIndex;
        taxi->PassengerContacted(false, nullptr);
    }
    EXPECT_EQ(cameras, (std::set<int>{0, 1}));
    EXPECT_EQ(doors, (std::set<int>{0, 1}));
    EXPECT_TRUE(differed);
}

TEST_F(PlayerControllerBoardingTest, PassengerRunsToItsDoorSitsAndTheCarDrivesAgainAfterOneAndAHalfSeconds) {
    engine::Audio::UseNullBackend();
    engine::Ref<engine::GameObject> sounds = MakeObject("Sounds");
    // Built inactive and switched on last, so the audio source and the clip are in place before
    // SoundManager becomes active.
    sounds->SetActive(false);
    sounds->AddComponent<engine::AudioSource>();
    sounds->AddComponent<SoundManager>()->clip_HereWeGo =
        std::make_shared<const engine::AudioClip>("here_we_go", 1000, std::vector<float>(100, 0.5f));
    sounds->SetActive(true);
    // With three expected, one passenger aboard must not start the ride, which is checked at the
    // end.
    level->passengersCount = 3;
    Step();
    const auto passenger = MakePassenger("Anna", {-3, 0, 0});
    PickUp(passenger);
    ASSERT_FALSE(car->HasControl());

    // The camera swings to the left viewpoint before the passenger moves.
    Step();
    EXPECT_LT(camera->localPosition().x, 0.0f);
    EXPECT_FALSE(Triggered(passenger, "Run"));
    ASSERT_TRUE(StepUntil([&] { return ParentOf(passenger) == taxi->p_EnterPoints[0].Get(); }));
    // The run starts once the camera is within 0.7 of the left viewpoint, not when it arrives
    // exactly; the small extra allows for rounding.
    EXPECT_LE(Vector3::Distance(camera->localPosition(), taxi->camPoints[0]->localPosition()), 0.7f + 1e-4f);
    EXPECT_TRUE(Triggered(passenger, "Run"));
    // As the passenger sets off, the camera turns to the third viewpoint and slows from 6 to 0.1.
    EXPECT_EQ(taxi->camMoveIndex, 2);
    EXPECT_FLOAT_EQ(taxi->camMoveSpeed, 0.1f);

    // At the door the first passenger of a level takes seat 2.
    ASSERT_TRUE(StepUntil([&] { return ParentOf(passenger) == taxi->p_SitPoints[2].Get(); }));
    const float seatedAt = engine::Time::time();
    EXPECT_FALSE(car->HasControl());
    EXPECT_TRUE(Triggered(passenger, "Sit"));
    EXPECT_FALSE(passenger->passengerAnim->GetBool("TaxiNear"));

    ASSERT_TRUE(StepUntil([&] { return car->HasControl(); }, 3.0f));
    // The sit timer counts the seating frame too, so the wait is 1.5 s to within a frame.
    EXPECT_NEAR(engine::Time::time() - seatedAt, 1.5f, 1.01f / 60.0f);
    EXPECT_TRUE(Triggered(passenger, "Go"));
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Audio::Recorder()->Plays().empty());
    EXPECT_EQ(engine::Audio::Recorder()->Plays().back().clip, "here_we_go");
    EXPECT_TRUE(log.Contains("Sitting"));
    // The contact must end once for the whole boarding, not again on later frames.
    EXPECT_EQ(log.Count("ContactEnded"), 1);

    // Back to the chase view, the camera data as it was, one passenger aboard, no ride yet.
    EXPECT_EQ(camera->localPosition(), Vector3::zero());
    EXPECT_EQ(camera->localRotation(), Quaternion::identity());
    EXPECT_EQ(taxi->camMoveIndex, 0);
    EXPECT_FLOAT_EQ(taxi->camMoveSpeed, 6.0f);
    EXPECT_EQ(taxi->passengersInTaxi, 1);
    EXPECT_FALSE(taxi->taxiOccupied);

    // The body settles on the seat, facing forward.
    Step(30);
    // The body keeps moving after it is parented to the seat; a local position of zero means it
    // has reached the seat point.
    EXPECT_EQ(passenger->passengerAnim->transform()->localPosition(), Vector3::zero());
}

TEST_F(PlayerControllerBoardingTest, TheRideStartsOnlyWhenTheLastPassengerOfTheLevelSits) {
    // The first boarding brings the count to 1 of 2 and must leave the arrow, zones and timer
    // alone; the second completes it.
    level->passengersCount = 2;
    const auto firstZone = MakeZone("Zone A", {30, 0, 0});
    const auto secondZone = MakeZone("Zone B", {0, 0, 40});
    Step();
    const auto first = MakePassenger("First", {3, 0, 1});
    const auto second = MakePassenger("Second", {-3, 0, 1});

    Board(first, firstZone);
    EXPECT_FALSE(taxi->taxiOccupied);
    EXPECT_FALSE(taxi->ArrowActivated);
    EXPECT_FALSE(first->timerIsRunning);
    EXPECT_FALSE(firstZone->gameObject()->activeSelf());
    EXPECT_FALSE(timerImage->activeSelf());

    Board(second, secondZone);
    EXPECT_TRUE(taxi->taxiOccupied);
    EXPECT_TRUE(taxi->ArrowActivated);
    // The ride belongs to the passenger who boarded first, although the other has only just sat
    // down.
    EXPECT_TRUE(first->timerIsRunning);
    EXPECT_FALSE(second->timerIsRunning);
    EXPECT_TRUE(firstZone->gameObject()->activeSelf());
    EXPECT_FALSE(secondZone->gameObject()->activeSelf());
    EXPECT_TRUE(timerImage->activeSelf());
    EXPECT_EQ(taxi->droppingPassengerIndex, 0);
}

// Each entry in seats covers everyone aboard, in boarding order. In {0, 2, 1} the first passenger
// is on seat 0, the second on seat 2 and the newest on seat 1.
struct SeatCase {
    std::vector<int> doors;                // the door each passenger in turn boards by
    std::vector<std::vector<int>> seats;   // every passenger's seat after each boarding
};

class PlayerControllerSeatTest : public PlayerControllerBoardingTest,
                                 public testing::WithParamInterface<SeatCase> {};

TEST_P(PlayerControllerSeatTest, ThreePassengersNeverShareASeat) {
    const SeatCase& c = GetParam();
    level->passengersCount = 4;  // keeps the ride from starting
    Step();
    std::vector<engine::Ref<PassengerController>> aboard;
    for (std::size_t i = 0; i < c.doors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "passenger " << i);
        // The side picks the door: x = -3 leads to door 0 and x = 3 to door 1, as the car faces
        // +z.
        const float side = c.doors[i] == 0 ? -3.0f : 3.0f;
        aboard.push_back(MakePassenger("Passenger " + std::to_string(i), {side, 0, 0.5f * static_cast<float>(i)}));
        Board(aboard.back());
        // Compares everyone aboard and not just the newcomer, since a boarding can move passengers
        // already seated.
        EXPECT_EQ(Seats(aboard), c.seats[i]);
        EXPECT_FLOAT_EQ(taxi->camMoveSpeed, 6.0f);
        EXPECT_EQ(taxi->passengersInTaxi, static_cast<int>(i) + 1);
    }
}

// The first passenger takes seat 2 and later ones the seat with their door's number. If it is
// taken, those aboard move: with doors 1, 1, 1 the third takes seat 1, the second shifts from 1 to
// 2 and the first from 2 to 0. With doors 1, 0, 1 the wanted seat is free each time and nobody
// moves.
INSTANTIATE_TEST_SUITE_P(
    Doors, PlayerControllerSeatTest,
    testing::Values(SeatCase{{1, 1, 1}, {{2}, {2, 1}, {0, 2, 1}}},
                    SeatCase{{0, 0, 0}, {{2}, {2, 0}, {1, 2, 0}}},
                    SeatCase{{1, 0, 1}, {{2}, {2, 0}, {2, 0, 1}}},
                    SeatCase{{0, 1, 0}, {{2}, {2, 1}, {2, 1, 0}}}));

}  // namespace
