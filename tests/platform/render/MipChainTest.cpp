// Mipmap levels made on the CPU: every level down to 1 x 1 at half the size above, each pixel
// the rounded mean of the pixels it covers, channel by channel with alpha left straight.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window/MipChain.h"

namespace {

using engine::gl::MipChain;
using engine::gl::MipLevel;

std::vector<unsigned char> Picture(int width, int height, unsigned char value = 0) {
    return std::vector<unsigned char>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, value);
}

TEST(MipChainTest, EveryLevelDownToOnePixelAtHalfTheSizeAbove) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    const std::vector<Case> cases = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {4, 1, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
        {16, 4, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1024, 512, {{512, 256}, {256, 128}, {128, 64}, {64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<MipLevel> levels = MipChain(Picture(c.width, c.height), c.width, c.height);
        std::vector<std::pair<int, int>> sizes;
        for (const MipLevel& level : levels) {
            sizes.emplace_back(level.width, level.height);
            EXPECT_EQ(level.rgba.size(), static_cast<size_t>(level.width * level.height * 4));
        }
        EXPECT_EQ(sizes, c.sizes) << c.width << " x " << c.height;
    }
}

TEST(MipChainTest, EachPixelIsTheRoundedMeanOfTheBlockItCovers) {
    struct Case {
        unsigned char a, b, c, d, mean;
    };
    // Quarters round to the nearest, halves up.
    const std::vector<Case> cases = {{0, 0, 0, 0, 0},     {0, 0, 0, 1, 0},       {0, 0, 1, 1, 1},
                                     {0, 1, 1, 1, 1},     {255, 255, 255, 255, 255}, {10, 20, 30, 41, 25},
                                     {255, 0, 255, 0, 128}};
    for (const Case& c : cases) {
        std::vector<unsigned char> rgba = Picture(2, 2);
        const unsigned char corners[4] = {c.a, c.b, c.c, c.d};
        for (int pixel = 0; pixel < 4; ++pixel) rgba[static_cast<size_t>(pixel * 4 + 1)] = corners[pixel];
        const std::vector<MipLevel> levels = MipChain(rgba, 2, 2);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].rgba[1], c.mean) << int(c.a) << " " << int(c.b) << " " << int(c.c) << " " << int(c.d);
        EXPECT_EQ(levels[0].rgba[0], 0);
    }
}

// A see-through red beside an opaque blue, in a 4 x 2 picture: each channel is averaged on its
// own (no premultiplying), and each block is its own 2 x 2.
TEST(MipChainTest, ChannelsAndBlocksAreAveragedApart) {
    std::vector<unsigned char> rgba = Picture(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            unsigned char* p = &rgba[static_cast<size_t>((y * 4 + x) * 4)];
            const bool left = x < 2;
            p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = left ? (x == 0 ? 0 : 255) : 255;
        }
    }
    const std::vector<MipLevel> levels = MipChain(rgba, 4, 2);
    ASSERT_EQ(levels.size(), 2u);
    ASSERT_EQ(levels[0].width, 2);
    EXPECT_EQ(std::vector<unsigned char>(levels[0].rgba.begin(), levels[0].rgba.begin() + 4),
              (std::vector<unsigned char>{255, 0, 0, 128}));
    EXPECT_EQ(std::vector<unsigned char>(levels[0].rgba.begin() + 4, levels[0].rgba.end()),
              (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(levels[1].rgba, (std::vector<unsigned char>{128, 0, 128, 192}));
}

TEST(MipChainTest, PixelsShortOfTheSizeGiveNoLevels) {
    EXPECT_TRUE(MipChain(Picture(4, 3), 4, 4).empty());
    EXPECT_TRUE(MipChain(Picture(4, 4), 0, 4).empty());
}

}  // namespace
