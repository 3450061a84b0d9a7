// The secondary ad network, simulated: initialisation with a game id and a test flag, then
// loading and showing units by id, each answered through a listener. Nothing is ever contacted.
//
// Every listener call arrives on the main thread, in the animation step of a frame. A listener
// that is also a scene object or component is called only while it is not destroyed.
#pragma once

#include <string>

#include "platform/ads/AdTypes.h"

namespace engine {

// How a shown advert ended: watched to its end, or closed before it.
enum class ShowCompletionState { Completed, Skipped };
const char* ShowCompletionStateName(ShowCompletionState state);

class SecondaryInitListener {
  public:
    virtual ~SecondaryInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    // `error` is the name of the network's error code.
    virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
};

class SecondaryLoadListener {
  public:
    virtual ~SecondaryLoadListener() = default;
    virtual void OnSecondaryAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnSecondaryFailedToLoad(const std::string& adUnitId, const std::string& error,
                                         const std::string& message) = 0;
};

class SecondaryShowListener {
  public:
    virtual ~SecondaryShowListener() = default;
    virtual void OnSecondaryShowFailure(const std::string& adUnitId, const std::string& error,
                                        const std::string& message) = 0;
    virtual void OnSecondaryShowStart(const std::string& adUnitId) = 0;
    virtual void OnSecondaryShowClick(const std::string& adUnitId) = 0;
    virtual void OnSecondaryShowComplete(const std::string& adUnitId,
                                         ShowCompletionState state) = 0;
};

class SecondaryAds {
  public:
    // How the simulation answers; kept across engines (tests restore what they change).
    static AdNetworkSettings& settings();

    // Starts initialisation; the listener hears after the initialisation delay. An empty game
    // id fails with "InvalidArgument".
    static void Initialize(const std::string& gameId, bool testMode,
                           SecondaryInitListener* listener);
    static bool isInitialized();
    static bool testMode();
    static const std::string& gameId();

    // Loads a unit. Loads asked during initialisation wait for it; without a successful one
    // they fail with "NotInitialized".
    static void Load(const std::string& adUnitId, SecondaryLoadListener* listener);
    // Shows a loaded unit, which is used up by the show. Failures: "NotInitialized", "NotReady"
    // (not loaded), "AlreadyShowing" (another advert on screen), or the unit's show error.
    static void Show(const std::string& adUnitId, SecondaryShowListener* listener);
    static bool IsLoaded(const std::string& adUnitId);
    // The player taps the network's advert on screen.
    static void ClickShown();

    // Requests since the engine started, for diagnostics and tests.
    static int LoadRequests(const std::string& adUnitId);
    static int ShowRequests(const std::string& adUnitId);
};

}  // namespace engine
