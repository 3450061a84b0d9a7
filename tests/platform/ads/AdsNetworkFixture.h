// A scene fixture for the simulated ad networks: both start from settings with short delays and
// adverts that stay on screen until closed, and are put back (with the clock) afterwards.
#pragma once

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsClock.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/ads/SecondaryAds.h"
#include "support/SceneFixture.h"

class AdsNetworkFixture : public SceneFixture {
  protected:
    AdsNetworkFixture() {
        for (engine::AdNetworkSettings* s :
             {&engine::PrimaryAds::settings(), &engine::SecondaryAds::settings()}) {
            *s = engine::AdNetworkSettings::Defaults();
            s->defaults.loadDelay = 0.5;
            s->defaults.length = 2.0;
            s->initDelay = 0.1;
        }
    }
    ~AdsNetworkFixture() override {
        engine::PrimaryAds::settings() = engine::AdNetworkSettings::Defaults();
        engine::SecondaryAds::settings() = engine::AdNetworkSettings::Defaults();
        engine::AdsClock::UseSystem();
    }
};
