// The ad manager's interstitials, rewarded adverts and their pay-outs, app-open adverts, and the
// reaction to focus and pause.
#include <gtest/gtest.h>

#include "ads/AdsManagerFixture.h"
#include "ads/AdsManager_new.h"
#include "data/GlobalData.h"
#include "menu/RewardPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace {

using engine::AdNetwork;
using std::chrono::hours;
using std::chrono::minutes;

// Drives the manager's full-screen adverts against both simulated networks and checks the screen,
// the log and the load and show counts. Tests that need a failing or slow unit change the settings
// before StartedManager, because start-up makes the first loads; its one second covers the 0.1 s
// initialisation and the 0.5 s load. An advert stays up until it is closed, so the seconds given
// to WatchFor decide whether the 2 s length is reached and a reward is due. Pay-outs are read from
// the panel text, the coin balance or a car's view count.
class AdsFullScreenTest : public AdsManagerFixture {
  protected:
    // Thirty seconds of sound at a low sample rate.
    static engine::AudioClipRef Tone() {
        // 30000 samples at 1000 a second give the thirty seconds. A clip that ran out during a
        // test would read as not playing, just like a paused one.
        return std::make_shared<const engine::AudioClip>("tone", 1000,
                                                         std::vector<float>(30000, 0.5f));
    }
    // The text is made first because the configuring callback hands it to the panel; tests then
    // read the announced amount from panelText.
    engine::Ref<RewardPanel> MakeRewardPanel() {
        panelText = MakeWidget<engine::Text>("Amount");
        return MakeConfigured<RewardPanel>("Reward",
                                           [&](RewardPanel& p) { p.rewardTxt = panelText; });
    }
    // Closes the advert on screen after `seconds` and lets the close be heard.
    void WatchFor(float seconds) {
        // The wait comes before the close, so it is the viewing time: 2.1 passes the 2 s length,
        // 1.0 does not.
        StepSeconds(seconds);
        engine::AdScreen::Close();
        Step();
    }
    engine::Ref<engine::Text> panelText;
};

// ---- interstitial ----

TEST_F(AdsFullScreenTest,
       APrimaryInterstitialShowsAndAFreshOneLoadsAtOnceWithoutAskingTheSecondary) {
    engine::Ref<AdsManager_new> m = StartedManager();
    // Kept to tell the shown advert from its replacement. The load count goes from 1 at start-up
    // to 2 during the show, before anything is closed.
    const auto first = m->interstitial;
    m->ShowInterstitial();
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->network, AdNetwork::Primary);
    EXPECT_NE(m->interstitial, first);
    EXPECT_EQ(PrimaryLoads("unit/inter"), 2);
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 0);
    // This one load is start-up's own; the show added none.
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 1);
    WatchFor(1.0f);
    EXPECT_TRUE(log.Contains("HandleOnAdOpened_int event received"));
    EXPECT_TRUE(log.Contains("HandleOnAdClosed_int event received"));
}

TEST_F(AdsFullScreenTest, OnlyTheSecondaryReadyShowsItAndTheNextCallLoadsAnother) {
    // Without a primary fill, the secondary's start-up load is the only advert ready.
    NoFill(Primary(), "unit/inter");
    engine::Ref<AdsManager_new> m = StartedManager();
    EXPECT_TRUE(log.Contains("HandleOnAdFailedToLoad_int event received with message: No fill."));
    m->ShowInterstitial();
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 1);
    Step();
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->network, AdNetwork::Secondary);
    EXPECT_FALSE(m->isSecondaryInterReady) << "cleared when the show starts";
    // The flag is now false, so this call loads instead of showing: shows stay at 1 and loads go
    // from 1 to 2, although the first advert is still on screen.
    m->ShowInterstitial();
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 1);
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 2);
    EXPECT_EQ(PrimaryLoads("unit/inter"), 1) << "a failed primary load is never made again";
    // Three seconds pass the 2 s length, so this close counts as a completed view and not as a
    // skip.
    WatchFor(3.0f);
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 2)
        << "a completed interstitial loads nothing";
}

TEST_F(AdsFullScreenTest, WithNeitherReadyOnlyASecondaryLoadStarts) {
    NoFill(Primary(), "unit/inter");
    NoFill(Secondary(), "Interstitial_Android");
    engine::Ref<AdsManager_new> m = StartedManager();
    EXPECT_TRUE(log.Contains("Error loading Ad Unit: Interstitial_Android - NoFill - No fill."));
    m->ShowInterstitial();
    EXPECT_EQ(OnScreen(), nullptr);
    // One load from start-up and one from this call make 2, while the primary stays at its single
    // failed load.
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 2);
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 0);
    EXPECT_EQ(PrimaryLoads("unit/inter"), 1);
}

TEST_F(AdsFullScreenTest, ASecondaryShowFailureIsLoggedAndTheSameAdvertIsTriedAgain) {
    NoFill(Primary(), "unit/inter");
    // Copying the defaults keeps the fill and the delays, so the advert loads normally and fails
    // only when it is shown.
    engine::AdUnitSettings broken = Secondary().defaults;
    broken.showFails = true;
    broken.showError = {"VideoPlayerError", "The player stopped."};
    Secondary().units["Interstitial_Android"] = broken;
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowInterstitial();
    Step();
    EXPECT_TRUE(log.Contains(
        "Error showing Ad Unit Interstitial_Android: VideoPlayerError - The player stopped."));
    // The failed show leaves the flag true, so the next call goes straight to a second show
    // instead of a load.
    EXPECT_TRUE(m->isSecondaryInterReady);
    m->ShowInterstitial();
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 2);
}

TEST_F(AdsFullScreenTest, AnEmptyInterstitialAsksNeitherNetwork) {
    engine::Ref<AdsManager_new> m = StartedManager();
    // Emptied by hand after a good load; a start-up with the primary network unavailable leaves
    // the same null.
    m->interstitial.reset();
    // Forced to true so that a ready secondary advert is on offer: the null interstitial must
    // still end the call without a show or a load.
    m->isSecondaryInterReady = true;
    m->ShowInterstitial();
    EXPECT_EQ(SecondaryShows("Interstitial_Android"), 0);
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 1);
    EXPECT_EQ(OnScreen(), nullptr);
}

// ---- rewarded ----

TEST_F(AdsFullScreenTest, ARewardedRequestWithNothingLoadedShowsAndPaysNothing) {
    NoFill(Primary(), "unit/rewarded");
    NoFill(Secondary(), "Rewarded_Android");
    // With a live panel present, an empty text at the end means that nothing was paid, not that
    // there was nowhere to announce it.
    MakeRewardPanel();
    engine::Ref<AdsManager_new> m = StartedManager();
    // Differs from the freeCoins the fixture sets, so the change of the static rewardType can be
    // seen even though no advert plays.
    m->ShowRewardedVideo(RewardType::playerPurchase);
    // This outlasts the 0.5 s load, yet at about 4 s since start-up the delayed app-open advert is
    // not due, so an empty screen speaks for the rewarded request alone.
    StepSeconds(3.0f);
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(AdsManager_new::rewardType, RewardType::playerPurchase)
        << "the latest request decides the pay";
    EXPECT_EQ(PrimaryLoads("unit/rewarded"), 2) << "only a new load starts";
    EXPECT_EQ(panelText->text(), "");
}

TEST_F(AdsFullScreenTest, FreeCoinsOpenTheRewardPanelForTwoHundredAndPayOnConfirm) {
    engine::Ref<RewardPanel> panel = MakeRewardPanel();
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::freeCoins);
    Step();
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoOpened event received"));
    WatchFor(2.1f);
    // Counted rather than merely found, so that a reward handled twice would fail the test.
    EXPECT_EQ(log.Count("Rewarded Ad Watched"), 1);
    EXPECT_EQ(panelText->text(), "200");
    EXPECT_EQ(GlobalData::Coins(), 0) << "the coins wait for the player's confirmation";
    // The panel has only announced the 200 so far; this call moves the balance from 0 to 200.
    panel->ConfirmReward();
    EXPECT_EQ(GlobalData::Coins(), 200);
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoClosed event received"));
    EXPECT_EQ(PrimaryLoads("unit/rewarded"), 2) << "a closed advert is replaced";
}

TEST_F(AdsFullScreenTest, FreeCoinsWithoutALiveRewardPanelDoNothing) {
    // No panel is made here. The reward event still arrives and is logged, but the balance stays
    // at 0.
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::freeCoins);
    WatchFor(2.1f);
    EXPECT_EQ(log.Count("Rewarded Ad Watched"), 1);
    EXPECT_EQ(GlobalData::Coins(), 0);
}

TEST_F(AdsFullScreenTest, ARewardedAdvertClosedEarlyPaysNothing) {
    MakeRewardPanel();
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::freeCoins);
    // Half of the 2 s length, so the advert closes before a reward is earned.
    WatchFor(1.0f);
    EXPECT_FALSE(log.Contains("Rewarded Ad Watched"));
    EXPECT_EQ(panelText->text(), "");
}

TEST_F(AdsFullScreenTest, PlayerPurchaseCountsAViewTowardsTheCarOnShow) {
    MakeGarage({CarSpec{0, 0}, CarSpec{500, 3}});
    // Car 1 is put on show so that the view can be told from one credited to the first car, whose
    // count must stay 0.
    garage->ShowPlayer(1);
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::playerPurchase);
    WatchFor(2.1f);
    EXPECT_EQ(car(1).videos_watched(), 1);
    EXPECT_EQ(car(0).videos_watched(), 0);
}

TEST_F(AdsFullScreenTest, WithoutAPrimaryRewardedAdvertTheSecondaryOnePlaysAndPays) {
    NoFill(Primary(), "unit/rewarded");
    MakeRewardPanel();
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::freeCoins);
    Step();
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->unitId, "Rewarded_Android");
    // The secondary advert obeys the same 2 s length, and its completion leads to the same 200 on
    // the panel as a primary one.
    WatchFor(2.1f);
    EXPECT_TRUE(log.Contains("Orvane Ads Rewarded Ad Completed"));
    EXPECT_EQ(log.Count("Rewarded Ad Watched"), 1);
    EXPECT_EQ(panelText->text(), "200");
    EXPECT_EQ(SecondaryLoads("Rewarded_Android"), 2);
    // A secondary show clears the interstitial flag even when the advert is a rewarded one, and an
    // interstitial load follows: 1 from start-up, then 2.
    EXPECT_EQ(SecondaryLoads("Interstitial_Android"), 2)
        << "the show start cleared the interstitial flag";
    // Gives the replacement its 0.5 s to load, which sets the rewarded flag again.
    StepSeconds(1.0f);
    EXPECT_TRUE(m->isSecondaryRewardedReady);
}

TEST_F(AdsFullScreenTest, ASkippedSecondaryRewardedAdvertPaysNothingButIsLoadedAgain) {
    NoFill(Primary(), "unit/rewarded");
    MakeRewardPanel();
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowRewardedVideo(RewardType::freeCoins);
    // A quarter of the 2 s length: the close is a skip. It pays nothing, but the replacement load
    // is still made.
    WatchFor(0.5f);
    EXPECT_FALSE(log.Contains("Rewarded Ad Watched"));
    EXPECT_EQ(panelText->text(), "");
    EXPECT_EQ(SecondaryLoads("Rewarded_Android"), 2);
    // The replacement must have loaded before the second request, or there would be no second show
    // to count.
    StepSeconds(1.0f);
    m->ShowRewardedVideo(RewardType::freeCoins);
    EXPECT_EQ(SecondaryShows("Rewarded_Android"), 2);
}

// ---- app open ----

TEST_F(AdsFullScreenTest, AnAppOpenAdvertIsValidForUnderFourHours) {
    // The limit is tried from both sides: 3 h 59 min still shows, exactly 4 h does not.
    struct Case {
        std::chrono::system_clock::duration age;
        bool shown;
    };
    for (Case c : {Case{hours(3) + minutes(59), true}, Case{hours(4), false}}) {
        engine::Ref<AdsManager_new> m = StartedManager();
        // Load counts run on across both rounds, so each round compares with the count taken after
        // its own start-up.
        const int loads = PrimaryLoads("unit/appopen");
        // Moves the ads clock alone, without stepping frames, so the advert ages while the
        // manager's start-up delay does not run on.
        engine::AdsClock::Advance(c.age);
        m->ShowAppOpenAd();
        Step();
        EXPECT_EQ(OnScreen() != nullptr, c.shown);
        EXPECT_EQ(m->isShowing_AppOpenAd, c.shown);
        EXPECT_EQ(PrimaryLoads("unit/appopen"), loads)
            << "an expired advert is not replaced by the attempt";
        // Closing and destroying end the round, so the next one starts with an empty screen and no
        // earlier manager that could react to its adverts.
        engine::AdScreen::Close();
        engine::Destroy(m->gameObject());
        Step();
    }
}

TEST_F(AdsFullScreenTest, TheStartUpDelayShowsALoadedAdvertAfterSevenSeconds) {
    engine::Ref<AdsManager_new> m = StartedManager();
    StepSeconds(5.8f);  // 6.8 s since start-up
    EXPECT_EQ(OnScreen(), nullptr);
    // 6.8 s and 0.3 s make 7.1 s, just past the 7 s delay.
    StepSeconds(0.3f);
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->format, engine::AdFormat::AppOpen);
    // Each text is matched as part of the log; the paid event's stops after 1500, so whatever
    // follows the value is left open.
    for (const char* line : {"Displayed app open ad", "Recorded ad impression",
                             "Received paid event. (currency: USD, value: 1500"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    m->ShowAppOpenAd();
    Step();
    EXPECT_EQ(log.Count("Displayed app open ad"), 1) << "nothing more while one is on screen";
    engine::AdScreen::Close();
    Step();
    EXPECT_TRUE(log.Contains("Closed app open ad"));
    EXPECT_FALSE(m->isShowing_AppOpenAd);
    // The replacement takes 0.5 s to load, so one frame after the close the field is still null
    // although the second load is already counted.
    EXPECT_EQ(m->appOpenAd, nullptr);
    EXPECT_EQ(PrimaryLoads("unit/appopen"), 2);
}

TEST_F(AdsFullScreenTest, WithoutAnAdvertAtSevenSecondsTheNextForegroundShowsItOnceLoaded) {
    engine::AdUnitSettings slow = Primary().defaults;
    // Longer than the 7 s delay, so the delayed show finds no advert.
    slow.loadDelay = 10.0;
    Primary().units["unit/appopen"] = slow;
    engine::Ref<AdsManager_new> m = StartedManager();
    // At 11 s since start-up the attempt at 7 s has passed and the advert has arrived. Its arrival
    // alone must not put it on screen.
    StepSeconds(10.0f);
    EXPECT_EQ(OnScreen(), nullptr);
    ASSERT_TRUE(m->IsAdAvailable());
    // Losing and regaining focus produces the Background and Foreground states logged below; the
    // return is what shows the waiting advert.
    engine->SetApplicationFocus(false);
    Step();
    engine->SetApplicationFocus(true);
    Step(2);
    EXPECT_TRUE(log.Contains("App State is Background"));
    EXPECT_TRUE(log.Contains("App State is Foreground"));
    ASSERT_NE(OnScreen(), nullptr);
    EXPECT_EQ(OnScreen()->format, engine::AdFormat::AppOpen);
}

TEST_F(AdsFullScreenTest, AFailedAppOpenLoadIsLoggedAndNotRetried) {
    NoFill(Primary(), "unit/appopen");
    engine::Ref<AdsManager_new> m = StartedManager();
    // At 8 s since start-up the delayed show has passed as well, so neither the failed load nor
    // that attempt has asked again.
    StepSeconds(7.0f);
    EXPECT_TRUE(log.Contains("Failed to load the ad. (reason: No fill.)"));
    EXPECT_EQ(OnScreen(), nullptr);
    EXPECT_EQ(PrimaryLoads("unit/appopen"), 1);
}

TEST_F(AdsFullScreenTest, AFailedPresentationEmptiesTheAdvertAndLoadsTheNext) {
    engine::AdUnitSettings broken = Primary().defaults;
    broken.showFails = true;
    broken.showError = {"InternalError", "No surface."};
    // The settings belong to the unit, so the replacement is broken too; showFails leaves its load
    // alone, which is why it becomes available below.
    Primary().units["unit/appopen"] = broken;
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowAppOpenAd();
    Step();
    EXPECT_TRUE(log.Contains("Failed to present the ad (reason: No surface.)"));
    EXPECT_EQ(m->appOpenAd, nullptr);
    EXPECT_EQ(PrimaryLoads("unit/appopen"), 2);
    StepSeconds(1.0f);
    EXPECT_TRUE(m->IsAdAvailable());
}

// Two calls before the first presentation is reported reach the same advert: its handlers are
// subscribed once, so each event is handled once.
TEST_F(AdsFullScreenTest, ShowingTheSameAppOpenAdvertTwiceHandlesEachEventOnce) {
    engine::Ref<AdsManager_new> m = StartedManager();
    m->ShowAppOpenAd();
    m->ShowAppOpenAd();
    Step();
    EXPECT_EQ(log.Count("Displayed app open ad"), 1);
    // The first show uses the advert up, so the second is answered with a failure to present.
    EXPECT_EQ(log.Count("Failed to present the ad"), 1) << "the second show of a used advert";
    // Start-up's load and one replacement after the failed show; a handler subscribed twice would
    // raise the counts.
    EXPECT_EQ(PrimaryLoads("unit/appopen"), 2);
}

// ---- focus and pause ----

TEST_F(AdsFullScreenTest, LosingFocusPausesEverySoundingSourceAndRegainingResumesThem) {
    auto clip = Tone();
    std::vector<engine::Ref<engine::AudioSource>> sounding;
    for (const char* name : {"Music", "Engine"}) {
        auto source = MakeObject(name)->AddComponent<engine::AudioSource>();
        source->SetClip(clip);
        source->Play();
        sounding.push_back(source);
    }
    // Has a clip but is not played, so a resume that started every gathered source would be
    // caught.
    auto silent = MakeObject("Horn")->AddComponent<engine::AudioSource>();
    silent->SetClip(clip);
    engine::Ref<AdsManager_new> m = StartedManager();
    engine->SetApplicationFocus(false);
    // The gathered list includes the silent horn: two sounding sources and one silent make 3.
    EXPECT_EQ(m->allAudioSources.size(), 3u);
    for (auto& s : sounding) EXPECT_FALSE(s->isPlaying()) << s->name();
    engine->SetApplicationFocus(true);
    for (auto& s : sounding) EXPECT_TRUE(s->isPlaying()) << s->name();
    EXPECT_FALSE(silent->isPlaying()) << "a silent source is not started";
    // Pausing the application must act like losing focus, starting here from sources that have
    // just resumed.
    engine->SetApplicationPause(true);
    for (auto& s : sounding) EXPECT_FALSE(s->isPlaying()) << s->name();
    engine->SetApplicationPause(false);
    for (auto& s : sounding) EXPECT_TRUE(s->isPlaying()) << s->name();
}

TEST_F(AdsFullScreenTest, RegainingFocusBeforeAnyLossOnlyLogsTheMissingList) {
    auto source = MakeObject("Music")->AddComponent<engine::AudioSource>();
    source->SetClip(Tone());
    source->Play();
    // The returned reference is not needed: the manager stays alive through its scene object.
    StartedManager();
    // The list is gathered when focus is lost. With no loss before it, the return has nothing to
    // resume, so it writes one line and leaves the music playing.
    engine->SetApplicationFocus(true);
    EXPECT_TRUE(log.Contains("AdsManager_new: allAudioSources has not been gathered"));
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
