// The ad manager's start-up, configuration and banners, and how it takes network failures.
#include <gtest/gtest.h>

#include "ads/AdsManagerFixture.h"
#include "ads/AdsManager_new.h"

namespace {

using engine::AdPosition;
using engine::AdSize;

// Checks the manager from its first frame: claiming ins, making the first loads, placing and
// hiding banners, and carrying on when a network fails. MakeManager returns a manager whose
// start-up has not run yet; StartedManager also steps one second, enough for the 0.1 s
// initialisation and the 0.5 s loads. Most failures are therefore set up before the manager is
// made. Load counts tell a new request from an existing view that is merely shown again.
class AdsManagerTest : public AdsManagerFixture {};

TEST_F(AdsManagerTest, StartUpClaimsInsMakesEveryFirstLoadAndSurvivesSceneLoads) {
    engine::Ref<AdsManager_new> m = MakeManager();
    EXPECT_FALSE(AdsManager_new::ins) << "the manager claims ins on its first frame";
    Step();
    EXPECT_EQ(AdsManager_new::ins, m);
    // Living in the persistent scene is what lets the manager outlast the LoadScene call below.
    EXPECT_EQ(m->gameObject()->scene(), &engine->PersistentScene());
    // One frame is enough for the requests to be counted; their answers, and so the loaded lines
    // and ready flags, need the further second.
    for (const char* unit :
         {"unit/banner", "unit/medrec", "unit/appopen", "unit/inter", "unit/rewarded"}) {
        EXPECT_EQ(PrimaryLoads(unit), 1) << unit;
    }
    EXPECT_EQ(PrimaryLoads("unit/adaptive"), 0) << "the adaptive banner waits for its first show";
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 1);
    EXPECT_EQ(SecondaryLoads("Rewarded_Android"), 1);
    EXPECT_EQ(engine::SecondaryAds::gameId(), "1234567");
    StepSeconds(1.0f);
    for (const char* line :
         {"HandleAdLoadedMedRec event received", "HandleAdLoadedSimple event received",
          "HandleAdLoaded event received", "HandleRewardBasedVideoLoaded event received",
          "Orvane Ads initialization complete.", "Loaded Orvane :Interstitial_Android",
          "Loaded Orvane :Rewarded_Android"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    EXPECT_TRUE(m->isSecondaryInterReady);
    EXPECT_TRUE(m->isSecondaryRewardedReady);
    EXPECT_TRUE(m->IsAdAvailable());
    engine::SceneManager::LoadScene("Menu");
    Step(2);
    EXPECT_TRUE(m) << "scene loads leave the manager alone";
}

TEST_F(AdsManagerTest, BannerPositionsAreFixedByStartUp) {
    engine::Ref<AdsManager_new> m = StartedManager();
    ASSERT_TRUE(m->bannerView_simple && m->bannerView_MidRec);
    EXPECT_TRUE(m->bannerView_simple->isVisible()) << "a new view shows once its advert has loaded";
    // Hidden first, so that the later visibility check proves the show call and not the automatic
    // showing after the load.
    m->HideSimpleOrMedRecBanner(AdSize::Banner());
    m->ShowSimpleOrMedRecBanner(AdSize::Banner(), AdPosition::Top);
    m->ShowSimpleOrMedRecBanner(AdSize::MediumRectangle(), AdPosition::Center);
    // Top and Center were asked for, yet the views stay where start-up put them. The request is
    // only recorded, and the last call wins: MediumRectangle at Center.
    EXPECT_EQ(m->bannerView_simple->position(), AdPosition::TopRight);
    EXPECT_EQ(m->bannerView_MidRec->position(), AdPosition::BottomLeft);
    EXPECT_TRUE(m->bannerView_simple->isVisible());
    EXPECT_EQ(m->lastBannerShown, AdSize::MediumRectangle());
    EXPECT_EQ(m->lastBannerShownPosition, AdPosition::Center);
    EXPECT_EQ(PrimaryLoads("unit/banner"), 1) << "an existing view is only shown again";
    m->HideSimpleOrMedRecBanner(AdSize::MediumRectangle());
    EXPECT_FALSE(m->bannerView_MidRec->isVisible());
    EXPECT_TRUE(m->bannerView_simple->isVisible());
}

TEST_F(AdsManagerTest, TheAdaptiveSizeIsRecordedButShowsNothingThroughTheSimpleCall) {
    engine::Ref<AdsManager_new> m = StartedManager();
    // Built from the same screen width the network reports, so it compares equal to the size of
    // the adaptive view made later.
    const AdSize adaptive =
        AdSize::CurrentOrientationAnchoredAdaptive(engine::PrimaryAds::screenWidth());
    m->ShowSimpleOrMedRecBanner(adaptive, AdPosition::Bottom);
    EXPECT_EQ(m->lastBannerShown, adaptive);
    EXPECT_EQ(m->lastBannerShownPosition, AdPosition::Bottom);
    EXPECT_EQ(m->bannerView_adoptive, nullptr);
    // The two are start-up's simple and medium rectangle views; the call above added no third.
    EXPECT_EQ(engine::PrimaryAds::Banners().size(), 2u);
    m->ShowAdoptiveBanner(AdPosition::Bottom);
    // Just past the 0.5 s load, so the new adaptive view has its advert and its loaded line is
    // written.
    StepSeconds(0.6f);
    ASSERT_NE(m->bannerView_adoptive, nullptr);
    EXPECT_EQ(m->bannerView_adoptive->position(), AdPosition::Bottom);
    EXPECT_EQ(m->bannerView_adoptive->size(), adaptive);
    EXPECT_TRUE(log.Contains("HandleOnAdLoadedAdoptive event received"));
    m->HideAdoptiveBanner();
    EXPECT_FALSE(m->bannerView_adoptive->isVisible());
}

TEST_F(AdsManagerTest, HidingBeforeAnyViewExistsDoesNothingAndSaysNothing) {
    // No frame is stepped in this test, so start-up has not run and the view pointers are still
    // null.
    engine::Ref<AdsManager_new> m = MakeManager();
    log.Clear();
    m->HideSimpleOrMedRecBanner(AdSize::Banner());
    m->HideSimpleOrMedRecBanner(AdSize::MediumRectangle());
    m->HideAdoptiveBanner();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m->bannerView_simple, nullptr);
}

TEST_F(AdsManagerTest, TestPrimaryUsesThePublishedTestIdsAndKeepsTheAppId) {
    // The callback runs before start-up, which picks the unit ids; setting the flag after the
    // first loads would be too late.
    engine::Ref<AdsManager_new> m = StartedManager([](AdsManager_new& a) { a.testPrimary = true; });
    // The adaptive view is made on its first show, so it must be asked for before its unit id can
    // be read.
    m->ShowAdoptiveBanner(AdPosition::Top);
    EXPECT_EQ(m->bannerView_simple->unitId(), engine::PrimaryAds::TestBannerUnit);
    EXPECT_EQ(m->bannerView_MidRec->unitId(), engine::PrimaryAds::TestBannerUnit);
    EXPECT_EQ(m->bannerView_adoptive->unitId(), engine::PrimaryAds::TestBannerUnit);
    EXPECT_EQ(m->interstitialID_android, engine::PrimaryAds::TestInterstitialUnit);
    EXPECT_EQ(m->rewardedID_android, engine::PrimaryAds::TestRewardedUnit);
    EXPECT_EQ(m->appOpen_android, engine::PrimaryAds::TestAppOpenUnit);
    EXPECT_EQ(m->appID, "app");
    // No load under the configured id shows that the test ids were in place before the first
    // request.
    EXPECT_EQ(PrimaryLoads("unit/inter"), 0);
}

TEST_F(AdsManagerTest, ASecondManagerKeepsTheFirstInInsButRunsItsOwnStartUp) {
    engine::Ref<AdsManager_new> first = StartedManager();
    engine::Ref<AdsManager_new> second = StartedManager();
    EXPECT_EQ(AdsManager_new::ins, first);
    EXPECT_NE(second->bannerView_simple, nullptr);
    EXPECT_EQ(second->gameObject()->scene(), &engine->PersistentScene());
    // One interstitial load from each manager: the second does not stop its start-up on finding
    // ins taken.
    EXPECT_EQ(PrimaryLoads("unit/inter"), 2);
}

TEST_F(AdsManagerTest, DestroyingTheManagerDestroysItsBannersAndItHearsNothingAfter) {
    engine::Ref<AdsManager_new> m = MakeManager();
    // One frame makes the requests but is too short for the 0.1 s initialisation or the 0.5 s
    // loads, so the manager is destroyed with answers still outstanding.
    Step();
    engine::Destroy(m->gameObject());
    Step();
    EXPECT_TRUE(m->bannerView_simple->isDestroyed());
    EXPECT_TRUE(m->bannerView_MidRec->isDestroyed());
    // Long enough for those answers to fall due, so the absent lines mean that the manager no
    // longer listens.
    StepSeconds(1.0f);
    EXPECT_FALSE(log.Contains("HandleAdLoaded event received"));
    EXPECT_FALSE(log.Contains("Orvane Ads initialization complete."));
}

TEST_F(AdsManagerTest, BannerFailuresAreLoggedAsEachKindSaysAndNotRetried) {
    NoFill(Primary(), "unit/banner");
    NoFill(Primary(), "unit/medrec");
    NoFill(Primary(), "unit/adaptive");
    engine::Ref<AdsManager_new> m = StartedManager();
    // Start-up does not load the adaptive banner, so its failure has to be brought about by a
    // show.
    m->ShowAdoptiveBanner(AdPosition::Top);
    StepSeconds(1.0f);
    EXPECT_TRUE(
        log.Contains("HandleFailedToReceiveAdSimple event received with message: No fill."));
    EXPECT_TRUE(
        log.Contains("HandleOnAdFailedToLoadAdoptive event received with message: No fill."));
    EXPECT_FALSE(log.Contains("MedRec")) << "the medium rectangle's failure passes without a line";
    // The existing view is shown again without a new load, and as it has no advert it stays
    // invisible.
    m->ShowSimpleOrMedRecBanner(AdSize::Banner(), AdPosition::Top);
    StepSeconds(1.0f);
    EXPECT_EQ(PrimaryLoads("unit/banner"), 1);
    EXPECT_FALSE(m->bannerView_simple->isVisible());
}

TEST_F(AdsManagerTest, WithNeitherNetworkReachableStartUpAndEveryCallGoOnQuietly) {
    Primary().unavailable = true;
    Secondary().unavailable = true;
    engine::Ref<AdsManager_new> m = StartedManager();
    // Drops what start-up wrote, so the empty log at the end speaks for the calls and the wait
    // that follow.
    log.Clear();
    m->ShowSimpleOrMedRecBanner(AdSize::Banner(), AdPosition::Top);
    m->HideSimpleOrMedRecBanner(AdSize::MediumRectangle());
    m->ShowAdoptiveBanner(AdPosition::Top);
    m->ShowInterstitial();
    m->ShowRewardedVideo(RewardType::freeCoins);
    m->ShowAppOpenAd();
    m->DestroyInterstitial();
    m->LoadSecondary_Interstitial();
    // Takes the time since start-up to 9 s, so the delayed app-open show at 7 s must also pass
    // without a line.
    StepSeconds(8.0f);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m->bannerView_simple, nullptr);
    EXPECT_EQ(m->interstitial, nullptr);
    EXPECT_EQ(AdsManager_new::ins, m);
}

TEST_F(AdsManagerTest, AFailedInitialisationStillLetsEveryLoadBeMade) {
    Secondary().unavailable = true;  // raises inside start-up step 4
    engine::Ref<AdsManager_new> m = StartedManager();
    // The failure in the secondary's initialisation must not end start-up: the primary's medium
    // rectangle, interstitial, rewarded and app-open adverts are all still there.
    EXPECT_NE(m->bannerView_MidRec, nullptr);
    EXPECT_NE(m->interstitial, nullptr);
    EXPECT_NE(m->rewardedAd, nullptr);
    EXPECT_TRUE(m->IsAdAvailable());
}

TEST_F(AdsManagerTest, DestroyBannerWritesTheFailureItCaught) {
    engine::Ref<AdsManager_new> m = StartedManager();
    // Switched off only after start-up, so that the failure is met by DestroyBanner itself.
    Primary().unavailable = true;
    m->DestroyBanner();
    EXPECT_TRUE(log.Contains("the ad network is not available"));
}

TEST_F(AdsManagerTest, SecondaryInitialisationAndLoadFailuresAreLoggedOnly) {
    Secondary().initFails = true;
    Secondary().initError = {"InvalidArgument", "Unknown game id."};
    engine::Ref<AdsManager_new> m = StartedManager();
    EXPECT_TRUE(
        log.Contains("Orvane Ads Initialization Failed: InvalidArgument - Unknown game id."));
    // The loads are still asked for after the failed initialisation and are answered with
    // NotInitialized. The ready flag stays false and the count stays at 1.
    EXPECT_TRUE(
        log.Contains("Error loading Ad Unit: Interstitial_Android - NotInitialized - The ad "
                     "network is not initialized."));
    EXPECT_FALSE(m->isSecondaryInterReady);
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 1) << "no retry";
}

TEST_F(AdsManagerTest, TheIPhoneTakesTheIosUnitsAndGameId) {
    // Set before the manager is made, because start-up chooses the unit and game ids by platform.
    engine::Application::SetPlatform("IPhonePlayer");
    engine::Ref<AdsManager_new> m =
        StartedManager([](AdsManager_new& a) { a.secondaryGameID_ios = "7654321"; });
    // The platform is shared static state, so it is put back once start-up has read it; the chosen
    // ids stay in the manager's fields.
    engine::Application::SetPlatform("Headless");
    EXPECT_EQ(m->_secondaryInter_PlateformID, "Interstitial_iOS");
    EXPECT_EQ(m->_secondaryRewarded_PlateformID, "Rewarded_iOS");
    EXPECT_EQ(m->_secondaryBanner_PlateformID, "Banner_iOS");
    EXPECT_EQ(engine::SecondaryAds::gameId(), "7654321");
    EXPECT_TRUE(m->isSecondaryInterReady);
}

}  // namespace
