// The ad networks' wall clock.
#include "platform/ads/AdsClock.h"

#include <optional>

namespace engine {
namespace {
// Answers the current time from one process-wide override: while it is empty the system clock
// shows through, and a held value stands still between calls.
std::optional<AdsClock::TimePoint> held;
}  // namespace

AdsClock::TimePoint AdsClock::Now() { return held ? *held : std::chrono::system_clock::now(); }

void AdsClock::Set(TimePoint time) { held = time; }

void AdsClock::Advance(std::chrono::system_clock::duration amount) { held = Now() + amount; }

void AdsClock::UseSystem() { held.reset(); }

}  // namespace engine
