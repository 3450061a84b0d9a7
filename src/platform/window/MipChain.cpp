// Mipmap levels by a 2 x 2 box filter.
#include "platform/window/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {
namespace {

// Byte offset of a pixel in tightly packed RGBA rows: At(1, 2, 4) is (2 * 4 + 1) * 4 = 36.
// Widening before multiplying keeps large pictures from overflowing int.
std::size_t At(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

MipLevel Halve(const unsigned char* pixels, int width, int height) {
    MipLevel level{std::max(width / 2, 1), std::max(height / 2, 1), {}};
    level.rgba.resize(static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height) * 4);
    // Where a side is 1 already, both samples along it are the same pixel.
    const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            // A side of 5 gives 2 pixels, read from columns 0 to 3; column 4 is never sampled.
            const int sx = x * (dx + 1), sy = y * (dy + 1);
            const unsigned char* a = &pixels[At(sx, sy, width)];
            const unsigned char* b = &pixels[At(sx + dx, sy, width)];
            const unsigned char* c = &pixels[At(sx, sy + dy, width)];
            const unsigned char* d = &pixels[At(sx + dx, sy + dy, width)];
            unsigned char* out = &level.rgba[At(x, y, level.width)];
            // The sum is done in int, so it cannot wrap; adding 2 rounds to nearest: 0, 0, 1, 1
            // gives 1, not 0.
            for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    }
    return level;
}

}  // namespace

std::vector<MipLevel> MipChain(const std::vector<unsigned char>& rgba, int width, int height) {
    std::vector<MipLevel> levels;
    // At(0, height, width) is the whole picture's byte count. The sides are tested first, since a
    // negative one would turn huge as size_t.
    if (width < 1 || height < 1 || rgba.size() < At(0, height, width)) return levels;
    const unsigned char* above = rgba.data();
    while (width > 1 || height > 1) {
        levels.push_back(Halve(above, width, height));
        // Points into the level's own heap buffer, which stays put when a later push_back moves
        // the levels.
        above = levels.back().rgba.data(), width = levels.back().width, height = levels.back().height;
    }
    return levels;
}

}  // namespace engine::gl
