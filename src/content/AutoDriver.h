// The headless player: drives the taxi with the autopilot through the level in the gameplay
// scene as a player would: dismisses the instructions, fastens the belt (unless told not to),
// picks up each waiting passenger in turn, drives each to its zone, runs trophy levels through
// their checkpoints, collects bonus coins, and at the end reports the level and presses Next.
#pragma once

#include <functional>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include "content/Autopilot.h"
#include "content/City.h"
#include "content/RoadGraph.h"
#include "platform/core/GameObject.h"

class CoinPickup;
namespace engine {
class Button;
class Text;
}  // namespace engine
class GameManager;
class Level;
class PassengerController;
class PlayerController;

// What one played level came to.
struct LevelOutcome {
    int level = 0;
    bool completed = false;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int secondsLeft = -1;  // on the last countdown shown; -1 when none ran
};

class AutoDriver final : public engine::VehicleInputSource {
public:
    AutoDriver(const CityLayout& city, bool fastenBelt);
    ~AutoDriver() override;

    // Called once per frame before the frame runs: looks at the game and acts. `report` gets
    // each finished level once.
    void Think(const std::function<void(const LevelOutcome&)>& report);

    engine::VehicleInput Read() override;
    bool ScalesWithSensitivity() const override { return false; }

private:
    void StartLevel(GameManager& game);
    void ActInLevel(GameManager& game);
    void Finish(GameManager& game, const std::function<void(const LevelOutcome&)>& report);
    // Where to go next: a point, the direction to arrive along (zero: any), whether to stop.
    struct Goal {
        engine::Vector3 at;
        engine::Vector3 arrive;
        bool stop = true;
    };
    bool ChooseGoal(GameManager& game, Goal& next);
    bool TrophyGoal(const Level& level, Goal& next);
    bool PassengerGoal(const PlayerController& taxi, Goal& next) const;
    void DriveTo(const Goal& next);
    void WatchCountdown();

    CityLayout city;
    RoadGraph roads;
    bool fastenBelt;
    engine::Ref<GameManager> level;  // the level flow being played
    std::unique_ptr<Autopilot> pilot;
    LevelOutcome outcome;
    bool reported = false;
    bool hasGoal = false;
    Goal goal;
    int checkpointsPassed = 0;
    // What the level holds, found once when it starts (a level never adds any).
    std::vector<engine::Ref<PassengerController>> passengers;
    std::vector<engine::Ref<CoinPickup>> coins;
    std::vector<engine::Ref<engine::GameObject>> checkpoints;
    // The level's controls that the player presses and the countdown read, by name, found once
    // when it starts (the scene builds them all up front, shown or not).
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Ref<engine::Text> countdown;
    bool Press(std::string_view name);
    bool Showing(std::string_view name) const;
};
