// Rotations from Euler angles that come back frame after frame (the fixed turns of a body's
// pose, a steady spin at a steady frame time), each worked out once and then found again by the
// exact bits of its angles: the rotation is always the one Quaternion::Euler gives for them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Quaternion.h"

namespace engine {

class EulerMemo {
public:
    // Quaternion::Euler(x, y, z), bit for bit.
    Quaternion Euler(float x, float y, float z);

private:
    struct Entry {
        std::array<std::uint32_t, 3> angles{};
        Quaternion turn;
        bool kept = false;
    };
    // Few enough for a lookup to cost less than the sines it saves; an angle that keeps
    // changing only ever takes one slot from the rest.
    std::array<Entry, 64> entries{};
};

}  // namespace engine
