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
};

// Reads the cars file; throws AssetError naming the file and the field when it is bad (a
// missing or mistyped field, no cars, a negative price, maxSpecs below minSpecs).
std::vector<CarDefinition> LoadCars(const std::string& path);
// assets/cars.json of the game.
std::string CarsFile();
