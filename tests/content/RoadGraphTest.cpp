// The city grid and routes over it.
#include "content/RoadGraph.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "content/AssetFile.h"

using engine::Vector3;

namespace {

// A 3 x 2 grid: pitch 50 (blocks of 40, roads of 10).
CityLayout SmallCity() {
    CityLayout city;
    city.columns = 3;
    city.rows = 2;
    city.blockSize = 40;
    city.roadWidth = 10;
    city.blocks.assign(6, BlockKind::Buildings);
    return city;
}

float Length(const std::vector<Vector3>& route) {
    float total = 0;
    for (size_t i = 1; i < route.size(); ++i) total += Vector3::Distance(route[i - 1], route[i]);
    return total;
}

}  // namespace

TEST(CityTest, GridGeometryAndRoadTest) {
    CityLayout city = SmallCity();
    EXPECT_EQ(city.Intersection(2, 1), Vector3(100, 0, 50));
    EXPECT_EQ(city.BlockCentre(0, 0), Vector3(25, 0, 25));
    EXPECT_TRUE(city.OnRoad({50, 0, 20}));   // on the road x = 50
    EXPECT_TRUE(city.OnRoad({54.9f, 0, 20}));
    EXPECT_FALSE(city.OnRoad({56, 0, 20}));  // in block (1, 0)
    EXPECT_FALSE(city.OnRoad({25, 0, 25}));
    EXPECT_FALSE(city.OnRoad({200, 0, 0}));  // beyond the grid
}

TEST(CityTest, TheGameCityLoadsWithParksAndWater) {
    CityLayout city = LoadCity(CityFile());
    EXPECT_GE(city.columns, 4);
    EXPECT_EQ(city.blocks.size(), static_cast<size_t>(city.columns * city.rows));
    EXPECT_NE(std::count(city.blocks.begin(), city.blocks.end(), BlockKind::Park), 0);
    EXPECT_NE(std::count(city.blocks.begin(), city.blocks.end(), BlockKind::Water), 0);
}

TEST(RoadGraphTest, RoutesFollowRoadsTheShortestWay) {
    RoadGraph graph(SmallCity());
    // From the middle of the bottom road to the middle of the top road's far end.
    std::vector<Vector3> route = graph.Route({25, 0, 3}, {125, 0, 100});
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front(), Vector3(25, 0, 0));
    EXPECT_EQ(route.back(), Vector3(125, 0, 100));
    EXPECT_FLOAT_EQ(Length(route), 75 + 100 + 25);  // a shortest grid path
    for (size_t i = 1; i < route.size(); ++i) {
        Vector3 step = route[i] - route[i - 1];
        EXPECT_TRUE(step.x == 0 || step.z == 0) << "leaves the roads at point " << i;
    }
}

TEST(RoadGraphTest, PointsOnOneRoadGoStraightAndClosedRoadsAreAvoided) {
    RoadGraph graph(SmallCity());
    EXPECT_EQ(graph.Route({10, 0, 0}, {40, 0, 0}), (std::vector<Vector3>{{10, 0, 0}, {40, 0, 0}}));
    // Close every road into intersection (1, 0) but the one from (1, 1): the way from (0, 0) to
    // (2, 0) goes round the top.
    graph.CloseRoad(0, 0, 1, 0);
    graph.CloseRoad(1, 0, 2, 0);
    std::vector<Vector3> route = graph.Route({0, 0, 0}, {100, 0, 0});
    EXPECT_FLOAT_EQ(Length(route), 50 + 100 + 50);
}

TEST(RoadGraphTest, NoRouteToAnIslandOfRoads) {
    RoadGraph graph(SmallCity());
    // Leaves the roads (2, 0)-(3, 0)-(3, 1) joined to nothing else.
    graph.CloseRoad(1, 0, 2, 0);
    graph.CloseRoad(2, 0, 2, 1);
    graph.CloseRoad(2, 1, 3, 1);
    graph.CloseRoad(3, 1, 3, 2);
    EXPECT_TRUE(graph.Route({0, 0, 0}, {150, 0, 0}).empty());
    EXPECT_FALSE(graph.Route({100, 0, 0}, {150, 0, 50}).empty());
}

TEST(RoadGraphTest, AGoalBehindTheCarIsReachedRoundABlock) {
    RoadGraph graph(SmallCity());
    // Facing east at x = 30 on the bottom road; the goal is behind, at x = 10.
    std::vector<Vector3> route = graph.Route({30, 0, 0}, {10, 0, 0}, Vector3(1, 0, 0));
    ASSERT_GE(route.size(), 4u);
    EXPECT_EQ(route[1], Vector3(50, 0, 0));  // on to the intersection ahead first
    EXPECT_EQ(route.back(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(Length(route), 20 + 50 + 50 + 50 + 10);  // round block (0, 0)
    // Arriving westwards at a goal east of the car means going round too.
    std::vector<Vector3> west = graph.Route({10, 0, 0}, {30, 0, 0}, Vector3(1, 0, 0), Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(Length(west), 40 + 4 * 50 + 20);  // round block (1, 0) and back in
    EXPECT_EQ(west[west.size() - 2], Vector3(50, 0, 0));
    // Ahead on the same road: straight there.
    EXPECT_EQ(graph.Route({10, 0, 0}, {30, 0, 0}, Vector3(1, 0, 0)).size(), 2u);
}

TEST(RoadGraphTest, KeepRightShiftsEachLegAndMeetsAtCorners) {
    // East along z = 0, then north (+z) at x = 50: right of east is -z, right of north is +x.
    std::vector<Vector3> lane = KeepRight({{0, 0, 0}, {50, 0, 0}, {50, 0, 50}}, 3);
    ASSERT_EQ(lane.size(), 3u);
    EXPECT_EQ(lane[0], Vector3(0, 0, -3));
    EXPECT_EQ(lane[1], Vector3(53, 0, -3));
    EXPECT_EQ(lane[2], Vector3(53, 0, 50));
}

TEST(CityTest, ABadCityFileNamesTheField) {
    const std::string file = std::string(TAXI_SOURCE_DIR) + "/tests/content/bad/city_park_outside.json";
    try {
        LoadCity(file);
        FAIL() << "a park outside the grid was accepted";
    } catch (const AssetError& e) {
        EXPECT_EQ(std::string(e.what()), file + ": parks[1].column: outside the grid");
    }
}

// Sizes that would build millions of objects (or never finish laying the road markings) are
// refused with the field named.
TEST(CityTest, SizesBeyondTheBoundsAreRefused) {
    const std::string good = testsupport::ReadFile(CityFile());
    const std::pair<std::string, std::string> cases[] = {
        {"\"roadWidth\": 2147483648", "roadWidth: must be above 0 and at most 40"},
        {"\"roadWidth\": 1e999", "roadWidth: number overflow"},
        {"\"roadWidth\": 0", "roadWidth: must be above 0"},
        {"\"blockSize\": 1e30", "blockSize: must be above 0 and at most 200"},
        {"\"columns\": 64, \"blockSize\": 190", "blockSize: the grid would be wider than 4000 m"},
        {"\"max\": 1e6", "buildingHeight.max: must be above 0 and at most 300"},
    };
    testsupport::TempFolder folder;
    for (const auto& [change, message] : cases) {
        // The changed field goes first in its object; JSON keeps the last of duplicate keys, so
        // the change is appended instead.
        std::string text = good;
        std::string key = change.substr(0, change.find(':'));
        size_t at = key == "\"max\"" ? text.find("\"max\"") : text.rfind('}');
        if (key == "\"max\"") text.replace(at, text.find('\n', at) - at, change);
        else text.insert(at, ", " + change);
        ASSERT_TRUE(testsupport::WriteFile(folder.File("city.json"), text));
        try {
            LoadCity(folder.File("city.json"));
            ADD_FAILURE() << change << " was accepted";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(folder.File("city.json") + ": " + message), std::string::npos)
                << change << " gave " << e.what();
        }
    }
}
