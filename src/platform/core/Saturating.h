// Integer sums that stop at the ends of the int range instead of overflowing: coins, counters,
// experience and streaks are added with these, so a balance near the limit stays at the limit.
#pragma once

#include <limits>

namespace engine {

// a + b, or the nearest end of the int range when the true sum lies beyond it.
constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// a - b, or the nearest end of the int range when the true difference lies beyond it.
constexpr int SaturatingSubtract(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace engine
