// Where the primary network puts a banner view on the screen: its size in density-independent
// pixels (dp) at the screen's density, anchored as asked. The renderer draws banners there and
// the screen checks test the game's controls against the same rectangles.
#pragma once

#include <string>

#include "platform/ads/AdTypes.h"

namespace engine {

struct BannerRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class BannerLayout {
  public:
    // Pixels per dp on a landscape screen of `width` x `height` pixels: a phone held sideways
    // is about 360 dp tall and no screen is less than 640 x 360 dp (a 4:3 tablet is larger in
    // dp than a phone, not a phone of 480 dp), so the scale is the larger one those allow;
    // never below 1.
    static float DpScale(float width, float height);
    // The screen's width in dp, the full width an adaptive banner takes.
    static int WidthDp(float width, float height);
    // The banner's rectangle in pixels, top-left origin.
    static BannerRect Place(AdSize size, AdPosition position, float width, float height);
    // The visible banner at a point of a screen of `width` x `height` pixels, which takes a
    // finger's touch there, named as its test advert reads ("Test Ad 320x50"); "" where none is.
    static std::string BannerAt(float x, float y, float width, float height);
};

}  // namespace engine
