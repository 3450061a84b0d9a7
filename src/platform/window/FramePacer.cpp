// Frame pacing: a deadline one period after the last, slept to.
#include "platform/window/FramePacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); },
                 [](Clock::time_point until) { std::this_thread::sleep_until(until); }) {}

FramePacer::FramePacer(std::function<Clock::time_point()> now_,
                       std::function<void(Clock::time_point)> sleepUntil_)
    : now(std::move(now_)), sleepUntil(std::move(sleepUntil_)) {}

void FramePacer::EndFrame(double hz) {
    if (!(hz > 0.0)) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
    const Clock::time_point at = now();
    deadline += period;
    if (deadline < at - period || deadline > at + period) deadline = at;  // late, or the first frame
    if (deadline > at) sleepUntil(deadline);
}

}  // namespace engine
