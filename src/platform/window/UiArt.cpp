// The icon atlas's mipmap levels, and painting the atlas away from the main thread.
#include "platform/window/UiArt.h"

#include "platform/ui/IconAtlas.h"

namespace engine {

const std::vector<gl::MipLevel>& IconAtlasLevels() {
    static const std::vector<gl::MipLevel> levels = [] {
        const IconAtlas& icons = IconAtlas::Get();
        return gl::MipChain(icons.rgba(), icons.width(), icons.height());
    }();
    return levels;
}

UiArtInBackground::UiArtInBackground() {
#ifndef __EMSCRIPTEN__
    worker = std::thread([] { IconAtlasLevels(); });
#endif
}

UiArtInBackground::~UiArtInBackground() {
    if (worker.joinable()) worker.join();
}

}  // namespace engine
