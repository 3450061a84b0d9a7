// Where the primary network puts a banner view on the screen: its size in density-independent
// pixels (dp) at the screen's density, anchored as asked. The renderer draws banners there and
// the screen checks test the game's controls against the same rectangles.
#pragma once

#include "platform/ads/AdTypes.h"

namespace engine {

struct BannerRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class BannerLayout {
  public:
    // Pixels per dp on a landscape screen `height` pixels tall (a phone held sideways is about
    // 360 dp tall); never below 1.
    static float DpScale(float height);
    // The screen's width in dp, the full width an adaptive banner takes.
    static int WidthDp(float width, float height);
    // The banner's rectangle in pixels, top-left origin.
    static BannerRect Place(AdSize size, AdPosition position, float width, float height);
};

}  // namespace engine
