// The garage's cars as assets/cars.json describes them: prices, spec bounds, texts, colour and
// how each one drives.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/vehicle/VehicleTuning.h"

struct CarAlbum {
    std::string period, when, where, length, height, weight, diet, posture;
};

// The car's look, in metres over the ground with +z forward: its length and width, the roof's
// height, the beltline where the glass starts, the hood and trunk lengths from each end, the
// runs of the windscreen and the rear window, and its extras. Missing fields keep a saloon's.
struct CarShape {
    float length = 4.5f, width = 1.8f, height = 1.45f, beltline = 0.95f;
    float hood = 1.2f, trunk = 0.9f, windscreen = 0.6f, rearWindow = 0.5f;
    bool sign = true, checker = false, spoiler = false;
};

struct CarDefinition {
    std::string name;
    int price_Coins = 0;
    int price_Ads = 0;
    int price_upgrade = 0;
    int minSpecs = 0;
    int maxSpecs = 0;
    std::string quality;
    engine::Color color;
    CarAlbum album;
    engine::VehicleTuning tuning;
    CarShape shape;
};

// The four stored stats of a car, by what they do to it: "Health" is its top speed, "Damage"
// its acceleration, "AttackSpeed" its grip and "Range" its brakes.
struct CarStats {
    int topSpeed = 0, acceleration = 0, grip = 0, brakes = 0;
};
// The garage's captions for the four stats, in the order above.
extern const char* const kStatCaptions[4];
// The car's tuning shaped by its stats: at minSpecs (or below) the tuning of the cars file, at
// maxSpecs (or above) 15% more top speed, 25% more engine force, 15% more grip and 20% more
// brake force, in proportion between.
engine::VehicleTuning Upgraded(const CarDefinition& car, const CarStats& stats);

// Reads the cars file; throws AssetError naming the file and the field when it is bad (a
// missing or mistyped field, no cars, a negative price, maxSpecs below minSpecs, a body whose
// parts do not fit its length or height).
std::vector<CarDefinition> LoadCars(const std::string& path);
// assets/cars.json of the game.
std::string CarsFile();
