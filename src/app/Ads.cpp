// The run's adverts: with `--ads test` both simulated networks answer with their test settings
// (always filling, short delays, closing by themselves), with `--ads FILE` as the scenario file
// says, and the ad manager is made once, on an object that survives every scene load.
#include <cstdio>
#include <optional>

#include "ads/AdsManager_new.h"
#include "app/AdScenario.h"
#include "app/App.h"
#include "content/AssetFile.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

// The scenario read before the run; the test settings when none was given.
AdScenario& Scenario() {
    static AdScenario scenario;
    return scenario;
}

// The banner on screen at a screen point takes a finger's touch there.
std::string BannerAt(float x, float y) {
    const engine::Vector2 screen = engine::UI::screenSize();
    return engine::BannerLayout::BannerAt(x, y, screen.x, screen.y);
}

}  // namespace

int PrepareAds(const Options& options) {
    Scenario() = AdScenario{};
    if (options.ads != AdsMode::Scenario) return 0;
    try {
        Scenario() = LoadAdScenario(options.adsFile);
    } catch (const AssetError& error) {
        std::fprintf(stderr, "taxi: %s\n", error.what());
        return 2;
    }
    return 0;
}

engine::Ref<AdsManager_new> StartAds(const Options& options) {
    engine::UI::SetCover(options.ads == AdsMode::Off ? nullptr : BannerAt);
    if (options.ads == AdsMode::Off) return nullptr;
    engine::PrimaryAds::settings() = Scenario().primary;
    engine::SecondaryAds::settings() = Scenario().secondary;
    engine::Ref<engine::GameObject> object = engine::GameObject::Create("AdsManager");
    object->SetActive(false);
    engine::Ref<AdsManager_new> manager = object->AddComponent<AdsManager_new>();
    manager->testPrimary = true;
    manager->testSecondary = true;
    manager->minInterstitialSeconds = Scenario().minInterstitialSeconds;
    manager->appID = "citytaxi-primary-app";
    manager->bannerID_simple_android = "citytaxi/banner";
    manager->bannerID_adoptive_android = "citytaxi/adaptive-banner";
    manager->bannerID_MedRec_android = "citytaxi/medium-rectangle";
    manager->interstitialID_android = "citytaxi/interstitial";
    manager->rewardedID_android = "citytaxi/rewarded";
    manager->appOpen_android = "citytaxi/app-open";
    // The first scene load replaces the start-up scene before the manager's first frame.
    engine::DontDestroyOnLoad(object);
    object->SetActive(true);
    return manager;
}

}  // namespace app
