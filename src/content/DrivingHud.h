// What the HUD tells a driver beyond the level's own labels: the speed, where to go next (a
// beacon over the waiting passenger or the drop-off zone, the distance, the next turn along the
// roads and a trail of marks on the road; the nearest coin in a bonus level), the seat belt's state, and the car's damage in a
// pursuit.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/City.h"
#include "content/RoadGraph.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CoinPickup;
class Level;
class Quest;
class PassengerController;
class PlayerController;
class GameManager;
namespace engine {
class VehicleController;
}

// Where the guidance leads and how the roads get there, worked out from the road graph that the
// autopilot also plans on.
struct GuidanceRoute {
    std::vector<engine::Vector3> points;  // from near the car to the goal, in its lane
    // The next change of direction of more than kTurnDegrees: -1 left, 1 right, 0 none left.
    int turn = 0;
    float toTurn = 0;     // metres along the route to that turn
    float remaining = 0;  // metres along the route to the goal
    float turnDegrees = 0;  // how sharp that turn is, signed as `turn`

    static constexpr float kTurnDegrees = 30.0f;
    // A turn sharper than this doubles back: a U-turn.
    static constexpr float kUTurnDegrees = 150.0f;
    // Reads `points` from the point nearest to `car` on.
    void Measure(engine::Vector3 car);
};

// The text of the guidance line: "Turn right in 40 m", "Straight on for 120 m", "Arriving",
// written into `room` where it is made up (64 characters hold every line).
std::string_view GuidanceText(const GuidanceRoute& route, std::span<char> room);
// The icon the guidance panel shows beside it: "arrow-left", "arrow-right", "arrow-straight",
// "arrow-uturn", or "pin" on arriving.
std::string TurnIcon(const GuidanceRoute& route);
// Gives `arrow` the picture of TurnIcon(route).
void ShowTurn(engine::Image& arrow, const GuidanceRoute& route);

class DrivingHud : public engine::Behaviour {
public:
    explicit DrivingHud(const CityLayout& city);

    engine::Ref<engine::Text> speedometer;
    engine::Ref<engine::Text> guidance;          // the next turn
    engine::Ref<engine::Text> guidanceDistance;  // who or what waits and how far
    engine::Ref<engine::GameObject> guidancePanel;
    engine::Ref<engine::Image> beltButton;
    engine::Ref<engine::Text> beltCaption;
    // The driver beside the BELT control: the strap across the chest shows only when fastened.
    engine::Ref<engine::GameObject> driverStrap;
    engine::Ref<engine::GameObject> driverLoose;  // the driver with the belt hanging, when not fastened
    engine::Ref<engine::Image> turnIcon;          // the next turn as an arrow
    engine::Ref<engine::GameObject> damagePanel;
    engine::Ref<engine::Image> damageFill;
    engine::Ref<engine::GameObject> passengerBeacon, zoneBeacon;
    engine::RefVector<engine::GameObject> trail;  // marks on the road ahead, nearest first

    void Update() override;

private:
    struct Goal {
        enum Kind { Passenger, Zone, Coin };
        engine::Vector3 at, arrive;
        Kind kind = Zone;
    };
    bool FindTaxi(const GameManager& game);
    bool NearestCoin(GameManager& game, Goal& goal);
    bool FindGoal(GameManager& game, const PlayerController& taxi, Goal& goal);
    void ShowGuidance(GameManager& game, const PlayerController& taxi);
    void HideGuidance();
    void Plan(const engine::Transform& car, const Goal& goal);
    void PlaceTrail(engine::Vector3 car);
    void ShowBelt(bool fastened);
    void ShowDamage(const GameManager& game, const PlayerController& taxi);

    CityLayout city;
    RoadGraph roads;
    // The taxi's components, found for the car `taxiOf`, and the level of the quest `levelOf`.
    engine::Ref<engine::Transform> taxiOf;
    engine::Ref<PlayerController> taxi;
    engine::Ref<engine::VehicleController> vehicle;
    engine::Ref<Quest> levelOf;
    engine::Ref<Level> level;
    // The level's passengers, found once per level (a level never adds any).
    engine::Ref<GameManager> passengersOf;
    engine::RefVector<PassengerController> passengers;
    engine::Ref<GameManager> coinsOf;  // and a bonus level's coins; a taken coin is gone
    engine::RefVector<CoinPickup> coins;
    GuidanceRoute route;
    std::vector<engine::Vector3> centreline;  // the route along the road's middle, as planned
    Goal planned;
    bool hasPlan = false;
    double plannedAt = -1;
};

// Builds the HUD items above on `canvas` (the HUD's) and the beacons and trail in the world.
engine::Ref<DrivingHud> AddDrivingHud(engine::Transform* canvas, engine::Ref<engine::Image> beltButton,
                                      const CityLayout& city);
