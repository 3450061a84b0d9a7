// The browser frame loop: one frame per animation frame, handed back to the page in between.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/window/FrameLoop.h"

namespace engine {
namespace {

void OneFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) emscripten_cancel_main_loop();
}

}  // namespace

void RunFrames(std::function<bool()> frame) {
    // The page owns the loop from here on; the frame function lives as long as the page.
    auto* kept = new std::function<bool()>(std::move(frame));
    emscripten_set_main_loop_arg(OneFrame, kept, 0, 1);
}

bool FramesMayWait() { return false; }

}  // namespace engine
#endif
