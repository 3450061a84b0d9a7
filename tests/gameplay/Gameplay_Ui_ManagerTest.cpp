// The overlay: the timer filler taken on the first frame, the fade in and out that ignores the
// time scale while its delayed fade-out does not, and the score hand-over.
#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "gameplay/FlowFixture.h"
#include "gameplay/Gameplay_Ui_Manager.h"

namespace {

// Steps the overlay frame by frame and reads back the fade image's alpha, the pending FadeOut
// call, the coin total and the log. The images and the log belong to the fixture, and the first
// frame has to run before the filler or the opening fade can be checked.
class Gameplay_Ui_ManagerTest : public FlowFixture {};

TEST_F(Gameplay_Ui_ManagerTest, FirstFrameTakesTheFillerAndFadesTheScreenInAndOut) {
    engine::Ref<Gameplay_Ui_Manager> ui = MakeOverlay();
    fadeImage->SetAlpha(0.0f);
    Step();
    EXPECT_EQ(ui->timerFiller_img, timerFiller);
    StepSeconds(0.1f);
    EXPECT_GT(fadeImage->GetAlpha(), 0.0f);
    EXPECT_LT(fadeImage->GetAlpha(), 1.0f);
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(fadeImage->GetAlpha(), 1.0f);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(fadeImage->GetAlpha(), 1.0f);  // held until 0.5 s
    // About 0.75 s in, the fade-out begun at 0.5 s is still part way.
    StepSeconds(0.3f);
    EXPECT_GT(fadeImage->GetAlpha(), 0.0f);
    EXPECT_LT(fadeImage->GetAlpha(), 1.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(fadeImage->GetAlpha(), 0.0f);
}

TEST_F(Gameplay_Ui_ManagerTest, APauseHoldsTheFadeOutButNotAFadeUnderWay) {
    MakeOverlay();
    fadeImage->SetAlpha(0.0f);
    Step();
    engine::Time::SetTimeScale(0.0f);
    // The fade-in finishes, but the 0.5 s wait for the fade-out gains nothing at scale 0.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(fadeImage->GetAlpha(), 1.0f);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(fadeImage->GetAlpha(), 0.0f);
}

TEST_F(Gameplay_Ui_ManagerTest, EachFadeScreenSchedulesItsOwnFadeOut) {
    engine::Ref<Gameplay_Ui_Manager> ui = MakeOverlay();
    Step();
    StepSeconds(0.3f);
    // Due at 0.3 + 0.5 = 0.8 s, while the first frame's fade-out is due at 0.5 s; the checks at
    // 0.6 s and 0.9 s fall after each.
    ui->FadeScreen(true);
    EXPECT_TRUE(ui->IsInvoking("FadeOut"));
    StepSeconds(0.3f);  // the first fade-out has run, the second is still due
    EXPECT_TRUE(ui->IsInvoking("FadeOut"));
    StepSeconds(0.3f);
    EXPECT_FALSE(ui->IsInvoking("FadeOut"));
    ui->FadeScreen(false);
    EXPECT_FALSE(ui->IsInvoking("FadeOut"));
}

TEST_F(Gameplay_Ui_ManagerTest, LevelEndedAddsTheScoreWhateverItsSign) {
    struct Case {
        bool success;
        int score, coinsAfter;
    };
    // Coins carry over between cases: 150 + 200 = 350, + 100 = 450, + 0 = 450, - 500 = -50, with
    // no stop at zero.
    const Case cases[] = {{true, 200, 350}, {false, 100, 450}, {false, 0, 450}, {false, -500, -50}};
    engine::Ref<Gameplay_Ui_Manager> ui = MakeOverlay();
    GlobalData::Coins(150);
    for (const Case& c : cases) {
        ui->LevelEnded(c.success, c.score);
        EXPECT_EQ(GlobalData::Coins(), c.coinsAfter) << c.score;
        EXPECT_TRUE(log.Contains("Score : " + std::to_string(c.score)));
    }
}

TEST_F(Gameplay_Ui_ManagerTest, ATimerImageWithoutAFillerIsReported) {
    engine::Ref<Gameplay_Ui_Manager> ui =
        MakeConfigured<Gameplay_Ui_Manager>("Overlay", [&](Gameplay_Ui_Manager& o) {
            // An image without children, so the filler lookup at child 1 comes back empty.
            o.timer_img = MakeObject("BareTimer")->AddComponent<engine::Image>();
        });
    Step();
    EXPECT_FALSE(ui->timerFiller_img);
    EXPECT_TRUE(log.Contains("has no child 1"));
}

}  // namespace
