// The simulated primary network: load timing, fill and failures, banner views, full-screen
// adverts on the shared screen, and app states fed by focus and pause.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/AdsNetworkFixture.h"
#include "platform/ads/PrimaryAds.h"

namespace {

using engine::AdPosition;
using engine::AdSize;

// Runs adverts of the simulated network through their life in stepped time, using the short delays
// set by the fixture. The usual path is to create an advert, subscribe, call LoadAd, step past the
// load delay, call Show, step a frame, close the AdScreen and step again. Events are delivered
// during frames and not inside the calls, so a check placed before the step sees the old state.
// The screen is shared by all full-screen formats and holds one advert at a time.
class PrimaryAdsTest : public AdsNetworkFixture {
  protected:
    // Records the events of an advert object as short words.
    template <class Ad>
    void Watch(Ad& ad) {
        // Adverts watched in the same test write into one list, so it also records the order of
        // events between them.
        ad.onAdLoaded.Subscribe([this] { events.push_back("loaded"); });
        ad.onAdFailedToLoad.Subscribe([this](const engine::AdError& e) {
            events.push_back("failed " + e.code + ": " + e.message);
        });
        ad.onAdOpening.Subscribe([this] { events.push_back("opening"); });
        ad.onAdClosed.Subscribe([this] { events.push_back("closed"); });
    }
    std::vector<std::string> events;
};

TEST_F(PrimaryAdsTest, ALoadAnswersOnTheFrameItsDelayHasPassedAndNotBefore) {
    auto ad = engine::InterstitialAd::Create("unit/inter");
    Watch(*ad);
    ad->LoadAd({});
    EXPECT_TRUE(events.empty()) << "a load never answers inside the call";
    // The fixture sets a load delay of 0.5 s: 0.45 s is still too early, and the further 0.1 s
    // brings the total to 0.55 s.
    StepSeconds(0.45f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    StepSeconds(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(engine::PrimaryAds::LoadRequests("unit/inter"), 1);
}

TEST_F(PrimaryAdsTest, FillAndFailureFollowTheUnitsSettings) {
    engine::AdUnitSettings empty;
    empty.fills = false;
    empty.loadDelay = 0.2;
    empty.loadError = {"NetworkError", "The network is down."};
    // Settings stored under a unit's id replace the defaults for that unit. The unit called full
    // has no entry and loads after the default 0.5 s, so the 0.6 s step covers both.
    engine::PrimaryAds::settings().units["unit/empty"] = empty;
    auto fails = engine::RewardedAd::Create("unit/empty");
    auto fills = engine::RewardedAd::Create("unit/full");
    // Creating an advert with an empty id is accepted; the fault is reported only as the answer to
    // its load.
    auto unnamed = engine::InterstitialAd::Create("");
    Watch(*fails);
    fails->LoadAd({});
    fills->LoadAd({});
    Watch(*unnamed);
    unnamed->LoadAd({});
    StepSeconds(0.6f);
    // The order counts: the failure after 0.2 s comes before the one for the empty id. The advert
    // that fills is not watched, so its success adds no entry.
    EXPECT_EQ(events,
              (std::vector<std::string>{"failed NetworkError: The network is down.",
                                        "failed InvalidRequest: The ad unit id is empty."}));
    EXPECT_FALSE(fails->IsLoaded());
    EXPECT_TRUE(fills->IsLoaded());
}

TEST_F(PrimaryAdsTest, BannerViewsKeepSizeAndPositionAndAppearOnceLoadedUnlessHidden) {
    auto top = engine::BannerView::Create("b", AdSize::Banner(), AdPosition::TopRight);
    auto rect = engine::BannerView::Create("m", AdSize::MediumRectangle(), AdPosition::BottomLeft);
    auto wide = engine::BannerView::Create("a", AdSize::CurrentOrientationAnchoredAdaptive(800),
                                           AdPosition::Center);
    for (auto* view : {&top, &rect, &wide}) (*view)->LoadAd({});
    rect->Hide();  // before its advert arrives
    StepSeconds(0.6f);
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(rect->isVisible()) << "a view hidden before it loaded stays hidden";
    // Loading and visibility are separate, so a hidden view still receives its advert and can be
    // shown later without another load.
    EXPECT_TRUE(rect->isLoaded());
    EXPECT_EQ(top->position(), AdPosition::TopRight);
    EXPECT_EQ(rect->size(), AdSize::MediumRectangle());
    EXPECT_EQ(wide->size().width, 800);
    // The adaptive size differs from the standard banner even at the same width of 320.
    EXPECT_NE(AdSize::CurrentOrientationAnchoredAdaptive(320), AdSize::Banner());
    rect->Show();
    top->Hide();
    EXPECT_TRUE(rect->isVisible());
    EXPECT_FALSE(top->isVisible());
    wide->Destroy();
    EXPECT_FALSE(wide->isVisible());
    // Destroy takes a view off the network's list, while hiding does not: of three views, the
    // hidden one and the shown one remain.
    EXPECT_EQ(engine::PrimaryAds::Banners().size(), 2u);
}

TEST_F(PrimaryAdsTest, ADestroyedOrDroppedAdvertHearsNothingMore) {
    auto view = engine::BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
    Watch(*view);
    view->LoadAd({});
    // The load is still pending here, and destroying the view cancels its answer.
    view->Destroy();
    bool heard = false;
    {
        // The block drops the last reference while the load is pending, which shows that the
        // network does not keep a loading advert alive. The flag lives outside the block, so a
        // late callback could still set it.
        auto dropped = engine::InterstitialAd::Create("i");
        dropped->onAdLoaded.Subscribe([&] { heard = true; });
        dropped->LoadAd({});
    }
    StepSeconds(1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(heard);
    EXPECT_FALSE(view->isLoaded());
}

TEST_F(PrimaryAdsTest, BannerClickOpensThenClosesTheOverlay) {
    auto view = engine::BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
    Watch(*view);
    view->LoadAd({});
    StepSeconds(0.6f);
    view->Click();
    // The click plays out over two frames, opening in the first and closing in the second, so the
    // steps are taken and checked one by one.
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    Step();
    EXPECT_EQ(events.back(), "closed");
}

TEST_F(PrimaryAdsTest, AnInterstitialIsShownOnceAndOnlyOneAdvertIsOnScreen) {
    auto first = engine::InterstitialAd::Create("i1");
    auto second = engine::InterstitialAd::Create("i2");
    Watch(*first);
    std::vector<std::string> refused;
    second->onAdFailedToShow.Subscribe(
        [&](const engine::AdError& e) { refused.push_back(e.code); });
    first->LoadAd({});
    second->LoadAd({});
    StepSeconds(0.6f);
    // Both shows fall in the same frame. The first takes the screen, and the second is refused
    // even though its advert is loaded.
    first->Show();
    second->Show();
    Step();
    ASSERT_NE(engine::AdScreen::Current(), nullptr);
    EXPECT_EQ(engine::AdScreen::Current()->unitId, "i1");
    EXPECT_EQ(engine::AdScreen::Current()->format, engine::AdFormat::Interstitial);
    EXPECT_EQ(refused, std::vector<std::string>{"AlreadyShowing"});
    EXPECT_FALSE(first->IsLoaded()) << "an advert object is used up by its show";
    // Close returns true when it had an advert to close, and false at the end of the test, when
    // the screen is empty. The closed event follows in the next frame.
    EXPECT_TRUE(engine::AdScreen::Close());
    Step();
    EXPECT_EQ(engine::AdScreen::Current(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_FALSE(engine::AdScreen::Close());
}

// The caller lets go of each advert right after showing it, as the game does when it replaces
// its interstitial; the listeners still hear the whole show.
TEST_F(PrimaryAdsTest, AShownAdvertNobodyHoldsStillReachesItsListeners) {
    std::vector<std::string> heard;
    auto interstitial = engine::InterstitialAd::Create("i");
    interstitial->onAdOpening.Subscribe([&] { heard.push_back("interstitial opening"); });
    interstitial->onAdClosed.Subscribe([&] { heard.push_back("interstitial closed"); });
    auto rewarded = engine::RewardedAd::Create("r");
    rewarded->onUserEarnedReward.Subscribe(
        [&](const engine::AdReward&) { heard.push_back("rewarded paid"); });
    rewarded->onAdClosed.Subscribe([&] { heard.push_back("rewarded closed"); });
    interstitial->LoadAd({});
    rewarded->LoadAd({});
    StepSeconds(0.6f);
    // A weak pointer observes the advert without keeping it alive, so expiry shows that the
    // network has released its own reference.
    std::weak_ptr<engine::InterstitialAd> gone = interstitial;
    interstitial->Show();
    interstitial.reset();
    Step();
    engine::AdScreen::Close();
    // Lets the first show finish, closing event included, before the second begins; otherwise the
    // screen could still be taken.
    StepSeconds(0.1f);
    rewarded->Show();
    rewarded.reset();
    // 2.1 s is just past the advert's length of 2.0 s, so the reward is due before the screen is
    // closed.
    StepSeconds(2.1f);
    engine::AdScreen::Close();
    StepSeconds(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"interstitial opening", "interstitial closed",
                                               "rewarded paid", "rewarded closed"}));
    EXPECT_TRUE(gone.expired()) << "the network lets go once the show's events are delivered";
}

// A rewarded advert pays once it has played its length; closed earlier it pays nothing.
TEST_F(PrimaryAdsTest, ARewardedAdvertPaysOnlyWhenPlayedToItsEnd) {
    struct Case {
        float watched;
        bool pays;
    };
    // The length is 2.0 s, so closing after 1.0 s forfeits the reward and closing after 2.1 s does
    // not.
    for (Case c : {Case{1.0f, false}, Case{2.1f, true}}) {
        // A new advert for each case, because a show uses the object up.
        auto ad = engine::RewardedAd::Create("r");
        std::vector<std::string> seen;
        ad->onUserEarnedReward.Subscribe(
            [&](const engine::AdReward&) { seen.push_back("reward"); });
        ad->onAdClosed.Subscribe([&] { seen.push_back("closed"); });
        ad->LoadAd({});
        StepSeconds(0.6f);
        ad->Show();
        StepSeconds(c.watched);
        engine::AdScreen::Close();
        Step();
        // When the reward is paid it comes before the closing event, so a listener may settle it
        // by the time the advert closes.
        const auto expected = c.pays ? std::vector<std::string>{"reward", "closed"}
                                     : std::vector<std::string>{"closed"};
        EXPECT_EQ(seen, expected) << "watched " << c.watched << " s";
    }
}

TEST_F(PrimaryAdsTest, ShowFailuresAreReportedWithTheConfiguredError) {
    engine::AdUnitSettings broken;
    broken.loadDelay = 0.1;
    // The load itself succeeds; only the show fails, and the screen must then stay free for other
    // adverts.
    broken.showFails = true;
    broken.showError = {"InternalError", "Renderer lost."};
    engine::PrimaryAds::settings().units["r"] = broken;
    auto ad = engine::RewardedAd::Create("r");
    std::string failure;
    ad->onAdFailedToShow.Subscribe(
        [&](const engine::AdError& e) { failure = e.code + " " + e.message; });
    ad->LoadAd({});
    StepSeconds(0.2f);
    ad->Show();
    Step();
    EXPECT_EQ(failure, "InternalError Renderer lost.");
    EXPECT_EQ(engine::AdScreen::Current(), nullptr);
}

TEST_F(PrimaryAdsTest, AnAppOpenAdvertLoadsThroughItsCallbackAndPresentsOnce) {
    std::shared_ptr<engine::AppOpenAd> loaded;
    engine::AppOpenAd::Load("o", engine::ScreenOrientation::LandscapeLeft, {},
                            [&](std::shared_ptr<engine::AppOpenAd> ad, const engine::AdError* e) {
                                EXPECT_EQ(e, nullptr);
                                // The advert exists for the caller only through this callback, so
                                // the pointer is kept for the show that follows.
                                loaded = ad;
                            });
    StepSeconds(0.6f);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->orientation(), engine::ScreenOrientation::LandscapeLeft);
    std::vector<std::string> seen;
    loaded->onAdPresented.Subscribe([&] { seen.push_back("presented"); });
    loaded->onImpressionRecorded.Subscribe([&] { seen.push_back("impression"); });
    loaded->onPaid.Subscribe(
        [&](const engine::AdValue& v) { seen.push_back("paid " + v.currencyCode); });
    loaded->onAdDismissed.Subscribe([&] { seen.push_back("dismissed"); });
    loaded->onAdFailedToPresent.Subscribe(
        [&](const engine::AdError& e) { seen.push_back(e.code); });
    loaded->Show();
    // This frame delivers presented, impression and paid, in that order.
    Step();
    engine::AdScreen::Close();
    // Called before the dismissal has been delivered. The next frame then brings both events, the
    // dismissal first and the refusal of the second show after it.
    loaded->Show();
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"presented", "impression", "paid USD", "dismissed",
                                              "AlreadyUsed"}));
}

TEST_F(PrimaryAdsTest, AFailedAppOpenLoadHandsTheErrorAndNoAdvert) {
    engine::PrimaryAds::settings().defaults.fills = false;
    bool answered = false;
    engine::AppOpenAd::Load("o", engine::ScreenOrientation::LandscapeLeft, {},
                            [&](std::shared_ptr<engine::AppOpenAd> ad, const engine::AdError* e) {
                                // Set before the checks, so the test can tell a callback that
                                // never ran from one that passed. The ASSERT below leaves only the
                                // callback, not the test, and guards the use of the pointer after
                                // it.
                                answered = true;
                                EXPECT_EQ(ad, nullptr);
                                ASSERT_NE(e, nullptr);
                                EXPECT_EQ(e->message, "No fill.");
                            });
    StepSeconds(0.6f);
    EXPECT_TRUE(answered);
}

TEST_F(PrimaryAdsTest, FocusAndPauseChangesBecomeOneAppStateEachWay) {
    std::vector<engine::AppState> states;
    engine::PrimaryAds::SubscribeAppState([&](engine::AppState s) { states.push_back(s); });
    // Here engine is the fixture's own object, not the namespace. Losing focus and being paused in
    // the same frame count as a single move to the background.
    engine->SetApplicationFocus(false);
    engine->SetApplicationPause(true);
    EXPECT_TRUE(states.empty()) << "notifications arrive in the frame, not inside the focus call";
    Step();
    // Being unpaused is not enough, since foreground needs focus too. No second state is reported
    // until focus returns.
    engine->SetApplicationPause(false);
    Step();
    EXPECT_EQ(states, std::vector<engine::AppState>{engine::AppState::Background})
        << "still unfocused";
    engine->SetApplicationFocus(true);
    Step();
    EXPECT_EQ(states, (std::vector<engine::AppState>{engine::AppState::Background,
                                                     engine::AppState::Foreground}));
}

TEST_F(PrimaryAdsTest, AnUnavailableNetworkRaisesOnEveryCall) {
    // Both objects are made while the network is still available, because Create raises as well
    // once it is not.
    auto view = engine::BannerView::Create("b", AdSize::Banner(), AdPosition::Top);
    auto ad = engine::InterstitialAd::Create("i");
    engine::PrimaryAds::settings().unavailable = true;
    EXPECT_THROW(engine::PrimaryAds::Initialize({}), engine::AdsUnavailable);
    EXPECT_THROW(engine::BannerView::Create("b", AdSize::Banner(), AdPosition::Top),
                 engine::AdsUnavailable);
    EXPECT_THROW(view->Show(), engine::AdsUnavailable);
    EXPECT_THROW(view->Destroy(), engine::AdsUnavailable);
    EXPECT_THROW(ad->IsLoaded(), engine::AdsUnavailable);
    EXPECT_THROW(ad->LoadAd({}), engine::AdsUnavailable);
}

TEST_F(PrimaryAdsTest, TestSettingsFillQuicklyAndCloseAdvertsByThemselves) {
    // Replaces the fixture's settings, under which adverts stay until closed. Nothing here calls
    // Close, so the screen must clear by itself within the last 2 s.
    engine::PrimaryAds::settings() = engine::AdNetworkSettings::Test();
    auto ad = engine::InterstitialAd::Create(engine::PrimaryAds::TestInterstitialUnit);
    ad->LoadAd({});
    StepSeconds(0.2f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    Step();
    EXPECT_NE(engine::AdScreen::Current(), nullptr);
    StepSeconds(2.0f);
    EXPECT_EQ(engine::AdScreen::Current(), nullptr);
}

TEST(AdsClockTest, ASetClockHoldsAndAdvancesOnlyWhenTold) {
    const auto start = engine::AdsClock::TimePoint{} + std::chrono::hours(1000);
    // This test has no fixture to restore the clock, so it must call UseSystem itself, or later
    // tests would read the set time.
    engine::AdsClock::Set(start);
    EXPECT_EQ(engine::AdsClock::Now(), start);
    engine::AdsClock::Advance(std::chrono::hours(4));
    EXPECT_EQ(engine::AdsClock::Now() - start, std::chrono::hours(4));
    engine::AdsClock::UseSystem();
    // The set time lies about 42 days after the clock's zero point. A reading more than ten years
    // later can only come from the system clock, not from the set one.
    EXPECT_GT(engine::AdsClock::Now(), start + std::chrono::hours(24 * 365 * 10));
}

}  // namespace
