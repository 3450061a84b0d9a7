// The loading screen: version label, tips that follow the bar, the fixed fill rate and the one
// scene load at the end.
#include <gtest/gtest.h>

#include "menu/Loading.h"
#include "menu/MenuFixture.h"

namespace {

class LoadingTest : public MenuFixture {
  protected:
    // A screen with `tipCount` tips named "t0", "t1"... leading to "Menu".
    engine::Ref<Loading> MakeScreen(int tipCount, float fillSpeed, float startFill = 0.0f) {
        bar = MakeWidget<engine::Image>("Bar");
        bar->SetFillAmount(startFill);
        version = MakeWidget<engine::Text>("Version");
        tip = MakeWidget<engine::Text>("Tip");
        return MakeConfigured<Loading>("Loading", [&](Loading& l) {
            l.loadingSlider = bar;
            l.versionTxt = version;
            l.instructText = tip;
            l.SceneToLoad = "Menu";
            l.fillSpeed = fillSpeed;
            for (int i = 0; i < tipCount; ++i) l.instructions.push_back(TipText(i));
        });
    }
    // Built by appending: GCC 12 warns falsely about "literal" + std::string temporaries.
    static std::string TipText(int index) {
        std::string text = "t";
        text += std::to_string(index);
        return text;
    }
    static std::string Tip(int index) { return std::string(Loading::TipPrefix) + TipText(index); }

    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> version;
    engine::Ref<engine::Text> tip;
};

TEST_F(LoadingTest, VersionLabelIsVFollowedByTheBuildVersion) {
    MakeScreen(3, 1.0f);
    EXPECT_EQ(version->text(), "v" + engine::Application::version());
    EXPECT_EQ(tip->text(), " <#FFA313>Tip: <#FFFFFF>t0");
}

TEST_F(LoadingTest, TipsFollowTheBarAndTheNamedSceneLoadsOnceAfterNinetyPercent) {
    engine::Ref<Loading> screen = MakeScreen(3, 100.0f);
    ASSERT_EQ(screen->insNumber, 0);  // three tips leave only tip 0 to start from
    while (screen->filling) {
        Step();
        const float fill = bar->fillAmount();
        const int expected = fill >= 0.8f ? 2 : fill >= 0.5f ? 1 : 0;
        ASSERT_EQ(tip->text(), Tip(expected)) << "at fill " << fill;
    }
    EXPECT_GE(bar->fillAmount(), 0.9f);
    EXPECT_LT(bar->fillAmount(), 0.9f + 0.02f);  // it stopped on the frame that crossed 0.9
    EXPECT_FALSE(screen->isSceneLoading);
    Step();  // the ready frame requests the load
    EXPECT_TRUE(screen->isSceneLoading);
    EXPECT_EQ(scene().name(), "Untitled");
    Step();
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(log.Count("LoadScene"), 0);
}

TEST_F(LoadingTest, BarAdvancesByTheFixedStepWhateverTheFrameTime) {
    for (float frameDelta : {1.0f / 60.0f, 1.0f / 20.0f, 0.25f}) {
        engine->SetFrameDelta(frameDelta);
        MakeScreen(3, 10.0f);
        Step(3);
        // 0.02 s fixed step / 100 * fill speed 10, per frame.
        EXPECT_NEAR(bar->fillAmount(), 3 * 0.002f, 1e-6f) << "frame delta " << frameDelta;
    }
}

TEST_F(LoadingTest, BarStartingAtNinetyPercentStopsOnTheFirstFrameAndLoadsOnTheSecond) {
    engine::Ref<Loading> screen = MakeScreen(3, 1.0f, 0.95f);
    Step();
    EXPECT_FALSE(screen->filling);
    EXPECT_FALSE(screen->isSceneLoading);
    Step();
    EXPECT_TRUE(screen->isSceneLoading);
    Step();
    EXPECT_EQ(scene().name(), "Menu");
}

TEST_F(LoadingTest, WithTenTipsTheFirstIsOneOfZeroToSevenAndTheNextTwoFollow) {
    engine::Ref<Loading> screen = MakeScreen(10, 1.0f);
    bool sawFirst = false;
    bool sawLast = false;
    for (int draw = 0; draw < 300; ++draw) {
        screen->SetEnabled(false);
        screen->SetEnabled(true);  // each enabling draws the first tip afresh
        ASSERT_GE(screen->insNumber, 0);
        ASSERT_LE(screen->insNumber, 7);
        ASSERT_EQ(tip->text(), Tip(screen->insNumber));
        sawFirst |= screen->insNumber == 0;
        sawLast |= screen->insNumber == 7;
    }
    EXPECT_TRUE(sawFirst && sawLast);

    const int first = screen->insNumber;
    bar->SetFillAmount(0.55f);
    Step();
    EXPECT_EQ(tip->text(), Tip(first + 1));
    bar->SetFillAmount(0.85f);
    Step();
    EXPECT_EQ(tip->text(), Tip(first + 2));
}

TEST_F(LoadingTest, EnablingAgainKeepsTheFillAndAStartedLoad) {
    engine::Ref<Loading> screen = MakeScreen(3, 1.0f, 0.95f);
    Step(2);
    ASSERT_TRUE(screen->isSceneLoading);
    // The first frame still took one fill step before it saw the bar past 0.9.
    const float fill = bar->fillAmount();
    EXPECT_NEAR(fill, 0.95f + 0.02f / 100.0f, 1e-6f);
    screen->SetEnabled(false);
    screen->SetEnabled(true);
    EXPECT_TRUE(screen->filling);
    EXPECT_TRUE(screen->isSceneLoading);
    EXPECT_FLOAT_EQ(bar->fillAmount(), fill);
    EXPECT_EQ(tip->text(), Tip(0));  // the set-up ran again
}

TEST_F(LoadingTest, EnablingAgainMidwayKeepsTheFillAndFillsOnFromThere) {
    engine::Ref<Loading> screen = MakeScreen(3, 100.0f, 0.6f);
    Step();
    ASSERT_EQ(tip->text(), Tip(1));
    const float fill = bar->fillAmount();
    screen->SetEnabled(false);
    screen->SetEnabled(true);
    EXPECT_EQ(tip->text(), Tip(0));
    EXPECT_FLOAT_EQ(bar->fillAmount(), fill);
    Step();
    EXPECT_NEAR(bar->fillAmount(), fill + 0.02f, 1e-5f);
    EXPECT_EQ(tip->text(), Tip(1));
}

TEST_F(LoadingTest, TooFewTipsIsReportedAndTheSceneStillLoads) {
    MakeScreen(1, 1.0f, 0.95f);
    EXPECT_EQ(log.Count("instructions holds 1 tips; at least 3 are needed"), 1);
    EXPECT_EQ(tip->text(), Tip(0));
    Step(3);
    EXPECT_EQ(scene().name(), "Menu");
}

}  // namespace
