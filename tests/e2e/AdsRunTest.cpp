// The program's adverts, run headless: the simulated test networks by default, and a game that
// plays on without them when they are turned off.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempFolder.h"
#include "support/WasmSkip.h"

namespace {

using testsupport::Outcome;

class AdsRunTest : public testing::Test {
  protected:
    void SetUp() override { TAXI_SKIP_IN_WASM("other processes: the test runs the program"); }
    // Runs the program headless with `args` on this test's store and log, output captured.
    Outcome Taxi(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--headless", "--seed", "1", "--prefs", prefs, "--log", logFile});
        return testsupport::RunProgram(TAXI_BINARY, args, folder.Path());
    }
    bool Logged(const std::string& line) {
        return testsupport::ReadFile(logFile).find(line) != std::string::npos;
    }
    std::string Script(const std::string& name) {
        return std::string(TAXI_SOURCE_DIR) + "/tests/e2e/scripts/" + name;
    }
    std::string Scenario(const std::string& name) {
        return std::string(TAXI_SOURCE_DIR) + "/tests/e2e/ads/" + name;
    }
    int Count(const std::string& line) {
        const std::string text = testsupport::ReadFile(logFile);
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    testsupport::TempFolder folder;
    std::string prefs = folder.File("data/prefs.sqlite");
    std::string logFile = folder.File("run.log");
};

TEST_F(AdsRunTest, TestAdvertsStartWithTheProgramAndShowTheAppOpenAdvert) {
    Outcome run = Taxi({"--frames", "600", "--demo"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"Orvane Ads initialization complete.", "HandleAdLoadedSimple event received",
          "HandleAdLoaded event received", "Loaded Orvane :Interstitial_Android",
          "Displayed app open ad", "Closed app open ad"}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
}

TEST_F(AdsRunTest, TheFreeCoinsVideoPaysTwoHundredThroughTheRewardPanel) {
    Outcome run = Taxi({"--script", Script("free_coins_video.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.out, "200\n200\n");
    EXPECT_TRUE(Logged("Rewarded Ad Watched"));
}

TEST_F(AdsRunTest, WithAdsOffThereIsNoManagerAndTheGamePlaysOn) {
    Outcome frames = Taxi({"--ads", "off", "--frames", "600", "--demo"});
    ASSERT_EQ(frames.status, 0) << frames.err;
    EXPECT_NE(frames.out.find("ran 600 frames"), std::string::npos) << frames.out;
    EXPECT_FALSE(Logged("Orvane Ads"));
    EXPECT_FALSE(Logged("app open ad"));
    Outcome video = Taxi({"--ads", "off", "--script", Script("free_coins_without_ads.txt")});
    ASSERT_EQ(video.status, 0) << video.err << video.out;
    EXPECT_EQ(video.out, "0\n") << "nothing is offered and nothing is paid";
}

}  // namespace

TEST_F(AdsRunTest, ThreeRewardedViewsUnlockACarWhoseVideoPriceIsThree) {
    Outcome run = Taxi({"--script", Script("unlock_car_by_videos.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The count climbs to 2, the third view unlocks the car (the buy and watch buttons go, the
    // script's play click needs the play button), and the level is driven with it.
    EXPECT_EQ(run.out, "0/3\n1/3\n2/3\nCity Hatch\n") << run.out;
    EXPECT_TRUE(Logged("Rewarded Ad Watched"));
}

TEST_F(AdsRunTest, WithAdsOffALevelStillCompletes) {
    Outcome run = Taxi({"--ads", "off", "--autoplay"});
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("level 0: completed"), std::string::npos) << run.out;
    EXPECT_FALSE(Logged("Orvane Ads"));
}


// Scenario files steer the simulated networks: each case names its file, the play script, what
// the script prints, and log lines that must (and must not) appear.
TEST_F(AdsRunTest, ScenarioFilesReachTheFallbacksAndRefusalsOfTheAdManager) {
    struct Case {
        const char* scenario;
        const char* script;
        const char* printed;
        std::vector<std::string> logged;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"rewarded_primary_empty.json", "free_coins_video.txt", "200\n200\n",
         {"Orvane Ads Rewarded Ad Completed", "Rewarded Ad Watched"},
         {"HandleRewardBasedVideoOpened event received"}},
        {"rewarded_closed_early.json", "free_coins_skipped.txt", "0\n",
         {"HandleRewardBasedVideoOpened event received",
          "HandleRewardBasedVideoClosed event received"},
         {"Rewarded Ad Watched"}},
        {"app_open_stale.json", "away_and_back.txt", nullptr,
         {"App State is Foreground"}, {"Displayed app open ad"}},
    };
    for (const Case& c : cases) {
        std::remove(logFile.c_str());
        std::remove(prefs.c_str());  // each case starts a fresh player
        Outcome run = Taxi({"--ads", Scenario(c.scenario), "--script", Script(c.script)});
        ASSERT_EQ(run.status, 0) << c.scenario << run.err << run.out;
        if (c.printed) {
            EXPECT_EQ(run.out, c.printed) << c.scenario;
        }
        for (const std::string& line : c.logged) EXPECT_TRUE(Logged(line)) << c.scenario << ": " << line;
        for (const std::string& line : c.absent) EXPECT_FALSE(Logged(line)) << c.scenario << ": " << line;
    }
}

// A failed show of the secondary interstitial keeps it ready: the next pause tries the same
// advert again instead of loading another.
TEST_F(AdsRunTest, ASecondaryShowFailureKeepsTheAdvertReadyForTheNextRequest) {
    Outcome run = Taxi({"--ads", Scenario("secondary_show_fails.json"), "--script", Script("pause_twice.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(Count("Error showing Ad Unit Interstitial_Android: VideoPlayerError - The video did not play."), 2);
    EXPECT_EQ(Count("Loaded Orvane :Interstitial_Android"), 1);
}

// An app-open advert four hours old is not shown; coming back to the app loads a fresh one.
TEST_F(AdsRunTest, AStaleAppOpenAdvertIsNotShownAndReturningLoadsANewOne) {
    Outcome run = Taxi({"--ads", Scenario("app_open_stale.json"), "--script", Script("away_and_back.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_FALSE(Logged("Displayed app open ad"));
    EXPECT_GE(Count("[primary network] load of sim-primary/test/app-open filled"), 2)
        << "the start-up load, then one on the return to the foreground";
}

TEST_F(AdsRunTest, PacingHoldsBackAnInterstitialAskedForTooSoon) {
    Outcome run = Taxi({"--ads", Scenario("paced.json"), "--script", Script("pause_twice.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(Count("HandleOnAdOpened_int event received"), 1);
    EXPECT_EQ(Count("Interstitial held back by pacing"), 1);
}

// Losing the focus in a level stops time and every sound without an advert; getting it back
// lets exactly the sounds that were playing play on; a pause of the app does the same.
TEST_F(AdsRunTest, LosingTheFocusInALevelHoldsTimeAndSoundWithoutAnAdvert) {
    Outcome run = Taxi({"--script", Script("away_and_back.txt")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.out,
              "time scale 1; sounding: SoundManager\n"
              "time scale 0; sounding: nothing\n"
              "time scale 0; sounding: SoundManager\n"
              "time scale 0; sounding: nothing\n"
              "time scale 0; sounding: SoundManager\n");
    EXPECT_EQ(Count("HandleOnAdOpened_int event received"), 0) << "no interstitial on losing the focus";
    EXPECT_EQ(Count("App State is Background"), 2);
}

TEST_F(AdsRunTest, ABadScenarioFileIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"primary\": {\"interstitial\": {\"fil\": false}}}", "primary.interstitial.fil: unknown field"},
        {"{\"secondary\": {\"rewarded\": {\"delay\": -1}}}", "secondary.rewarded.delay: expected a number from 0"},
        {"{\"pacing\": {\"minSecondsBetweenInterstitials\": \"often\"}}",
         "pacing.minSecondsBetweenInterstitials: expected a number"},
        {"{\"primary\": [1]}", "primary: expected an object"},
        {"not json", "ads.json"},
    };
    const std::string file = folder.File("ads.json");
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        Outcome run = Taxi({"--ads", file, "--frames", "1"});
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    Outcome missing = Taxi({"--ads", folder.File("none.json"), "--frames", "1"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
}
