// Frame pacing for the window: where the display's vsync holds the swap, frames already follow
// the display; where it does not (some drivers, virtual displays), the pacer sleeps away what is
// left of each frame's period, so an idle screen does not spin a core.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The clock and the sleep are the system's unless a test hands in its own.
    FramePacer();
    FramePacer(std::function<Clock::time_point()> now,
               std::function<void(Clock::time_point)> sleepUntil);

    // Ends a frame at `hz` frames per second: returns once its period has passed since the last
    // frame's end. A frame that ran late starts the count afresh instead of hurrying the next.
    void EndFrame(double hz);

private:
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
    Clock::time_point deadline{};
};

}  // namespace engine
