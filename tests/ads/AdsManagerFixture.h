// A garage-capable menu fixture with both simulated ad networks on short delays (adverts stay on
// screen until closed) and a helper that makes the ad manager as its scene object configures it.
#pragma once

#include <functional>
#include <string>

#include "ads/AdsManager_new.h"
#include "menu/GarageFixture.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsClock.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/ads/SecondaryAds.h"

class AdsManagerFixture : public GarageFixture {
  protected:
    AdsManagerFixture() {
        for (engine::AdNetworkSettings* s : {&Primary(), &Secondary()}) {
            *s = engine::AdNetworkSettings::Defaults();
            s->defaults.loadDelay = 0.5;
            s->defaults.length = 2.0;
            s->initDelay = 0.1;
        }
        AdsManager_new::rewardType = RewardType::freeCoins;
        engine::AdsClock::Set(engine::AdsClock::TimePoint{} + std::chrono::hours(500000));
    }
    ~AdsManagerFixture() override {
        Primary() = engine::AdNetworkSettings::Defaults();
        Secondary() = engine::AdNetworkSettings::Defaults();
        engine::AdsClock::UseSystem();
        AdsManager_new::rewardType = RewardType::freeCoins;
    }

    static engine::AdNetworkSettings& Primary() { return engine::PrimaryAds::settings(); }
    static engine::AdNetworkSettings& Secondary() { return engine::SecondaryAds::settings(); }
    // Makes loads of `unitId` on `network` fail with no fill.
    static void NoFill(engine::AdNetworkSettings& network, const std::string& unitId) {
        engine::AdUnitSettings unit = network.defaults;
        unit.fills = false;
        network.units[unitId] = unit;
    }

    // A manager with plain unit ids, as a scene object sets them; `configure` may change more.
    // Its start-up runs on the next frame.
    engine::Ref<AdsManager_new> MakeManager(
        const std::function<void(AdsManager_new&)>& configure = {}) {
        return MakeConfigured<AdsManager_new>("AdsManager", [&](AdsManager_new& m) {
            m.appID = "app";
            m.bannerID_simple_android = "unit/banner";
            m.bannerID_adoptive_android = "unit/adaptive";
            m.bannerID_MedRec_android = "unit/medrec";
            m.interstitialID_android = "unit/inter";
            m.rewardedID_android = "unit/rewarded";
            m.appOpen_android = "unit/appopen";
            if (configure) configure(m);
        });
    }
    // A manager after start-up with every first load answered.
    engine::Ref<AdsManager_new> StartedManager(
        const std::function<void(AdsManager_new&)>& configure = {}) {
        engine::Ref<AdsManager_new> m = MakeManager(configure);
        StepSeconds(1.0f);
        return m;
    }

    static const engine::ShownAdvert* OnScreen() { return engine::AdScreen::Current(); }
    static int PrimaryLoads(const std::string& unit) {
        return engine::PrimaryAds::LoadRequests(unit);
    }
    static int SecondaryLoads(const std::string& unit) {
        return engine::SecondaryAds::LoadRequests(unit);
    }
    static int SecondaryShows(const std::string& unit) {
        return engine::SecondaryAds::ShowRequests(unit);
    }
};
