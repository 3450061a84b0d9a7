// The ad manager: the one behaviour through which the game shows adverts. Banners and app-open
// adverts come from the primary network; interstitials from the primary one, or from the
// secondary one when the primary has none; rewarded adverts pay through RewardUser. It lives on
// an object that survives scene loads and is reached through `ins`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/RewardType.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsClock.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/core/Behaviour.h"

namespace engine {
class AudioSource;
class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
}  // namespace engine

class AdsManager_new : public engine::Behaviour,
                       public engine::SecondaryInitListener,
                       public engine::SecondaryLoadListener,
                       public engine::SecondaryShowListener {
  public:
    // The primary network's published test unit ids, used when testPrimary is set.
    static const char* const testBannerID;
    static const char* const testInterstitialID;
    static const char* const testRewardedID;
    static const char* const testAppOpenID;
    // Coins offered by a freeCoins reward.
    static constexpr int freeCoinsReward = 200;
    // Seconds of game time before the first app-open advert, and how long one stays valid.
    static constexpr float appOpenDelay = 7.0f;
    static constexpr double appOpenValidHours = 4.0;

    static engine::Ref<AdsManager_new> ins;

    bool testPrimary = false;
    bool testSecondary = false;
    bool isSecondaryInterReady = false;
    bool isSecondaryRewardedReady = false;
    bool isShowing_AppOpenAd = false;

    std::string appID;
    std::string bannerID_simple_android;
    std::string bannerID_adoptive_android;
    std::string bannerID_MedRec_android;
    std::string interstitialID_android;
    std::string rewardedID_android;
    std::string appOpen_android;

    std::shared_ptr<engine::BannerView> bannerView_simple;
    std::shared_ptr<engine::BannerView> bannerView_adoptive;
    std::shared_ptr<engine::BannerView> bannerView_MidRec;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::AppOpenAd> appOpenAd;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    std::string secondaryGameID_Android = "1234567";
    std::string secondary_banner_Android = "Banner_Android";
    std::string secondary_inter_Android = "Interstitial_Android";
    std::string secondary_rewarded_Android = "Rewarded_Android";
    std::string secondaryGameID_ios = "1234567";
    std::string secondary_banner_ios = "Banner_iOS";
    std::string secondary_inter_ios = "Interstitial_iOS";
    std::string secondary_rewarded_ios = "Rewarded_iOS";

    std::string _secondaryBanner_PlateformID;
    std::string _secondaryInter_PlateformID;
    std::string _secondaryRewarded_PlateformID;

    static RewardType rewardType;

    std::optional<engine::AdSize> lastBannerShown;
    engine::AdPosition lastBannerShownPosition = engine::AdPosition::Top;
    // Gathered when the app loses focus or is paused; empty until then.
    engine::RefVector<engine::AudioSource> allAudioSources;
    std::optional<engine::AdsClock::TimePoint> loadTime;
    // Pacing: seconds (unscaled) that must pass after one interstitial before the next is
    // shown; 0 lets every request through. A release can set it without touching the callers.
    double minInterstitialSeconds = 0.0;

    AdsManager_new();
    ~AdsManager_new() override;

    // Chooses the running platform's secondary unit ids.
    void Awake() override;
    // Start-up: claims `ins`, initialises both networks, makes the first loads, starts the
    // delayed app-open advert, listens to app states and survives scene loads.
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // Banners.
    void ShowSimpleOrMedRecBanner(engine::AdSize size, engine::AdPosition position);
    void HideSimpleOrMedRecBanner(engine::AdSize size);
    void ShowAdoptiveBanner(engine::AdPosition position);
    void HideAdoptiveBanner();
    void DestroyBanner();
    void CheckIF_TestAds();

    // Full-screen adverts.
    void ShowInterstitial();
    void ShowRewardedVideo(RewardType type);
    void ShowAppOpenAd();
    void DestroyInterstitial();
    void LoadSecondary_Interstitial();
    void LoadSecondary_Rewarded();

    // The secondary network's listeners.
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;
    void OnSecondaryAdLoaded(const std::string& adUnitId) override;
    void OnSecondaryFailedToLoad(const std::string& adUnitId, const std::string& error,
                                 const std::string& message) override;
    void OnSecondaryShowFailure(const std::string& adUnitId, const std::string& error,
                                const std::string& message) override;
    void OnSecondaryShowStart(const std::string& adUnitId) override;
    void OnSecondaryShowClick(const std::string& adUnitId) override;
    void OnSecondaryShowComplete(const std::string& adUnitId,
                                 engine::ShowCompletionState showCompletionState) override;

    // True when an app-open advert is stored and loaded under four hours ago.
    bool IsAdAvailable() const;

  private:
    void InitializeNetworks();
    void LoadPrimary_SimpleBanner(engine::AdPosition position);
    void LoadPrimary_MedRecBanner(engine::AdPosition position);
    void LoadPrimary_AdoptiveBanner(engine::AdPosition position);
    void LoadPrimary_Interstitial();
    void LoadPrimary_RewardBasedVideo();
    void LoadAppOpenAd();
    void OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad, const engine::AdError* error);
    void SubscribeAppOpen(engine::AppOpenAd& ad);
    engine::Coroutine ShowAppOpenAd_withDelay(float wait);
    void RewardUser();
    void GetAllAudio();
    void OnAppStateChanged(engine::AppState state);
    void PauseAudio();
    void ResumeAudio();

    // Banner handlers.
    void HandleOnAdLoadedSimple();
    void HandleOnAdFailedToLoadSimple(const engine::AdError& error);
    void HandleOnAdOpenedSimple();
    void HandleOnAdClosedSimple();
    void HandleOnAdLoadedMedRec();
    void HandleOnAdFailedToLoadMedRec(const engine::AdError& error);
    void HandleOnAdOpenedMedRec();
    void HandleOnAdClosedMedRec();
    void HandleOnAdLoadedAdoptive();
    void HandleOnAdFailedToLoadAdoptive(const engine::AdError& error);
    void HandleOnAdOpenedAdoptive();
    void HandleOnAdClosedAdoptive();

    struct BannerHandlers;
    void LoadBannerKind(std::shared_ptr<engine::BannerView>& view, const std::string& unitId,
                        engine::AdSize size, engine::AdPosition position,
                        const BannerHandlers& handlers);
    void SubscribeInterstitial(engine::InterstitialAd& ad);
    void SubscribeRewarded(engine::RewardedAd& ad);
    void OnRewardEarned();
    void OnRewardedClosed();
    void OnAppOpenDismissed();
    void OnAppOpenFailedToPresent(const engine::AdError& error);
    void OnAppOpenPresented();
    void OnAppOpenPaid(const engine::AdValue& value);
    const std::string& SecondaryGameId() const;

    // The app-open advert whose events this manager has subscribed to: each advert once.
    std::weak_ptr<engine::AppOpenAd> subscribedAppOpen;
    // Sources this manager paused, resumed when the app comes back.
    engine::RefVector<engine::AudioSource> heldSources;
    bool audioGathered = false;
    // When the last interstitial went on screen (unscaled seconds), for pacing.
    std::optional<double> lastInterstitialAt;
    // True (and logged) while pacing holds interstitials back.
    bool PacedOut() const;
    void NoteInterstitialShown();
};
