// Time's static view of the engine clock.
#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine {

namespace detail {
// Keeps one clock for the whole process, built on first use, and answers the time queries from it.
// While inFixedStep is set, deltaTime and timeAsDouble give the fixed-step values; the unscaled
// readings ignore that flag. SetTimeScale is the one place here that writes to the clock.
Clock& TheClock() {
    static Clock clock;
    return clock;
}
}  // namespace detail

using detail::TheClock;

float Time::deltaTime() {
    const detail::Clock& c = TheClock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return TheClock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return TheClock().fixedDeltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const detail::Clock& c = TheClock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::unscaledTime() { return static_cast<float>(TheClock().unscaledTime); }
double Time::unscaledTimeAsDouble() { return TheClock().unscaledTime; }
float Time::timeScale() { return TheClock().timeScale; }
int Time::frameCount() { return TheClock().frameCount; }

void Time::SetTimeScale(float scale) {
    // NaN and infinity are refused as well as negatives, and the scale already set stays in force.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Write("Time.timeScale: refused " + std::to_string(scale) +
                   " (the scale must be 0 or more)");
        return;
    }
    TheClock().timeScale = scale;
}

}  // namespace engine
