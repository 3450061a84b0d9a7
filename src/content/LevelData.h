// One level as assets/levels/LevelN.json describes it. Every place is given along a road of the
// city, so that content cannot put a zone inside a building:
//   {"road": [i, j, k, l], "at": 0.5, "side": "right"}
// is the point at fraction `at` of the way from intersection (i, j) to intersection (k, l) (in
// one row or column), on the given side of that direction of travel: "lane" (the middle of the
// right-hand lane), "right" or "left" (the pavement beside the road) or "centre".
#pragma once

#include <string>
#include <vector>

#include "content/City.h"
#include "platform/core/Vector.h"

// A place on a road, resolved to world space: where, and the heading (degrees about y, 0 along
// +z) of the road's direction of travel there.
struct RoadPlace {
    engine::Vector3 position;
    float heading = 0;
};

struct PassengerData {
    RoadPlace place;      // where the passenger waits (on the pavement)
    float range = 18;     // metres within which it notices the taxi
    int fare = 200;
    int officers = 0;     // escorting police officers (escort mode when above 0)
};

struct DropZoneData {
    RoadPlace place;      // the zone's centre, in the lane
    RoadPlace walkPoint;  // where the passenger walks to (on the pavement)
};

struct CheckpointData {
    RoadPlace place;
    int officers = 2;
};

struct ObstacleData {
    RoadPlace place;
    std::string kind = "barrier";  // "barrier", "cone" or "crate"
};

struct PursuitCarData {
    RoadPlace place;
};

struct LevelData {
    int number = 0;
    std::string file;  // for messages
    bool trophyLevel = false;
    bool bonusLevel = false;
    int bonusTotalCoins = 0;
    RoadPlace start;
    std::vector<PassengerData> passengers;
    std::vector<DropZoneData> dropZones;
    std::vector<CheckpointData> checkpoints;
    std::vector<ObstacleData> obstacles;
    std::vector<RoadPlace> coins;
    std::vector<PursuitCarData> pursuit;
};

// Reads assets/levels/Level<number>.json against the city; throws AssetError naming the file and
// the field when it is bad: a missing or mistyped field, a road that is not a row or column of
// the grid, a passenger with no drop-off zone left, a trophy level without a zone or with
// passengers, a bonus level without coins or with a total its coins cannot reach.
LevelData LoadLevel(const std::string& path, const CityLayout& city);
// Reads the game's level `number` and checks that the file holds that level.
LevelData LoadLevel(int number, const CityLayout& city);
// The file of level `number` among the game's assets.
std::string LevelFile(int number);
// The number of level files the game has (Level0 to Level17).
constexpr int kLevelCount = 18;
