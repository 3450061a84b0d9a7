// Level files: the game's eighteen levels between them use every mechanic and fit the city;
// broken files are named by file and field.
#include "content/LevelData.h"

#include <gtest/gtest.h>

#include <set>

#include "content/AssetFile.h"

namespace {

class LevelDataTest : public testing::Test {
protected:
    std::string Error(const std::string& name) {
        std::string path = std::string(TAXI_SOURCE_DIR) + "/tests/content/bad/" + name;
        try {
            LoadLevel(path, city);
        } catch (const AssetError& e) {
            return e.what();
        }
        return "no error for " + path;
    }
    CityLayout city = LoadCity(CityFile());
};

}  // namespace

TEST_F(LevelDataTest, TheGameLevelsLoadAndUseEveryMechanic) {
    std::set<size_t> passengerCounts;
    int trophies = 0, bonuses = 0, escorts = 0, checkpoints = 0, obstacles = 0;
    for (int n = 0; n < kLevelCount; ++n) {
        LevelData level = LoadLevel(n, city);
        SCOPED_TRACE(level.file);
        if (!level.trophyLevel && !level.bonusLevel) passengerCounts.insert(level.passengers.size());
        if (level.trophyLevel && !level.pursuit.empty() && !level.checkpoints.empty()) ++trophies;
        if (level.bonusLevel && !level.coins.empty()) ++bonuses;
        for (const PassengerData& p : level.passengers) escorts += p.officers > 0;
        checkpoints += level.checkpoints.empty() ? 0 : 1;
        obstacles += level.obstacles.empty() ? 0 : 1;
        for (const DropZoneData& zone : level.dropZones) EXPECT_TRUE(city.OnRoad(zone.place.position));
        EXPECT_TRUE(city.OnRoad(level.start.position));
    }
    EXPECT_EQ(passengerCounts, (std::set<size_t>{1, 2, 3}));
    EXPECT_GE(trophies, 3);
    EXPECT_GE(bonuses, 2);
    EXPECT_GT(escorts, 0);
    EXPECT_GT(checkpoints, 0);
    EXPECT_GT(obstacles, 0);
    // Level 3 is the first police chase.
    EXPECT_TRUE(LoadLevel(3, city).trophyLevel);
}

TEST_F(LevelDataTest, PlacesFollowTheRoadTheyName) {
    LevelData level = LoadLevel(0, city);
    // Level 0 starts a fifth of the way north from intersection (1, 0), in the right-hand lane.
    EXPECT_EQ(level.start.position,
              city.Intersection(1, 0) + engine::Vector3(city.roadWidth / 4, 0, city.pitch() * 0.2f));
    EXPECT_FLOAT_EQ(level.start.heading, 0);
    // Its passenger waits on the pavement to the right of the northbound lane.
    EXPECT_FLOAT_EQ(level.passengers[0].place.position.x, city.pitch() + city.roadWidth / 2 + 1.5f);
}

TEST_F(LevelDataTest, BrokenFilesNameTheFileAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {"level_zone_short.json", "level_zone_short.json: passengers[1]: has no drop-off zone left"},
        {"level_missing_road.json", "level_missing_road.json: passengers[1].road: missing"},
        {"level_diagonal_road.json", "level_diagonal_road.json: passengers[0].road: the two intersections"},
        {"level_wrong_type.json", "level_wrong_type.json: start.at: expected a number, found a string"},
        {"level_syntax.json", "level_syntax.json: dropZones[1].walkPoint.side: not valid JSON (byte 693)"},
    };
    for (const auto& [file, message] : cases) {
        std::string error = Error(file);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    EXPECT_THROW(LoadLevel(kLevelCount, city), AssetError);  // no such level file
}
