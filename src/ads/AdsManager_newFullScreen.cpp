// The ad manager's full-screen adverts: interstitials with the secondary network as fallback,
// rewarded adverts and what they pay, app-open adverts, and the reaction to focus and pause.
#include <chrono>
#include <stdexcept>

#include "ads/AdsGuard.h"
#include "ads/AdsManager_new.h"
#include "menu/PlayerSelection.h"
#include "menu/RewardPanel.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace {

// A handler that writes `line` while the manager exists.
template <class... Args>
std::function<void(Args...)> LogLine(AdsManager_new* manager, std::string line) {
    return [self = engine::Ref<AdsManager_new>(manager), line](Args...) {
        if (self) engine::Log::Write(line);
    };
}

void Require(bool present, const char* what) {
    if (!present) throw std::logic_error(std::string("AdsManager_new: no ") + what);
}

}  // namespace

// ---- interstitial ----

// An earlier advert object is left as it is.
void AdsManager_new::LoadPrimary_Interstitial() {
    ads_guard::Quietly([&] {
        interstitial = engine::InterstitialAd::Create(interstitialID_android);
        SubscribeInterstitial(*interstitial);
        interstitial->LoadAd(engine::AdRequest{});
    });
}

void AdsManager_new::SubscribeInterstitial(engine::InterstitialAd& ad) {
    ad.onAdLoaded.Subscribe(LogLine(this, "HandleAdLoaded event received"));
    ad.onAdFailedToLoad.Subscribe(
        [self = engine::Ref<AdsManager_new>(this)](const engine::AdError& error) {
            if (self)
                engine::Log::Write("HandleOnAdFailedToLoad_int event received with message: " +
                                   error.message);
        });
    ad.onAdOpening.Subscribe(LogLine(this, "HandleOnAdOpened_int event received"));
    ad.onAdClosed.Subscribe(LogLine(this, "HandleOnAdClosed_int event received"));
}

// The primary advert if loaded (a fresh one starts loading while it shows), else the secondary
// one if ready, else a secondary load for next time.
void AdsManager_new::ShowInterstitial() {
    if (PacedOut()) return;
    ads_guard::Quietly([&] {
        Require(interstitial != nullptr, "interstitial advert");
        if (interstitial->IsLoaded()) {
            NoteInterstitialShown();
            interstitial->Show();
            LoadPrimary_Interstitial();
        } else if (isSecondaryInterReady) {
            NoteInterstitialShown();
            engine::SecondaryAds::Show(_secondaryInter_PlateformID, this);
        } else {
            LoadSecondary_Interstitial();
        }
    });
}

bool AdsManager_new::PacedOut() const {
    if (minInterstitialSeconds <= 0.0 || !lastInterstitialAt) return false;
    const double since = engine::Time::unscaledTimeAsDouble() - *lastInterstitialAt;
    if (since >= minInterstitialSeconds) return false;
    engine::Log::Write("Interstitial held back by pacing");
    return true;
}

void AdsManager_new::NoteInterstitialShown() {
    lastInterstitialAt = engine::Time::unscaledTimeAsDouble();
}

void AdsManager_new::DestroyInterstitial() {
    ads_guard::Quietly([&] {
        if (interstitial) interstitial->Destroy();
    });
}

// ---- rewarded ----

void AdsManager_new::LoadPrimary_RewardBasedVideo() {
    ads_guard::Quietly([&] {
        rewardedAd = engine::RewardedAd::Create(rewardedID_android);
        SubscribeRewarded(*rewardedAd);
        rewardedAd->LoadAd(engine::AdRequest{});
    });
}

void AdsManager_new::SubscribeRewarded(engine::RewardedAd& ad) {
    ad.onAdLoaded.Subscribe(LogLine(this, "HandleRewardBasedVideoLoaded event received"));
    ad.onAdOpening.Subscribe(LogLine(this, "HandleRewardBasedVideoOpened event received"));
    ad.onAdFailedToShow.Subscribe([](const engine::AdError&) {});
    ad.onUserEarnedReward.Subscribe(
        [self = engine::Ref<AdsManager_new>(this)](const engine::AdReward&) {
            if (self) self->OnRewardEarned();
        });
    ad.onAdClosed.Subscribe(ads_guard::Bind(this, &AdsManager_new::OnRewardedClosed));
}

void AdsManager_new::OnRewardEarned() {
    engine::Log::Write("Rewarded Ad Watched");
    RewardUser();
}

void AdsManager_new::OnRewardedClosed() {
    engine::Log::Write("HandleRewardBasedVideoClosed event received");
    LoadPrimary_RewardBasedVideo();
}

// Without a loaded primary advert a fresh one starts loading, and the secondary network's
// rewarded advert plays instead when it is ready, so the player is not left with nothing.
void AdsManager_new::ShowRewardedVideo(RewardType type) {
    rewardType = type;
    bool shown = false;
    ads_guard::Quietly([&] {
        Require(rewardedAd != nullptr, "rewarded advert");
        if (rewardedAd->IsLoaded()) {
            rewardedAd->Show();
            shown = true;
        } else {
            LoadPrimary_RewardBasedVideo();
        }
    });
    if (shown || !isSecondaryRewardedReady) return;
    ads_guard::Quietly([&] { engine::SecondaryAds::Show(_secondaryRewarded_PlateformID, this); });
}

void AdsManager_new::RewardUser() {
    switch (rewardType) {
        case RewardType::playerPurchase:
            if (PlayerSelection::ins) PlayerSelection::ins->OnVideo_Watched();
            break;
        case RewardType::freeCoins:
            if (RewardPanel::ins) RewardPanel::ins->ShowConfirmReward(freeCoinsReward, nullptr);
            break;
    }
}

// ---- app open ----

bool AdsManager_new::IsAdAvailable() const {
    if (!appOpenAd || !loadTime) return false;
    const auto age = engine::AdsClock::Now() - *loadTime;
    return std::chrono::duration<double, std::ratio<3600>>(age).count() < appOpenValidHours;
}

void AdsManager_new::LoadAppOpenAd() {
    if (IsAdAvailable()) return;
    ads_guard::Quietly([&] {
        engine::AppOpenAd::Load(
            appOpen_android, engine::ScreenOrientation::LandscapeLeft, engine::AdRequest{},
            [self = engine::Ref<AdsManager_new>(this)](std::shared_ptr<engine::AppOpenAd> ad,
                                                       const engine::AdError* error) {
                if (self) self->OnAppOpenLoaded(std::move(ad), error);
            });
    });
}

// A failed load is not retried.
void AdsManager_new::OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad,
                                     const engine::AdError* error) {
    if (error || !ad) {
        engine::Log::Write(
            "Failed to load the ad. (reason: " + (error ? error->message : std::string()) + ")");
        return;
    }
    appOpenAd = std::move(ad);
    loadTime = engine::AdsClock::Now();
}

void AdsManager_new::ShowAppOpenAd() {
    if (!IsAdAvailable() || isShowing_AppOpenAd) return;
    ads_guard::Quietly([&] {
        SubscribeAppOpen(*appOpenAd);
        appOpenAd->Show();
    });
}

// Once per advert: showing the same advert again must not double every handler.
void AdsManager_new::SubscribeAppOpen(engine::AppOpenAd& ad) {
    if (subscribedAppOpen.lock().get() == &ad) return;
    subscribedAppOpen = appOpenAd;
    ad.onAdDismissed.Subscribe(ads_guard::Bind(this, &AdsManager_new::OnAppOpenDismissed));
    ad.onAdFailedToPresent.Subscribe(
        ads_guard::Bind(this, &AdsManager_new::OnAppOpenFailedToPresent));
    ad.onAdPresented.Subscribe(ads_guard::Bind(this, &AdsManager_new::OnAppOpenPresented));
    ad.onImpressionRecorded.Subscribe(LogLine(this, "Recorded ad impression"));
    ad.onPaid.Subscribe(ads_guard::Bind(this, &AdsManager_new::OnAppOpenPaid));
}

void AdsManager_new::OnAppOpenDismissed() {
    engine::Log::Write("Closed app open ad");
    appOpenAd.reset();
    isShowing_AppOpenAd = false;
    LoadAppOpenAd();
}

void AdsManager_new::OnAppOpenFailedToPresent(const engine::AdError& error) {
    engine::Log::Write("Failed to present the ad (reason: " + error.message + ")");
    appOpenAd.reset();
    LoadAppOpenAd();
}

void AdsManager_new::OnAppOpenPresented() {
    engine::Log::Write("Displayed app open ad");
    isShowing_AppOpenAd = true;
}

void AdsManager_new::OnAppOpenPaid(const engine::AdValue& value) {
    engine::Log::Write("Received paid event. (currency: " + value.currencyCode +
                       ", value: " + std::to_string(value.value));
}

engine::Coroutine AdsManager_new::ShowAppOpenAd_withDelay(float wait) {
    co_await engine::WaitForSeconds(wait);
    ShowAppOpenAd();
}

void AdsManager_new::OnAppStateChanged(engine::AppState state) {
    engine::Log::Write(std::string("App State is ") + engine::AppStateName(state));
    if (state != engine::AppState::Foreground) return;
    ShowAppOpenAd();
    // An advert kept past its validity would block every later one: the next return to the
    // foreground gets a fresh advert instead.
    if (appOpenAd && !IsAdAvailable()) LoadAppOpenAd();
}

// ---- the secondary network ----

void AdsManager_new::LoadSecondary_Interstitial() {
    ads_guard::Quietly([&] { engine::SecondaryAds::Load(_secondaryInter_PlateformID, this); });
}

void AdsManager_new::LoadSecondary_Rewarded() {
    ads_guard::Quietly([&] { engine::SecondaryAds::Load(_secondaryRewarded_PlateformID, this); });
}

void AdsManager_new::OnSecondaryAdLoaded(const std::string& adUnitId) {
    engine::Log::Write("Loaded Orvane :" + adUnitId);
    if (adUnitId == _secondaryInter_PlateformID) isSecondaryInterReady = true;
    if (adUnitId == _secondaryRewarded_PlateformID) isSecondaryRewardedReady = true;
}

void AdsManager_new::OnSecondaryFailedToLoad(const std::string& adUnitId, const std::string& error,
                                             const std::string& message) {
    engine::Log::Write("Error loading Ad Unit: " + adUnitId + " - " + error + " - " + message);
}

// The ready flags stay: the next interstitial request tries the same advert again.
void AdsManager_new::OnSecondaryShowFailure(const std::string& adUnitId, const std::string& error,
                                            const std::string& message) {
    engine::Log::Write("Error showing Ad Unit " + adUnitId + ": " + error + " - " + message);
}

void AdsManager_new::OnSecondaryShowStart(const std::string& adUnitId) {
    (void)adUnitId;
    isSecondaryInterReady = false;
}

void AdsManager_new::OnSecondaryShowClick(const std::string& adUnitId) { (void)adUnitId; }

// A completed rewarded advert pays and is loaded again; a skipped one pays nothing but is loaded
// again too, since the network used it up. A completed interstitial changes nothing.
void AdsManager_new::OnSecondaryShowComplete(const std::string& adUnitId,
                                             engine::ShowCompletionState showCompletionState) {
    if (adUnitId != _secondaryRewarded_PlateformID) return;
    if (showCompletionState != engine::ShowCompletionState::Completed) {
        isSecondaryRewardedReady = false;
        LoadSecondary_Rewarded();
        return;
    }
    engine::Log::Write("Orvane Ads Rewarded Ad Completed");
    engine::Log::Write("Rewarded Ad Watched");
    RewardUser();
    LoadSecondary_Rewarded();
    if (!isSecondaryInterReady) LoadSecondary_Interstitial();
    isSecondaryRewardedReady = false;
}

// ---- focus and pause ----

void AdsManager_new::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        ResumeAudio();
    else
        PauseAudio();
}

void AdsManager_new::OnApplicationPause(bool paused) {
    if (paused)
        PauseAudio();
    else
        ResumeAudio();
}

void AdsManager_new::GetAllAudio() {
    allAudioSources = engine::AudioSource::All();
    audioGathered = true;
}

// Remembers which sources were sounding, so that only those resume.
void AdsManager_new::PauseAudio() {
    ads_guard::Logged([&] {
        GetAllAudio();
        for (const engine::Ref<engine::AudioSource>& source : allAudioSources) {
            if (!source) continue;
            if (source->isPlaying()) heldSources.push_back(source);
            source->Pause();
        }
    });
}

// Sources that were silent, or that the game had paused itself, stay as they were.
void AdsManager_new::ResumeAudio() {
    ads_guard::Logged([&] {
        if (!audioGathered)
            throw std::logic_error("AdsManager_new: allAudioSources has not been gathered");
        for (const engine::Ref<engine::AudioSource>& source : heldSources) {
            if (source) source->UnPause();
        }
        heldSources.clear();
    });
}
