// The full-screen advert on show, if any: what the renderer draws as a placeholder over the
// game, and how the player (or a test) closes it. One advert is on screen at a time.
#pragma once

#include <string>

namespace engine {

enum class AdNetwork { Primary, Secondary };
enum class AdFormat { Interstitial, Rewarded, AppOpen };

struct ShownAdvert {
    AdNetwork network = AdNetwork::Primary;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    // Seconds it plays; closing a rewarded advert before then skips its reward.
    double length = 0.0;
};

class AdScreen {
  public:
    // The advert on screen, or null.
    static const ShownAdvert* Current();
    // Seconds (unscaled engine time) the advert on screen has been shown; 0 when none is.
    static double Elapsed();
    // Closes the advert on screen, as the player's close button; false when none is shown.
    static bool Close();
};

}  // namespace engine
