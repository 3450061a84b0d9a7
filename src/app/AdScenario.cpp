// Reading ad scenario files into the simulated networks' settings.
#include "app/AdScenario.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "content/AssetFile.h"
#include "platform/ads/PrimaryAds.h"

namespace app {
namespace {

using engine::AdError;
using engine::AdNetworkSettings;
using engine::AdUnitSettings;

// The unit ids a format of a network is asked for: the test ids the manager uses and the ids
// of the game's own configuration.
struct FormatUnits {
    // Also the key under which a scenario file describes this format; Network looks it up by this
    // text.
    const char* format;
    std::vector<std::string> units;
};

// The citytaxi ids must match those StartAds gives the manager: settings are stored per id, so an
// id missing here gets no entry from the scenario.
const std::vector<FormatUnits>& PrimaryFormats() {
    using P = engine::PrimaryAds;
    static const std::vector<FormatUnits> formats = {
        {"banner",
         {P::TestBannerUnit, "citytaxi/banner", "citytaxi/adaptive-banner",
          "citytaxi/medium-rectangle"}},
        {"interstitial", {P::TestInterstitialUnit, "citytaxi/interstitial"}},
        {"rewarded", {P::TestRewardedUnit, "citytaxi/rewarded"}},
        {"appOpen", {P::TestAppOpenUnit, "citytaxi/app-open"}},
    };
    return formats;
}

// With no banner or appOpen row here, those keys are not among the ones Network allows under
// "secondary".
const std::vector<FormatUnits>& SecondaryFormats() {
    static const std::vector<FormatUnits> formats = {
        {"interstitial", {"Interstitial_Android", "Interstitial_iOS"}},
        {"rewarded", {"Rewarded_Android", "Rewarded_iOS"}},
    };
    return formats;
}

double NonNegative(const AssetNode& node, const std::string& key, double fallback) {
    // A number in the file passes through float, so 0.1 is read as about 0.100000001. The fallback
    // is returned as the original double instead, so an absent key leaves the setting exactly as
    // it was.
    const double value = node.Float(key, static_cast<float>(fallback));
    if (!std::isfinite(value) || value < 0) node.Fail(key, "expected a number from 0");
    return node.Has(key) ? value : fallback;
}

// An error object replaces the fallback's code, which has no default here, but keeps the
// fallback's message when it gives none.
AdError Error(const AssetNode& node, const std::string& key, const AdError& fallback) {
    if (!node.Has(key)) return fallback;
    AssetNode error = node.Object(key);
    error.OnlyKeys({"code", "message"});
    return {error.String("code"), error.String("message", fallback.message)};
}

// Takes the starting settings by value and returns the changed copy, so the caller's defaults stay
// as they are for the next format.
AdUnitSettings Unit(const AssetNode& node, AdUnitSettings unit, bool appOpen) {
    std::vector<std::string> known = {"fill", "loadError", "delay", "showFails", "showError",
                                      "length", "closeAfter"};
    if (appOpen) known.push_back("ageHours");
    node.OnlyKeys(known);
    unit.fills = node.Bool("fill", unit.fills);
    unit.loadError = Error(node, "loadError", unit.loadError);
    unit.loadDelay = NonNegative(node, "delay", unit.loadDelay);
    // Giving showError alone is enough to make shows fail; an explicit "showFails": false still
    // wins. The loadError above has no such effect on fill.
    unit.showFails = node.Bool("showFails", unit.showFails || node.Has("showError"));
    unit.showError = Error(node, "showError", unit.showError);
    unit.length = NonNegative(node, "length", unit.length);
    // Assigned only when the key is present, so leaving it out keeps the starting value and stays
    // distinct from closing after 0.
    if (node.Has("closeAfter")) unit.closeAfter = NonNegative(node, "closeAfter", 0.0);
    // Unlike the other keys, a missing ageHours sets 0 and does not keep the starting value.
    if (appOpen) unit.ageHours = NonNegative(node, "ageHours", 0.0);
    return unit;
}

void Network(const AssetNode& node, const std::vector<FormatUnits>& formats,
             AdNetworkSettings& settings) {
    std::vector<std::string> known = {"initDelay", "initFails", "initError", "unavailable"};
    for (const FormatUnits& f : formats) known.push_back(f.format);
    node.OnlyKeys(known);
    settings.initDelay = NonNegative(node, "initDelay", settings.initDelay);
    // As with showError, describing an initError implies the failure unless initFails says
    // otherwise.
    settings.initFails = node.Bool("initFails", settings.initFails || node.Has("initError"));
    settings.initError = Error(node, "initError", settings.initError);
    settings.unavailable = node.Bool("unavailable", settings.unavailable);
    for (const FormatUnits& f : formats) {
        if (!node.Has(f.format)) continue;
        const std::string format = f.format;
        // Each format starts from the network's defaults, so nothing set for one format carries
        // over to another.
        AdUnitSettings unit = Unit(node.Object(format), settings.defaults, format == "appOpen");
        // All ids of the format get the same settings, so the scenario holds whichever of them the
        // manager asks for.
        for (const std::string& id : f.units) settings.units[id] = unit;
    }
}

AdScenario Read(const AssetNode& root) {
    root.OnlyKeys({"primary", "secondary", "clock", "pacing"});
    AdScenario scenario;
    // Set for every scenario that is read, even one without a "primary" object; a default-made
    // AdScenario keeps what Test() gives.
    scenario.primary.trace = true;
    if (root.Has("primary")) Network(root.Object("primary"), PrimaryFormats(), scenario.primary);
    if (root.Has("secondary"))
        Network(root.Object("secondary"), SecondaryFormats(), scenario.secondary);
    if (root.Has("clock")) {
        AssetNode clock = root.Object("clock");
        clock.OnlyKeys({"awayHours"});
        // The clock is a top-level object in the file, but its value is kept in the primary
        // network's settings. This must follow the Network call only in that both write to the
        // same struct; they touch different fields.
        scenario.primary.awayHours = NonNegative(clock, "awayHours", 0.0);
    }
    if (root.Has("pacing")) {
        AssetNode pacing = root.Object("pacing");
        pacing.OnlyKeys({"minSecondsBetweenInterstitials"});
        scenario.minInterstitialSeconds = NonNegative(pacing, "minSecondsBetweenInterstitials", 0.0);
    }
    return scenario;
}

}  // namespace

AdScenario ParseAdScenario(const std::string& text, const std::string& path) {
    // The result of Parse lives until this full expression ends, so it outlasts the whole of Read
    // and the nodes Read walks.
    return Read(AssetDocument::Parse(text, path)->root());
}

AdScenario LoadAdScenario(const std::string& path) {
    return Read(AssetDocument::Load(path)->root());
}

}  // namespace app
