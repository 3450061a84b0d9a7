// The smaller levels of a texture, made on the CPU: a software driver builds the shaders of its
// own mipmap generator on first use, which cost more than a hundred milliseconds of start-up.
#pragma once

#include <vector>

namespace engine::gl {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // straight RGBA, rows top first
};

// The levels below a `width` x `height` picture of straight RGBA pixels, down to 1 x 1: each
// level half the one above (at least 1 each way), each pixel the rounded mean of the 2 x 2
// pixels it covers (2 x 1 or 1 x 2 once a side is 1). Made for power-of-two sizes; an odd side
// leaves its last row or column out.
std::vector<MipLevel> MipChain(const std::vector<unsigned char>& rgba, int width, int height);

}  // namespace engine::gl
