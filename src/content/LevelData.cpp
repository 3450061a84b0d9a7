// Reading level files.
#include "content/LevelData.h"

#include <cmath>

#include "content/AssetFile.h"
#include "platform/core/Mathf.h"

using engine::Vector3;

namespace {

// How far to the right of travel each side lies from a road's centreline, in metres.
float SideOffset(const AssetNode& node, const CityLayout& city) {
    // Positive is right of travel, negative left. On a road 12 m wide, "lane" gives 3, "right" 7.5
    // and "left" -7.5: the last two lie 1.5 m beyond the road's edge.
    std::string side = node.String("side", "lane");
    if (side == "lane") return city.roadWidth / 4;
    if (side == "right") return city.roadWidth / 2 + 1.5f;
    if (side == "left") return -(city.roadWidth / 2 + 1.5f);
    if (side == "centre") return 0;
    node.Fail("side", "expected \"lane\", \"right\", \"left\" or \"centre\", not \"" + side + "\"");
}

Vector3 GridPoint(const AssetNode& node, int i, int j, const CityLayout& city) {
    // The upper bounds are inclusive: with 4 columns, i may run from 0 to 4.
    if (i < 0 || i > city.columns || j < 0 || j > city.rows)
        node.Fail("road", "intersection (" + std::to_string(i) + ", " + std::to_string(j) +
                              ") is outside the grid");
    return city.Intersection(i, j);
}

// The order of the two intersections is the direction of travel. Swapping them turns the heading
// round and moves a "lane" place to the other side of the road.
RoadPlace ReadPlace(const AssetNode& node, const CityLayout& city) {
    std::vector<int> road = node.Ints("road");
    // Checked first, because the four entries are indexed below.
    if (road.size() != 4) node.Fail("road", "expected [i, j, k, l]");
    Vector3 from = GridPoint(node, road[0], road[1], city);
    Vector3 to = GridPoint(node, road[2], road[3], city);
    // Equal answers mean a bad pair: both false is the same intersection twice, both true is a
    // diagonal. [1, 2, 1, 5] gives false and true and passes. This also ensures that `direction`
    // has a length to normalise.
    if ((road[0] != road[2]) == (road[1] != road[3]))
        node.Fail("road", "the two intersections must differ and share a row or a column");
    float at = node.Float("at", 0.5f);
    if (at < 0 || at > 1) node.Fail("at", "expected a fraction from 0 to 1");
    Vector3 direction = (to - from).normalized();
    // A quarter turn clockwise seen from above: travel along +z gives +x as right, travel along +x
    // gives -z.
    Vector3 right(direction.z, 0, -direction.x);
    RoadPlace place;
    place.position = from + (to - from) * at + right * SideOffset(node, city);
    // With x as the first argument, 0 degrees is +z and 90 is +x. Travel along -x comes out as -90
    // and is stored as 270.
    place.heading = std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg;
    if (place.heading < 0) place.heading += 360;
    return place;
}

// Calls `read` on each entry in file order. A missing key gives an empty list rather than an
// error; Check decides later which lists a level can't do without.
template <class T, class F>
std::vector<T> ReadList(const AssetNode& root, const std::string& key, F read) {
    std::vector<T> items;
    if (!root.Has(key)) return items;
    for (const AssetNode& node : root.Array(key)) items.push_back(read(node));
    return items;
}

// The fallback passes through the same range check as a value from the file.
int Officers(const AssetNode& node, const std::string& key, int fallback) {
    int count = node.Int(key, fallback);
    if (count < 0 || count > 4) node.Fail(key, "expected 0 to 4 officers");
    return count;
}

void ReadPeople(LevelData& level, const AssetNode& root, const CityLayout& city) {
    level.passengers = ReadList<PassengerData>(root, "passengers", [&](const AssetNode& n) {
        // Only the place is set here, so the range and fare that PassengerData starts with serve
        // as the defaults below.
        PassengerData p{ReadPlace(n, city)};
        p.range = n.Float("range", p.range);
        p.fare = n.Int("fare", p.fare);
        p.officers = Officers(n, "officers", 0);
        return p;
    });
    level.dropZones = ReadList<DropZoneData>(root, "dropZones", [&](const AssetNode& n) {
        // The walk point is a full place of its own, with its own road, side and fraction; it
        // takes nothing from the zone around it.
        return DropZoneData{ReadPlace(n, city), ReadPlace(n.Object("walkPoint"), city)};
    });
}

void ReadRoadside(LevelData& level, const AssetNode& root, const CityLayout& city) {
    level.checkpoints = ReadList<CheckpointData>(root, "checkpoints", [&](const AssetNode& n) {
        return CheckpointData{ReadPlace(n, city), Officers(n, "officers", 2)};
    });
    level.obstacles = ReadList<ObstacleData>(root, "obstacles", [&](const AssetNode& n) {
        ObstacleData o{ReadPlace(n, city), n.String("kind", "barrier")};
        // Rejected while loading, so that a misspelt kind is reported against its own entry.
        if (o.kind != "barrier" && o.kind != "cone" && o.kind != "crate")
            n.Fail("kind", "expected \"barrier\", \"cone\" or \"crate\"");
        return o;
    });
    level.coins = ReadList<RoadPlace>(root, "coins", [&](const AssetNode& n) { return ReadPlace(n, city); });
    level.pursuit = ReadList<PursuitCarData>(root, "pursuit", [&](const AssetNode& n) {
        return PursuitCarData{ReadPlace(n, city)};
    });
}

// The rules that tie the lists together.
void Check(const LevelData& level, const AssetNode& root) {
    // A trophy level needs a zone and no passengers, while a bonus level may leave both lists
    // empty.
    if (level.trophyLevel) {
        if (level.dropZones.empty()) root.Fail("dropZones", "a trophy level needs a zone");
        if (!level.passengers.empty()) root.Fail("passengers", "a trophy level carries no passengers");
    } else if (level.passengers.empty() && !level.bonusLevel) {
        root.Fail("passengers", "a passenger level needs at least one passenger");
    }
    // The index named is the first passenger without a zone, counted from 0: three passengers and
    // two zones report passengers[2].
    if (level.passengers.size() > level.dropZones.size())
        root.Fail("passengers[" + std::to_string(level.dropZones.size()) + "]",
                  "has no drop-off zone left (" + std::to_string(level.dropZones.size()) +
                      " zones for " + std::to_string(level.passengers.size()) + " passengers)");
    if (level.bonusLevel && level.coins.empty()) root.Fail("coins", "a bonus level needs coins");
    // Each coin counts 10 towards the total, so more than that could never be reached.
    if (level.bonusLevel && (level.bonusTotalCoins <= 0 ||
                             level.bonusTotalCoins > 10 * static_cast<int>(level.coins.size())))
        root.Fail("bonusTotalCoins", "must be above 0 and at most 10 for each coin");
}

}  // namespace

// Check comes last because it compares lists that both readers fill. The side offsets and grid
// bounds come from `city`, so the positions only fit that layout.
LevelData LoadLevel(const std::string& path, const CityLayout& city) {
    std::unique_ptr<AssetDocument> document = AssetDocument::Load(path);
    AssetNode root = document->root();
    LevelData level;
    level.file = path;
    level.number = root.Int("level");
    level.trophyLevel = root.Bool("trophyLevel", false);
    level.bonusLevel = root.Bool("bonusLevel", false);
    level.bonusTotalCoins = root.Int("bonusTotalCoins", 0);
    level.start = ReadPlace(root.Object("start"), city);
    ReadPeople(level, root, city);
    ReadRoadside(level, root, city);
    Check(level, root);
    return level;
}

LevelData LoadLevel(int number, const CityLayout& city) {
    LevelData level = LoadLevel(LevelFile(number), city);
    // Catches a file copied under a new name without changing its number: Level3.json holding
    // level 4 throws. Loading by path skips this comparison.
    if (level.number != number)
        throw AssetError(level.file + ": level: holds level " + std::to_string(level.number) +
                         ", not " + std::to_string(number));
    return level;
}

// The number is not padded: 3 gives Level3.json, not Level03.json.
std::string LevelFile(int number) {
    return AssetsFolder() + "/levels/Level" + std::to_string(number) + ".json";
}
