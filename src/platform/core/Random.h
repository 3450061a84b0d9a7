// The engine-wide random generator. Deterministic: the same seed gives the same draws on every
// platform (the distributions are our own). Each new Engine reseeds it with 0, so the program
// seeds it (--seed) after creating the engine.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // An integer in [min, max): the upper bound is excluded. A range of one value (max == min + 1)
    // and an empty one (max <= min) give min.
    static int Range(int min, int max);
    // A real in [min, max], both ends included (either order of the bounds).
    static float Range(float min, float max);
    // A real in [0, 1], both ends included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
};

}  // namespace engine
