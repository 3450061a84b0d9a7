// Names, sizes and settings shared by the simulated networks.
#include "platform/ads/AdTypes.h"

#include <algorithm>

namespace engine {

// Turns advert enums into text, derives an adaptive banner size from a width, and resolves
// per-unit settings. CloseAt builds on For, so a unit without its own entry takes its timing from
// the shared defaults.
const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    return "?";
}

const char* AppStateName(AppState state) {
    return state == AppState::Background ? "Background" : "Foreground";
}

// Landscape phones get a flatter banner than portrait ones; the height stays within what a
// banner slot can take.
AdSize AdSize::CurrentOrientationAnchoredAdaptive(int width) {
    const int w = std::max(1, width);
    // A tenth of the width, held to 32 to 90: 500 gives 50, 200 gives 32 and 1200 gives 90. A
    // width of 0 or less is first raised to 1.
    const int height = std::clamp(w / 10, 32, 90);
    return {Kind::AnchoredAdaptive, w, height};
}

const AdUnitSettings& AdNetworkSettings::For(const std::string& unitId) const {
    auto found = units.find(unitId);
    return found == units.end() ? defaults : found->second;
}

double AdNetworkSettings::CloseAt(const std::string& unitId) const {
    const AdUnitSettings& unit = For(unitId);
    // The unit's own time wins, and 0 counts as set. Otherwise a length of 1.0 with autoClose 0.5
    // gives 1.5, and -1.0 means neither is set.
    if (unit.closeAfter >= 0.0) return unit.closeAfter;
    return autoClose >= 0.0 ? unit.length + autoClose : -1.0;
}

AdNetworkSettings AdNetworkSettings::Defaults() { return AdNetworkSettings(); }

AdNetworkSettings AdNetworkSettings::Test() {
    AdNetworkSettings settings;
    settings.defaults.loadDelay = 0.1;
    settings.defaults.length = 1.0;
    settings.initDelay = 0.05;
    settings.autoClose = 0.5;
    return settings;
}

}  // namespace engine
