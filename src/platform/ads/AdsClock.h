// The wall clock (UTC) the ad networks and the ad manager read for the age of an advert. It
// follows the system clock unless a test sets it, so hours can pass without waiting.
#pragma once

#include <chrono>

namespace engine {

class AdsClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The current UTC time: the system's, or the time a test set.
    static TimePoint Now();
    // Holds the clock at `time` until it is set again or handed back to the system.
    static void Set(TimePoint time);
    // Moves a held clock on by `amount` (a system clock is held at its current time first).
    static void Advance(std::chrono::system_clock::duration amount);
    static void UseSystem();
};

}  // namespace engine
