// The level's first-frame set-up and its draw of distinct random numbers.
#include "gameplay/Level.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/PassengerController.h"
#include "platform/core/Core.h"

namespace {

// The engine's usual vector text: "(x, y, z)" with two decimals.
std::string VectorText(const engine::Vector3& v) {
    char text[96];
    // snprintf writes at most 95 characters and a terminator, so extreme coordinates are cut short
    // rather than written past the buffer.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

}  // namespace

Level::Level() = default;
Level::~Level() = default;

void Level::Start() {
    SetPlayer();
    if (!player) return;  // reported; the level cannot be played without its car
    GetLocations();
    CountPassengers();
}

void Level::SetPlayer() {
    if (!GameManager::instace || !GameManager::instace->currentPlayer) {
        engine::Log::Write("Level '" + name() +
                           "': no GameManager with a current car; set-up stops");
        return;
    }
    // The car is stored before startPosition is checked, so a level without a start position still
    // collects its zones and counts its passengers.
    player = GameManager::instace->currentPlayer->gameObject();
    if (!startPosition) {
        engine::Log::Write("Level '" + name() +
                           "': startPosition is not set; the car stays where it is");
        return;
    }
    engine::Transform& car = *player->transform();
    car.SetPositionAndRotation(startPosition->position(), startPosition->rotation());
    engine::Log::Write(player->name() + "'s Location Set " + VectorText(car.position()));
}

void Level::GetLocations() {
    if (!dropLocationsContainer) {
        engine::Log::Write("Level '" + name() +
                           "': dropLocationsContainer is not set; no drop-off zones");
        return;
    }
    // Copied first: hiding a zone does not change the child list, but keep the walk plain.
    const std::vector<engine::Transform*> zones = dropLocationsContainer->children();
    for (engine::Transform* zone : zones) {
        // A child without a DropLocation still adds an empty entry. This keeps list indexes equal
        // to child indexes, and GameManager's pick is used as such an index by the passengers.
        dropLocations.push_back(zone->GetComponent<DropLocation>());
        if (!trophyLevel) zone->gameObject()->SetActive(false);
        engine::Log::Write("Locations Loaded");
    }
}

void Level::CountPassengers() {
    passengersCount = static_cast<int>(engine::FindObjectsOfType<PassengerController>().size());
}

bool Level::RangeExhausted(int min, int max) const {
    // max is excluded, so (0, 3) checks 0, 1 and 2. An empty range such as (5, 5) is treated as
    // the single value 5, which lets the caller make one draw from it before it counts as
    // exhausted.
    const int last = std::max(min, max - 1);
    for (int v = min; v <= last; ++v) {
        if (std::find(usedValues.begin(), usedValues.end(), v) == usedValues.end()) return false;
    }
    return true;
}

int Level::UniqueRandomInt(int min, int max) {
    if (RangeExhausted(min, max)) {
        // Drawing on would never end; hand back a repeat rather than hang the game.
        engine::Log::Write("UniqueRandomInt: every value from " + std::to_string(min) + " to " +
                           std::to_string(max) + " (excluded) is used; a repeat is returned");
        return engine::Random::Range(min, max);
    }
    int value = engine::Random::Range(min, max);
    // Redraws until the value is new. The check above found at least one free value, so the loop
    // has something to find: with 0 and 2 used in (0, 3), it repeats until 1 comes up. usedValues
    // is shared by all ranges, so a 2 drawn from (0, 3) is also refused for (0, 10).
    while (std::find(usedValues.begin(), usedValues.end(), value) != usedValues.end()) {
        value = engine::Random::Range(min, max);
    }
    usedValues.push_back(value);
    engine::Log::Write("Unique Random Val: " + std::to_string(value));
    return value;
}

void Level::ActivateAI() {
    if (!policeAIContainer) {
        engine::Log::Write("Level '" + name() + "': policeAIContainer is not set");
        return;
    }
    // The container itself is switched on, so everything placed below it appears together.
    policeAIContainer->gameObject()->SetActive(true);
}
