// The primary ad network, simulated: initialisation, banner views (three sizes, seven anchor
// positions), interstitial, rewarded and app-open adverts with their events, and app-state
// notifications fed by the program's focus and pause changes. Nothing is ever contacted.
//
// Loads answer after the unit's delay and every event arrives on the main thread, in the
// animation step of a frame (see AdNetworkSettings for fill, failures and delays). Advert
// objects are shared: a load whose advert nobody holds any more goes unanswered, but an advert
// once shown is held by the network until its listeners have heard every event of the show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace engine {

// An advert request; the game builds them with no options.
struct AdRequest {
    std::vector<std::string> keywords;
};

// What a rewarded advert pays, as configured for its unit on the network's side.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

class BannerView;

class PrimaryAds {
  public:
    // The network's published test unit ids.
    static constexpr const char* TestBannerUnit = "sim-primary/test/banner";
    static constexpr const char* TestInterstitialUnit = "sim-primary/test/interstitial";
    static constexpr const char* TestRewardedUnit = "sim-primary/test/rewarded";
    static constexpr const char* TestAppOpenUnit = "sim-primary/test/app-open";

    // How the simulation answers; kept across engines (tests restore what they change).
    static AdNetworkSettings& settings();
    // Screen width in density-independent pixels, for adaptive banners.
    static int screenWidth();
    static void SetScreenWidth(int width);

    // Initialises the network; `onComplete` follows after the initialisation delay.
    static void Initialize(std::function<void()> onComplete);
    static bool initialized();
    // Calls `handler` with every move of the app to the background and back.
    static void SubscribeAppState(std::function<void(AppState)> handler);

    // Loads asked for `unitId` since the engine started (any format).
    static int LoadRequests(const std::string& unitId);
    // Banner views that exist and are not destroyed, in creation order.
    static std::vector<std::shared_ptr<BannerView>> Banners();
};

class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);

    AdEvent<> onAdLoaded;
    AdEvent<const AdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;

    void LoadAd(const AdRequest& request);
    // A loaded banner is on screen unless hidden; one hidden before its advert arrives stays
    // hidden until shown.
    void Show();
    void Hide();
    void Destroy();
    // The player taps the banner: its overlay opens and, a frame later, closes.
    void Click();

    const std::string& unitId() const { return unit; }
    AdSize size() const { return bannerSize; }
    AdPosition position() const { return anchor; }
    bool isLoaded() const { return loaded; }
    bool isVisible() const { return loaded && !hidden && !destroyed; }
    bool isDestroyed() const { return destroyed; }

  private:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    std::string unit;
    AdSize bannerSize;
    AdPosition anchor;
    bool loaded = false;
    bool hidden = false;
    bool destroyed = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
  public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);

    AdEvent<> onAdLoaded;
    AdEvent<const AdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<const AdError&> onAdFailedToShow;
    AdEvent<> onAdClosed;

    void LoadAd(const AdRequest& request);
    // Loaded and not yet shown: an advert object is shown once.
    bool IsLoaded() const;
    // Opens the advert on screen if it is loaded; otherwise nothing.
    void Show();
    void Destroy();
    const std::string& unitId() const { return unit; }

  private:
    explicit InterstitialAd(std::string unitId) : unit(std::move(unitId)) {}
    std::string unit;
    bool loaded = false;
    bool destroyed = false;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
  public:
    static std::shared_ptr<RewardedAd> Create(std::string unitId);

    AdEvent<> onAdLoaded;
    AdEvent<const AdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<const AdError&> onAdFailedToShow;
    // Once the advert has played its length; closing it earlier skips the reward.
    AdEvent<const AdReward&> onUserEarnedReward;
    AdEvent<> onAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Opens the advert if it is loaded; a failure to show is reported through onAdFailedToShow.
    void Show();
    const std::string& unitId() const { return unit; }

  private:
    explicit RewardedAd(std::string unitId) : unit(std::move(unitId)) {}
    std::string unit;
    bool loaded = false;
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    // Receives the loaded advert, or null and the failure.
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
    static void Load(std::string unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback);

    AdEvent<> onAdDismissed;
    AdEvent<const AdError&> onAdFailedToPresent;
    AdEvent<> onAdPresented;
    AdEvent<> onImpressionRecorded;
    AdEvent<const AdValue&> onPaid;

    // Presents the advert; one that has been presented already, or that meets another advert on
    // screen, fails to present.
    void Show();
    const std::string& unitId() const { return unit; }
    ScreenOrientation orientation() const { return shownOrientation; }

  private:
    AppOpenAd(std::string unitId, ScreenOrientation orientation)
        : unit(std::move(unitId)), shownOrientation(orientation) {}
    std::string unit;
    ScreenOrientation shownOrientation;
    bool used = false;
};

}  // namespace engine
