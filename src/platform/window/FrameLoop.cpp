// The desktop frame loop: frames back to back, each paced by the buffer swap.
#ifndef __EMSCRIPTEN__
#include "platform/window/FrameLoop.h"

namespace engine {

void RunFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool FramesMayWait() { return true; }

}  // namespace engine
#endif
