// The game's frame loop. On the desktop it is a plain loop; in the browser the page calls one
// frame per animation frame and the loop never returns, so what a frame uses must outlive the
// caller (keep it on the heap, owned by the frame function).
#pragma once

#include <functional>

namespace engine {

// Calls `frame` until it returns false.
void RunFrames(std::function<bool()> frame);

// True where the loop may block waiting for events (the desktop); the browser paces frames itself.
bool FramesMayWait();

}  // namespace engine
