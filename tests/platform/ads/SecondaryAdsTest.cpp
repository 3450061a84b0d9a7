// The simulated secondary network: initialisation, loads that wait for it, shows with their
// failures and completion states, and listeners that are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdsNetworkFixture.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/core/Core.h"

namespace {

// Writes every call it hears as one line.
struct Recorder : engine::SecondaryInitListener,
                  engine::SecondaryLoadListener,
                  engine::SecondaryShowListener {
    // All three interfaces write into this one list, so comparing it checks the order of calls as
    // well as their content. Tests clear it to leave setup lines out of a comparison.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init"); }
    void OnInitializationFailed(const std::string& e, const std::string& m) override {
        heard.push_back("init failed " + e + " " + m);
    }
    void OnSecondaryAdLoaded(const std::string& u) override { heard.push_back("loaded " + u); }
    // The message parameter is dropped here and in the show failure, so those lines hold only the
    // unit and the error. A failed initialisation keeps its message.
    void OnSecondaryFailedToLoad(const std::string& u, const std::string& e,
                                 const std::string&) override {
        heard.push_back("load failed " + u + " " + e);
    }
    void OnSecondaryShowFailure(const std::string& u, const std::string& e,
                                const std::string&) override {
        heard.push_back("show failed " + u + " " + e);
    }
    void OnSecondaryShowStart(const std::string& u) override { heard.push_back("start " + u); }
    void OnSecondaryShowClick(const std::string& u) override { heard.push_back("click " + u); }
    void OnSecondaryShowComplete(const std::string& u, engine::ShowCompletionState s) override {
        heard.push_back(std::string("complete ") + u + " " + engine::ShowCompletionStateName(s));
    }
};

// The same, as a component, so that the network can tell when it is destroyed.
struct RecorderBehaviour : engine::Behaviour, Recorder {};

class SecondaryAdsTest : public AdsNetworkFixture {
  protected:
    // The setup's own lines stay in the list, so a test that calls this clears it before the calls
    // it compares.
    void Initialise() {
        engine::SecondaryAds::Initialize("1234567", true, &listener);
        StepSeconds(0.2f);
    }
    Recorder listener;
};

TEST_F(SecondaryAdsTest, LoadsAskedDuringInitialisationWaitForIt) {
    engine::SecondaryAds::Initialize("1234567", true, &listener);
    // No frame passes between the two calls, so the load is asked while the initialisation is
    // still unanswered.
    engine::SecondaryAds::Load("inter", &listener);
    EXPECT_TRUE(engine::SecondaryAds::testMode());
    // 0.3 s is enough for the initialisation but not for the load. By 0.7 s in all, both answers
    // are in, in that order.
    StepSeconds(0.3f);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"init"});
    StepSeconds(0.4f);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"init", "loaded inter"}));
    EXPECT_TRUE(engine::SecondaryAds::IsLoaded("inter"));
}

TEST_F(SecondaryAdsTest, WithoutASuccessfulInitialisationLoadsFail) {
    engine::SecondaryAds::Load("early", &listener);
    engine::SecondaryAds::Initialize("", false, &listener);
    // This load is asked while the refused initialisation is still unanswered. It fails right
    // after the initialisation does, so a waiting load gets an answer instead of being left
    // pending.
    engine::SecondaryAds::Load("waiting", &listener);
    StepSeconds(1.0f);
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"load failed early NotInitialized",
                                        "init failed InvalidArgument The game id is empty.",
                                        "load failed waiting NotInitialized"}));
    EXPECT_FALSE(engine::SecondaryAds::isInitialized());
}

TEST_F(SecondaryAdsTest, ShowFailuresNameTheirReason) {
    Initialise();
    engine::AdUnitSettings broken;
    // The unit has to load properly first. Otherwise its show would fail with NotReady, as
    // "missing" does, and never reach the configured error.
    broken.loadDelay = 0.1;
    broken.showFails = true;
    broken.showError = {"VideoPlayerError", "x"};
    engine::SecondaryAds::settings().units["broken"] = broken;
    engine::SecondaryAds::Load("broken", &listener);
    engine::SecondaryAds::Load("good", &listener);
    StepSeconds(0.6f);
    listener.heard.clear();
    engine::SecondaryAds::Show("missing", &listener);
    engine::SecondaryAds::Show("broken", &listener);
    engine::SecondaryAds::Show("good", &listener);
    engine::SecondaryAds::Show("good", &listener);  // used up by the first show
    // One frame brings all four answers in the order of the shows. "good" has a start but no
    // completion, because its ad is not closed here.
    Step();
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"show failed missing NotReady",
                                        "show failed broken VideoPlayerError", "start good",
                                        "show failed good NotReady"}));
}

TEST_F(SecondaryAdsTest, AShowCompletesWhenWatchedToItsEndAndIsSkippedWhenClosedBefore) {
    Initialise();
    // The two times lie on either side of 2 s: closing after 1.0 s gives Skipped, after 2.1 s
    // Completed. Each round loads again because a show uses up the loaded ad.
    for (float watched : {1.0f, 2.1f}) {
        engine::SecondaryAds::Load("rewarded", &listener);
        StepSeconds(0.6f);
        listener.heard.clear();
        engine::SecondaryAds::Show("rewarded", &listener);
        StepSeconds(watched);
        engine::SecondaryAds::ClickShown();
        // Closing is what brings the completion. Even after 2.1 s the click, made later than that,
        // is heard before it.
        engine::AdScreen::Close();
        Step();
        const char* end =
            watched < 2.0f ? "complete rewarded Skipped" : "complete rewarded Completed";
        EXPECT_EQ(listener.heard,
                  (std::vector<std::string>{"start rewarded", "click rewarded", end}));
    }
}

TEST_F(SecondaryAdsTest, ADestroyedListenerHearsNothing) {
    auto object = MakeObject("Listener");
    engine::Ref<RecorderBehaviour> gone = object->AddComponent<RecorderBehaviour>();
    engine::SecondaryAds::Initialize("1234567", false, gone.Get());
    engine::SecondaryAds::Load("inter", gone.Get());
    // No frame has run since the two requests, so both answers are still due when their listener
    // goes.
    engine::Destroy(object);
    StepSeconds(1.0f);
    EXPECT_TRUE(gone->heard.empty());
    EXPECT_TRUE(engine::SecondaryAds::IsLoaded("inter")) << "the network still loaded the unit";
}

TEST_F(SecondaryAdsTest, ANewEngineStartsTheNetworkAfresh) {
    Initialise();
    // Left unanswered on purpose, so that a load is under way when the engine is replaced.
    engine::SecondaryAds::Load("inter", &listener);
    // Resetting first destroys the old engine before the new one is built; assignment alone would
    // have both alive for a moment. Before a :: the name still means the namespace, not this
    // member.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    EXPECT_FALSE(engine::SecondaryAds::isInitialized());
    EXPECT_EQ(engine::SecondaryAds::LoadRequests("inter"), 0);
    listener.heard.clear();
    StepSeconds(1.0f);
    EXPECT_TRUE(listener.heard.empty()) << "answers for the old engine are dropped";
}

TEST_F(SecondaryAdsTest, AnUnavailableNetworkRaises) {
    engine::SecondaryAds::settings().unavailable = true;
    // The error is thrown at the caller instead of going to the listener, and each entry point
    // raises it without depending on an earlier call.
    EXPECT_THROW(engine::SecondaryAds::Initialize("1", false, &listener), engine::AdsUnavailable);
    EXPECT_THROW(engine::SecondaryAds::Load("u", &listener), engine::AdsUnavailable);
    EXPECT_THROW(engine::SecondaryAds::Show("u", &listener), engine::AdsUnavailable);
}

}  // namespace
