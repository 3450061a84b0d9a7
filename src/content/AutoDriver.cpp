// The headless player's decisions, frame by frame.
#include "content/AutoDriver.h"

#include <cstdlib>

#include "content/CoinPickup.h"
#include "data/GlobalData.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "hud/Quest.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"

using engine::Ref;
using engine::Vector3;

namespace {

// Distance within which a checkpoint counts as driven through.
constexpr float kPassed = 5.0f;

// Drops the height, so that slopes and differing pivot heights do not count in distances.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Near the checkpoint and beyond its gate (2 m deep) along the way the car drives: a car that
// turns off just before the gate has not been checked.
bool DrivenThrough(const engine::Transform& car, const engine::Transform& checkpoint) {
    // Points from the checkpoint to the car, so a positive dot product with the heading means
    // beyond it. At 1 m past, driving straight, the product is 1 and does not count; at 2 m it
    // does. The window ends 5 m out, so a frame has to see the car in between.
    const Vector3 past = Flat(car.position()) - Flat(checkpoint.position());
    return past.magnitude() < kPassed && Vector3::Dot(past, Flat(car.forward())) > 1.5f;
}

// Where a taxi stops for a waiting passenger: the middle of its pick-up trigger, in the lane
// beside it.
Vector3 PickUpPoint(const PassengerController& passenger) {
    // The offset is in the passenger's own space, so it turns with the passenger.
    return passenger.transform()->TransformPoint(Vector3(-4.5f, 0, 0));
}

}  // namespace

AutoDriver::AutoDriver(const CityLayout& city, bool fastenBelt)
    : city(city), roads(city), fastenBelt(fastenBelt) {}

AutoDriver::~AutoDriver() = default;

// There is no pilot before the first level starts, so the car is held on the handbrake until then.
engine::VehicleInput AutoDriver::Read() {
    if (pilot) return pilot->Read();
    engine::VehicleInput hold;
    hold.handbrake = true;
    return hold;
}

// Runs one step per frame and keeps no wait state: whatever is not ready yet is simply looked at
// again on the next frame.
void AutoDriver::Think(const std::function<void(const LevelOutcome&)>& report) {
    if (engine::SceneManager::GetActiveScene().name() == "MainCutSceneCapturee") {
        engine::UI::ClickButton("SkipButton");
        return;
    }
    GameManager* game = GameManager::instace.Get();
    if (!GameManager::instace || !game->currentPlayer) return;
    // A manager other than the remembered one means that a new level has begun, so what was found
    // in the old one must be looked up again before anything uses it.
    if (game != level.Get()) StartLevel(*game);
    if (game->levelEnded()) {
        Finish(*game, report);
        return;
    }
    ActInLevel(*game);
}

// Resets everything kept per level. A member added for one level's progress must be reset here
// too, or it carries over into the next.
void AutoDriver::StartLevel(GameManager& game) {
    level = &game;
    engine::Transform* car = game.currentPlayer.Get();
    Ref<engine::VehicleController> vehicle = car->GetComponent<engine::VehicleController>();
    Autopilot::Settings settings;
    if (vehicle) settings.maxSteerAngle = vehicle->MaxSteerAngle();
    // The new pilot has no route and holds the car until DriveTo() gives it one. The lambda keeps
    // its own reference and tests it on each call, reading 0 without a vehicle.
    pilot = std::make_unique<Autopilot>(car, [vehicle] { return vehicle ? vehicle->CurrentSpeed() : 0.0f; }, settings);
    // The coins are read now, before play can change them; Finish() fills in the rest.
    outcome = LevelOutcome{game.questId, false, GlobalData::Coins(), 0, -1};
    reported = false;
    hasGoal = false;
    checkpointsPassed = 0;
    passengers = engine::FindObjectsOfType<PassengerController>();
    coins = engine::FindObjectsOfType<CoinPickup>();
    // The order of this list is the order in which TrophyGoal() drives through them.
    checkpoints = engine::GameObject::FindGameObjectsWithTag("police");
    buttons = engine::FindObjectsOfType<engine::Button>(true);
    countdown = nullptr;
    for (const Ref<engine::Text>& text : engine::FindObjectsOfType<engine::Text>(true)) {
        // With no such text the countdown stays null and secondsLeft keeps its -1.
        if (text->gameObject()->name() == "Seconds") countdown = text;
    }
}

// The first button of that name the player could press now (as UI::FindButton finds it).
bool AutoDriver::Showing(std::string_view name) const {
    for (const Ref<engine::Button>& b : buttons) {
        if (b && b->IsInteractable() && b->gameObject()->name() == name) return true;
    }
    return false;
}

// Does nothing and returns false when no such button can be pressed, so callers may try it every
// frame.
bool AutoDriver::Press(std::string_view name) {
    for (const Ref<engine::Button>& b : buttons) {
        if (b && b->IsInteractable() && b->gameObject()->name() == name) return b->Click();
    }
    return false;
}

void AutoDriver::ActInLevel(GameManager& game) {
    Press("StartButton");  // the instructions, when they show
    // Tried again each frame until the game reports the belt as fastened.
    if (fastenBelt && !game.seatbelt) Press("SeatbeltButton");
    WatchCountdown();
    Goal next;
    if (!ChooseGoal(game, next)) {
        // Holds only on the change from a goal to none. Clearing hasGoal makes the next goal start
        // a new route even at the same spot.
        if (hasGoal) pilot->Hold();
        hasGoal = false;
        return;
    }
    // 0.25 is a squared distance, so a new route is planned only when the goal has moved more than
    // 0.5 m. Planning every frame would reset the pilot's progress along its route.
    if (!hasGoal || (Flat(next.at) - Flat(goal.at)).sqrMagnitude() > 0.25f) DriveTo(next);
}

void AutoDriver::WatchCountdown() {
    // A hidden or empty countdown leaves the last number read in place, which is the one reported.
    if (!countdown || !countdown->isActiveAndEnabled() || countdown->text().empty()) return;
    outcome.secondsLeft = std::atoi(countdown->text().c_str());
}

void AutoDriver::DriveTo(const Goal& next) {
    engine::Transform* car = level->currentPlayer.Get();
    goal = next;
    hasGoal = true;
    std::vector<Vector3> route = roads.Route(car->position(), next.at, car->forward(), next.arrive);
    // A quarter of the width is the middle of one half of the road: 2 m for a road 8 m wide.
    pilot->SetRoute(KeepRight(route, city.roadWidth / 4), next.stop);
}

// Returns false when there is nowhere to go at the moment, and the car is then held. The trophy
// test comes first, so it wins over a bonus level.
bool AutoDriver::ChooseGoal(GameManager& game, Goal& next) {
    Ref<Level> current = game.currentQuest ? game.currentQuest->GetComponent<Level>() : Ref<Level>();
    Ref<PlayerController> taxi = game.currentPlayer->GetComponent<PlayerController>();
    if (!current || !taxi) return false;
    if (current->trophyLevel) return TrophyGoal(*current, next);
    if (game.currentQuest->isBonusLevel) {
        for (const Ref<CoinPickup>& coin : coins) {
            if (!coin) continue;  // taken
            // The zero direction lets the car arrive from any side, and it drives through the coin
            // without stopping.
            next = {coin->transform()->position(), Vector3::zero(), false};
            return true;
        }
        return false;  // the last coin is on its way to the counter
    }
    return PassengerGoal(*taxi, next);
}

// Through each checkpoint in turn, then to the zone.
bool AutoDriver::TrophyGoal(const Level& current, Goal& next) {
    // The count only goes up, and only for the next checkpoint in line; driving through a later
    // one early does not count.
    while (checkpointsPassed < static_cast<int>(checkpoints.size()) &&
           DrivenThrough(*level->currentPlayer, *checkpoints[checkpointsPassed]->transform()))
        ++checkpointsPassed;
    if (checkpointsPassed < static_cast<int>(checkpoints.size())) {
        next = {checkpoints[checkpointsPassed]->transform()->position(), Vector3::zero(), false};
        return true;
    }
    if (current.dropLocations.empty() || !current.dropLocations.front()) return false;
    engine::Transform* zone = current.dropLocations.front()->transform();
    next = {zone->position(), zone->forward(), true};
    return true;
}

// To the zone of the passenger on board, or to the next one waiting.
bool AutoDriver::PassengerGoal(const PlayerController& taxi, Goal& next) const {
    if (taxi.taxiOccupied) {
        size_t index = static_cast<size_t>(taxi.droppingPassengerIndex);
        // A negative index becomes a huge size_t, so this one bound test refuses it as well.
        if (index >= taxi.currentPassengers.size() || !taxi.currentPassengers[index]) return false;
        Ref<DropLocation> zone = taxi.currentPassengers[index]->p_DropLocation;
        // Without a goal the car stays held after reaching the zone, until the taxi's state
        // changes.
        if (!zone || zone->locationReached) return false;
        next = {zone->transform()->position(), zone->transform()->forward(), true};
        return true;
    }
    for (const Ref<PassengerController>& passenger : passengers) {
        // Skips passengers already triggered, so the first one still waiting in list order is
        // next.
        if (!passenger || passenger->passengerTriggered) continue;
        next = {PickUpPoint(*passenger), passenger->transform()->forward(), true};
        return true;
    }
    return false;
}

void AutoDriver::Finish(GameManager& game, const std::function<void(const LevelOutcome&)>& report) {
    (void)game;
    Press("CloseRateButton");  // the rate prompt covers the panel
    // The button on the panel tells the result: Next means won, Retry means lost.
    bool won = Showing("NextButton");
    if (!won && !Showing("RetryButton")) return;  // the panel is not open yet
    // The panel can stay up for several frames after the press, so the flag keeps the report to
    // one per level until StartLevel() clears it.
    if (!reported) {
        outcome.completed = won;
        outcome.coinsAfter = GlobalData::Coins();
        reported = true;
        report(outcome);
    }
    Press(won ? "NextButton" : "RetryButton");
}
