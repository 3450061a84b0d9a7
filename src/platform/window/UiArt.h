// The UI's art (the icon atlas and its mipmap levels), made ready before the renderer needs it.
#pragma once

#include <thread>
#include <vector>

#include "platform/window/MipChain.h"

namespace engine {

// The icon atlas's levels below its full size, made on first use and kept for the process.
// Safe to call from any thread.
const std::vector<gl::MipLevel>& IconAtlasLevels();

// Paints the icon atlas and its levels on a thread of its own while the window and its context
// are made (tens of milliseconds, which the player would otherwise wait for before the first
// frame); the renderer's set-up then finds them ready, or waits for the rest. In the browser,
// which runs this build without threads, nothing starts here and the set-up paints them itself.
class UiArtInBackground {
public:
    UiArtInBackground();
    // Waits for the painting to end.
    ~UiArtInBackground();
    UiArtInBackground(const UiArtInBackground&) = delete;
    UiArtInBackground& operator=(const UiArtInBackground&) = delete;

private:
    std::thread worker;
};

}  // namespace engine
