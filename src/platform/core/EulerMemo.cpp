// The memo of Euler rotations.
#include "platform/core/EulerMemo.h"

#include <cstring>

namespace engine {
namespace {

// Keeps Euler rotations in a table of 64 slots, where angles that hash to a taken slot replace
// what it held.
std::uint32_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

Quaternion EulerMemo::Euler(float x, float y, float z) {
    const std::array<std::uint32_t, 3> angles = {Bits(x), Bits(y), Bits(z)};
    const std::uint32_t mix = angles[0] * 0x9E3779B1u ^ angles[1] * 0x85EBCA77u ^ angles[2] * 0xC2B2AE3Du;
    Entry& entry = entries[(mix >> 16) % entries.size()];
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself.
    if (!entry.kept || entry.angles != angles) entry = {angles, Quaternion::Euler(x, y, z), true};
    return entry.turn;
}

}  // namespace engine
