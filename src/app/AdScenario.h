// Ad scenario files for `--ads FILE`: how each simulated network answers, per format (fill or a
// load error, delays, show failures, lengths, a player who closes early, app-open ages), the ad
// clock and interstitial pacing. README describes the format.
#pragma once

#include <string>

#include "platform/ads/AdTypes.h"

namespace app {

struct AdScenario {
    // Both start from the test settings (quick, always filling, closing by themselves).
    engine::AdNetworkSettings primary = engine::AdNetworkSettings::Test();
    engine::AdNetworkSettings secondary = engine::AdNetworkSettings::Test();
    double minInterstitialSeconds = 0.0;
};

// Parses `text` as the scenario file `path`; throws AssetError naming the file and the field.
AdScenario ParseAdScenario(const std::string& text, const std::string& path);
// Reads and parses the file; throws AssetError when it cannot be read or is wrong.
AdScenario LoadAdScenario(const std::string& path);

}  // namespace app
