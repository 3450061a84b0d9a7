// Reading assets/city.json and the grid's geometry.
#include "content/City.h"

#include <algorithm>
#include <cmath>

#include "content/AssetFile.h"

// Loads the city's grid from its asset file and answers where its crossings, block centres and
// roads lie. Roads follow lines one pitch apart starting at the origin, columns along x and rows
// along z, so a grid of n blocks has n + 1 lines. LoadCity reads the counts and sizes first, since
// the extent check and the block table depend on them, and only then marks the special blocks.
engine::Vector3 CityLayout::Intersection(int i, int j) const {
    return {static_cast<float>(i) * pitch(), 0, static_cast<float>(j) * pitch()};
}

engine::Vector3 CityLayout::BlockCentre(int column, int row) const {
    return Intersection(column, row) + engine::Vector3(pitch() / 2, 0, pitch() / 2);
}

bool CityLayout::OnRoad(engine::Vector3 point) const {
    auto nearLine = [this](float v, int count) {
        float k = std::round(v / pitch());
        return k >= 0 && k <= static_cast<float>(count) &&
               std::fabs(v - k * pitch()) <= roadWidth / 2;
    };
    auto inside = [this](float v, int count) {
        // Reaches half a road past the outermost lines, so that the outer corners count as road.
        return v >= -roadWidth / 2 && v <= static_cast<float>(count) * pitch() + roadWidth / 2;
    };
    return (nearLine(point.x, columns) && inside(point.z, rows)) ||
           (nearLine(point.z, rows) && inside(point.x, columns));
}

namespace {

void MarkBlocks(CityLayout& city, const AssetNode& root, const std::string& key, BlockKind kind) {
    if (!root.Has(key)) return;
    for (const AssetNode& block : root.Array(key)) {
        int column = block.Int("column"), row = block.Int("row");
        // Checked before indexing because a column too far would land in the next row: with 8
        // columns, column 8 of row 0 is index 8, the first block of row 1.
        if (column < 0 || column >= city.columns) block.Fail("column", "outside the grid");
        if (row < 0 || row >= city.rows) block.Fail("row", "outside the grid");
        city.blocks[row * city.columns + column] = kind;
    }
}

int Count(const AssetNode& root, const std::string& key) {
    int count = root.Int(key);
    if (count < 1 || count > 64) root.Fail(key, "must be 1 to 64");
    return count;
}

// A length in metres, above 0 and at most `most`.
float Length(const AssetNode& node, const std::string& key, float most) {
    float value = node.Float(key);
    // Written as a negation so that NaN is refused too.
    if (!(value > 0) || value > most)
        node.Fail(key, "must be above 0 and at most " + std::to_string(static_cast<int>(most)));
    return value;
}

// Sizes beyond these would build a city of millions of objects.
constexpr float kMaxBlockSize = 200, kMaxRoadWidth = 40, kMaxBuildingHeight = 300;
constexpr float kMaxExtent = 4000;  // metres from one edge of the road grid to the other

}  // namespace

CityLayout LoadCity(const std::string& path) {
    std::unique_ptr<AssetDocument> document = AssetDocument::Load(path);
    AssetNode root = document->root();
    CityLayout city;
    city.columns = Count(root, "columns");
    city.rows = Count(root, "rows");
    city.blockSize = Length(root, "blockSize", kMaxBlockSize);
    city.roadWidth = Length(root, "roadWidth", kMaxRoadWidth);
    // The longer side decides: 64 blocks at a pitch of 62.5 make exactly 4000 and pass.
    if (static_cast<float>(std::max(city.columns, city.rows)) * city.pitch() > kMaxExtent)
        root.Fail("blockSize", "the grid would be wider than " +
                                   std::to_string(static_cast<int>(kMaxExtent)) + " m");
    AssetNode heights = root.Object("buildingHeight");
    city.minBuildingHeight = Length(heights, "min", kMaxBuildingHeight);
    city.maxBuildingHeight = Length(heights, "max", kMaxBuildingHeight);
    if (city.maxBuildingHeight < city.minBuildingHeight) heights.Fail("max", "below min");
    city.seed = static_cast<unsigned>(root.Int("seed", 0));
    // Comes before the marking, which writes into existing entries, row after row.
    city.blocks.assign(static_cast<size_t>(city.columns * city.rows), BlockKind::Buildings);
    MarkBlocks(city, root, "parks", BlockKind::Park);
    // Marked last, so a block listed under both keys ends up as water.
    MarkBlocks(city, root, "water", BlockKind::Water);
    return city;
}

std::string CityFile() { return AssetsFolder() + "/city.json"; }
