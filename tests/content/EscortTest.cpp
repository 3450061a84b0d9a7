// Escorting officers in the game's own levels, driven by the autopilot through the real physics
// step: each runs to the door on its own side of the taxi without passing through the car, and
// after the drop-off walks towards the zone its passenger really went to.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Driving.h"
#include "content/MenuSceneFixture.h"
#include "data/GlobalData.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoliceMovement.h"
#include "platform/store/PrefsStore.h"

namespace {

using engine::Vector3;

// The taxi's hull is 1.8 m by 4.4 m; an officer's body reaches a little further than its centre.
constexpr float kHalfWidth = 0.9f + 0.2f, kHalfLength = 2.2f + 0.2f;

// What one officer did in the level.
struct Escort {
    int door = -1;           // the door it vanished through
    int passengerSide = -1;  // the side its passenger stood on when the taxi stopped
    int insideFrames = 0;    // frames its centre stood inside the taxi's hull while running
    bool walkedOut = false;
    bool walkedToTheZone = true;  // towards its passenger's chosen zone, every frame of the walk
};

class EscortTest : public MenuSceneFixture {
protected:
    ~EscortTest() override { driving::UseSource(nullptr); }

    static int Side(const engine::Transform& car, const Vector3& point) {
        return car.InverseTransformPoint(point).x < 0 ? 0 : 1;
    }

    // Watches every officer of the level for one frame.
    void Watch(std::map<PoliceMovement*, Escort>& escorts, std::map<PoliceMovement*, float>& lastDistance) {
        GameManager* game = GameManager::instace.Get();
        if (!game || !game->currentPlayer) return;
        const engine::Transform& car = *game->currentPlayer;
        for (const engine::Ref<PassengerController>& rider : engine::FindObjectsOfType<PassengerController>(true)) {
            for (const engine::Ref<engine::GameObject>& body : rider->police_Character) {
                PoliceMovement* cop = body->GetComponent<PoliceMovement>().Get();
                Escort& e = escorts[cop];
                if (!body->activeSelf()) {
                    if (e.door < 0 && cop->enter == 1) e.door = cop->index;
                    continue;
                }
                if (!cop->playerStopCheck) continue;
                if (cop->enter == 1) {
                    if (e.passengerSide < 0) e.passengerSide = Side(car, rider->transform()->position());
                    const Vector3 local = car.InverseTransformPoint(body->transform()->position());
                    if (std::fabs(local.x) < kHalfWidth && std::fabs(local.z) < kHalfLength) ++e.insideFrames;
                } else if (cop->b == 1 && rider->p_DropLocation) {
                    e.walkedOut = true;
                    const Vector3 goal = rider->p_DropLocation->dropWalkPos->position();
                    const float distance = Vector3::Distance(body->transform()->position(), goal);
                    if (lastDistance.count(cop) && distance > lastDistance[cop] + 1e-4f) e.walkedToTheZone = false;
                    lastDistance[cop] = distance;
                }
            }
        }
    }

    // Plays `level` with the autopilot until it ends; returns what every officer did.
    std::map<PoliceMovement*, Escort> Play(int level) {
        GlobalData::UnlockedLevels(level);
        engine::PlayerPrefs::SetInt(PrefKeys::FirstsceneCheck, 1);  // no cut-scene before level 4
        AutoDriver driver(LoadCity(CityFile()), true);
        driving::UseSource(&driver);
        engine::SceneManager::LoadScene("MainScene");
        std::map<PoliceMovement*, Escort> escorts;
        std::map<PoliceMovement*, float> lastDistance;
        bool ended = false;
        for (int frame = 0; frame < 60 * 400 && !ended; ++frame) {
            driver.Think([&](const LevelOutcome&) { ended = true; });
            Step();
            Watch(escorts, lastDistance);
        }
        EXPECT_TRUE(ended) << "level " << level << " did not end";
        driving::UseSource(nullptr);
        return escorts;
    }
};

TEST_F(EscortTest, OfficersTakeTheDoorOnTheirPassengersSideAndWalkToItsZone) {
    for (int level : {4, 9, 15, 17}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::map<PoliceMovement*, Escort> escorts = Play(level);
        EXPECT_FALSE(escorts.empty());
        for (const auto& [cop, e] : escorts) {
            EXPECT_GE(e.door, 0) << "an officer never boarded";
            EXPECT_EQ(e.door, e.passengerSide);
            EXPECT_EQ(e.insideFrames, 0) << "an officer ran through the taxi";
            EXPECT_TRUE(e.walkedOut);
            EXPECT_TRUE(e.walkedToTheZone);
        }
    }
}

}  // namespace
