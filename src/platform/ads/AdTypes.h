// The small value types both simulated ad networks share with the game: banner sizes and
// anchor positions, failures, paid values, app states, and the settings that decide how a
// simulated network answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Where a banner view is anchored on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

// A banner size in density-independent pixels. The three kinds never compare equal, even where
// an adaptive size happens to have the standard one's dimensions.
struct AdSize {
    enum class Kind { Standard, MediumRectangle, AnchoredAdaptive };
    Kind kind = Kind::Standard;
    int width = 320;
    int height = 50;

    static AdSize Banner() { return {Kind::Standard, 320, 50}; }
    static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
    // The anchored adaptive size for the current screen orientation at `width`.
    static AdSize CurrentOrientationAnchoredAdaptive(int width);
    bool operator==(const AdSize&) const = default;
};

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

// The app moving to the background or back, as the primary network reports it.
enum class AppState { Background, Foreground };
const char* AppStateName(AppState state);

// A failure as a network reports it: the name of its error code and its message.
struct AdError {
    std::string code;
    std::string message;
};

// What a shown advert earned, as the primary network reports it (value in micro units).
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

// What a network call raises when the network cannot be reached at all (the simulation's
// `unavailable` switch): the SDK-style failure that the ad manager guards against.
class AdsUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A multicast event of an advert object: every subscribed handler is called, in subscription
// order. Handlers added while it is raised wait for the next time.
template <class... Args>
class AdEvent {
  public:
    void Subscribe(std::function<void(Args...)> handler) { handlers.push_back(std::move(handler)); }
    void Clear() { handlers.clear(); }
    std::size_t subscribers() const { return handlers.size(); }
    void Raise(Args... args) const {
        const std::vector<std::function<void(Args...)>> now = handlers;
        for (const auto& handler : now) handler(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> handlers;
};

// How a simulated network answers requests for one ad unit.
struct AdUnitSettings {
    // A load fills; otherwise it fails with loadError.
    bool fills = true;
    // Seconds of unscaled engine time before a load answers.
    double loadDelay = 1.0;
    AdError loadError{"NoFill", "No fill."};
    // A show fails with showError instead of opening.
    bool showFails = false;
    AdError showError{"InternalError", "The advert could not be shown."};
    // Seconds a full-screen advert plays; a rewarded one pays once it has played this long.
    double length = 5.0;
    // The player closes a shown advert this many seconds after it opened (before `length`: the
    // show is skipped); negative: as the network's autoClose says.
    double closeAfter = -1.0;
    // App-open adverts: hours the advert has been held when it is handed over. The ad clock,
    // which only ages app-open adverts, moves on by that much once the load has been answered.
    double ageHours = 0.0;
};

// How a simulated network answers: per unit id, with defaults for every unit not listed.
struct AdNetworkSettings {
    AdUnitSettings defaults;
    std::map<std::string, AdUnitSettings> units;
    // Seconds before initialisation completes, and whether it fails (with initError).
    double initDelay = 0.5;
    bool initFails = false;
    AdError initError{"InternalError", "Initialization failed."};
    // Every call raises AdsUnavailable, as when the network is missing altogether.
    bool unavailable = false;
    // A full-screen advert closes by itself this many seconds after its end; negative: it stays
    // until the player closes it.
    double autoClose = -1.0;
    // Hours the ad clock moves on each time the app goes to the background (the primary
    // network's settings only), as if the player stayed away that long.
    double awayHours = 0.0;
    // The network writes each load's answer to the engine log ("[primary network] ..."), for
    // testers steering a scenario.
    bool trace = false;

    // Seconds after opening at which a shown advert of `unitId` closes by itself, or negative.
    double CloseAt(const std::string& unitId) const;
    // The settings of `unitId`: its own entry, or the defaults.
    const AdUnitSettings& For(const std::string& unitId) const;
    // The settings a network starts with.
    static AdNetworkSettings Defaults();
    // Short, always filling, closing by themselves: for headless runs and tests.
    static AdNetworkSettings Test();
};

}  // namespace engine
