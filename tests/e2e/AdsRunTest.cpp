// The program's adverts, run headless: the simulated test networks by default, and a game that
// plays on without them when they are turned off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempFolder.h"

namespace {

using testsupport::Outcome;

class AdsRunTest : public testing::Test {
  protected:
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

