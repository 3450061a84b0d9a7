// The icon atlas: every icon painted and unlike the others, cells apart with clear gutters, the
// mirrored pairs mirrored, and the shapes' distances they are painted from.
#include "platform/ui/IconAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/IconPaint.h"

namespace {

using engine::Color;
using engine::IconAtlas;
using engine::IconCell;
using engine::Vector2;
// Checks the painted icon atlas pixel by pixel, then the distance functions in icon_paint. Two
// helpers count pixels, the opaque ones of a cell and those that differ between two cells, and the
// tests hold the counts against limits scaled by kCell, so the limits follow the cell size. The
// atlas tests read the one atlas that Get() returns and do not change it, so their order does not
// matter.
constexpr int kCell = IconAtlas::kCell;

int OpaquePixels(const IconAtlas& atlas, const IconCell& cell) {
    int count = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) count += atlas.At(cell, x, y).a > 0.5f;
    return count;
}

// With mirrored set, b is read from its right edge, so column 0 of a meets column kCell - 1 of b.
// A pixel counts when its four channel differences add up to more than 0.1: 0.02 in each makes
// 0.08 and is let through.
int DifferentPixels(const IconAtlas& atlas, const IconCell& a, const IconCell& b, bool mirrored) {
    int count = 0;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const Color p = atlas.At(a, x, y), q = atlas.At(b, mirrored ? kCell - 1 - x : x, y);
            const float d = std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) + std::fabs(p.a - q.a);
            count += d > 0.1f;
        }
    }
    return count;
}

TEST(IconAtlasTest, EveryIconIsPaintedAndNoTwoLookAlike) {
    const IconAtlas& atlas = IconAtlas::Get();
    ASSERT_FALSE(atlas.cells().empty());
    for (const IconCell& cell : atlas.cells()) {
        SCOPED_TRACE(cell.name);
        EXPECT_GT(OpaquePixels(atlas, cell), kCell * kCell / 10) << "a blank or nearly blank icon";
    }
    for (size_t i = 0; i < atlas.cells().size(); ++i) {
        // Starting at i + 1 takes each pair once and never compares an icon with itself, which
        // would give 0 differences and fail.
        for (size_t j = i + 1; j < atlas.cells().size(); ++j) {
            const IconCell &a = atlas.cells()[i], &b = atlas.cells()[j];
            // The limit equals two full columns of pixels, so a few stray differences do not make
            // two icons distinct.
            EXPECT_GT(DifferentPixels(atlas, a, b, false), kCell * 2) << a.name << " looks like " << b.name;
        }
    }
}

TEST(IconAtlasTest, CellsLieApartInsideTheAtlasWithClearGutters) {
    const IconAtlas& atlas = IconAtlas::Get();
    const int g = IconAtlas::kGutter;
    for (const IconCell& cell : atlas.cells()) {
        SCOPED_TRACE(cell.name);
        EXPECT_GE(cell.x, g);
        EXPECT_GE(cell.y, g);
        EXPECT_LE(cell.x + kCell + g, atlas.width());
        EXPECT_LE(cell.y + kCell + g, atlas.height());
        // Just outside the cell, where linear filtering reads, nothing is painted (read directly:
        // At keeps to the cell).
        for (int i = 0; i < kCell; ++i) {
            // Start of the pixel row just above the cell. Pixels take four bytes with alpha last:
            // in an atlas 100 wide, a cell at (4, 4) has row = 300, and its column 0 reads byte
            // (300 + 4) * 4 + 3 = 1219.
            const size_t row = static_cast<size_t>(cell.y - 1) * static_cast<size_t>(atlas.width());
            ASSERT_EQ(atlas.rgba()[(row + static_cast<size_t>(cell.x + i)) * 4 + 3], 0) << "above column " << i;
        }
    }
    // An unknown name gives null, which is why the other tests assert on Find before using its
    // result.
    EXPECT_EQ(atlas.Find("no such icon"), nullptr);
}

TEST(IconAtlasTest, PairedIconsAreMirrorImages) {
    const IconAtlas& atlas = IconAtlas::Get();
    const std::pair<const char*, const char*> pairs[] = {{"arrow-left", "arrow-right"}, {"back", "next"}};
    for (const auto& [left, right] : pairs) {
        SCOPED_TRACE(left);
        const IconCell *a = atlas.Find(left), *b = atlas.Find(right);
        ASSERT_TRUE(a && b);
        EXPECT_LT(DifferentPixels(atlas, *a, *b, true), kCell / 2);
        // A symmetric icon, or the same one twice, could pass the mirrored check alone; this one
        // demands that the pair differ when laid over each other unflipped.
        EXPECT_GT(DifferentPixels(atlas, *a, *b, false), kCell * 4) << "the two point the same way";
    }
}

TEST(IconAtlasTest, TheCoinIsGoldInTheMiddleAndClearInTheCorners) {
    const IconAtlas& atlas = IconAtlas::Get();
    const IconCell* coin = atlas.Find("coin");
    ASSERT_TRUE(coin);
    // Sampled on the middle column, an eighth of the cell in from row 0.
    const Color rim = atlas.At(*coin, kCell / 2, kCell / 8);
    EXPECT_GT(rim.r, 0.8f);
    EXPECT_GT(rim.g, 0.5f);
    EXPECT_LT(rim.b, 0.4f);
    EXPECT_EQ(atlas.At(*coin, 1, 1).a, 0.0f);
    EXPECT_EQ(atlas.At(*coin, kCell - 2, kCell - 2).a, 0.0f);
}

TEST(IconPaintTest, ShapesGiveSignedDistances) {
    using namespace engine::icon_paint;
    // Distances are negative inside a shape and positive outside, in the same units as the
    // coordinates.
    struct Case {
        const char* name;
        Shape shape;
        Vector2 at;
        float distance;
    };
    // The second argument is half the size: the box spans 0.3 to 0.7, so x = 0.8 lies 0.1 beside
    // it, and (0.8, 0.8) lies 0.1 off on both axes, sqrt(0.02) in all.
    const Shape square = Box({0.5f, 0.5f}, {0.2f, 0.2f});
    // The turned box reaches 0.3 up and down from its centre, to 0.8, leaving 0.05 to y = 0.85.
    // The ring's 0.05 is half its band: from the centre, 0.3 - 0.05 = 0.25. Mirroring about x =
    // 0.5 carries the disc from 0.2 to 0.8.
    const Case cases[] = {
        {"inside a disc", Disc({0.5f, 0.5f}, 0.25f), {0.5f, 0.5f}, -0.25f},
        {"outside a disc", Disc({0.5f, 0.5f}, 0.25f), {0.5f, 0.95f}, 0.2f},
        {"beside a box", square, {0.8f, 0.5f}, 0.1f},
        {"off a box's corner", square, {0.8f, 0.8f}, std::sqrt(0.02f)},
        {"a box turned a quarter", Box({0.5f, 0.5f}, {0.3f, 0.1f}, 0, 90), {0.5f, 0.85f}, 0.05f},
        {"inside a triangle", Polygon({{0.1f, 0.9f}, {0.9f, 0.9f}, {0.5f, 0.1f}}), {0.5f, 0.8f}, -0.1f},
        {"in a ring's hole", Ring({0.5f, 0.5f}, 0.3f, 0.05f), {0.5f, 0.5f}, 0.25f},
        {"in a hole cut out", Cut(Disc({0.5f, 0.5f}, 0.4f), Disc({0.5f, 0.5f}, 0.1f)), {0.5f, 0.5f}, 0.1f},
        {"mirrored", Mirror(Disc({0.2f, 0.5f}, 0.1f)), {0.8f, 0.5f}, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.shape(c.at), c.distance, 1e-4f);
    }
}

}  // namespace
