// Alpha cross-fades of drawn widgets: real-time fades run through a pause, scaled ones hold, a
// new fade takes over from where the last one stands, and hiding the widget stops it.
#include "platform/ui/Graphic.h"

#include <gtest/gtest.h>

#include "UIFixture.h"
#include "platform/ui/Image.h"

using engine::Image;
using engine::Ref;
using engine::Time;

namespace {

// Checks how an image's alpha moves over time under CrossFadeAlpha, whose last argument says
// whether the fade ignores the time scale. Each test starts a fade on a full-canvas image, steps
// the clock and reads the alpha back. The time scale outlives a test, so the destructor sets it to
// 1 again; otherwise a test that pauses would leave later ones paused.
class GraphicTest : public UIFixture {
protected:
    GraphicTest() { fade = Widget<Image>("Fade", {0, 0, 1280, 720}); }
    ~GraphicTest() override { Time::SetTimeScale(1.0f); }

    Ref<Image> fade;
};

TEST_F(GraphicTest, AFadeThatIgnoresTheTimeScaleCompletesWhileTheGameIsPaused) {
    Time::SetTimeScale(0.0f);
    fade->CrossFadeAlpha(0.0f, 0.5f, true);
    StepSeconds(0.25f);
    // Half of a 0.5 s fade from 1 to 0 leaves about 0.5; the tolerance of 0.05 is worth 0.025 s of
    // this fade.
    EXPECT_NEAR(fade->GetAlpha(), 0.5f, 0.05f);
    EXPECT_TRUE(fade->IsFading());
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
    EXPECT_FALSE(fade->IsFading());
}

TEST_F(GraphicTest, AFadeInScaledTimeHoldsWhilePausedAndGoesOnAfter) {
    fade->CrossFadeAlpha(0.0f, 0.5f, false);
    StepSeconds(0.25f);
    // The reading is kept so that the pause can be checked against the exact alpha, not the rough
    // 0.5.
    const float halfway = fade->GetAlpha();
    EXPECT_NEAR(halfway, 0.5f, 0.05f);
    Time::SetTimeScale(0.0f);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), halfway);
    EXPECT_TRUE(fade->IsFading());
    Time::SetTimeScale(1.0f);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
}

TEST_F(GraphicTest, TheOverlaysInAndOutFadesReachOpaqueThenClear) {
    // Fade in over 0.2 s, and at 0.5 s out over 0.5 s, both in real time.
    fade->SetAlpha(0.0f);
    fade->CrossFadeAlpha(1.0f, 0.2f, true);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    StepSeconds(0.3f);
    fade->CrossFadeAlpha(0.0f, 0.5f, true);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
}

TEST_F(GraphicTest, ANewFadeStartsFromWhereTheRunningOneStands) {
    fade->CrossFadeAlpha(0.0f, 1.0f, true);
    StepSeconds(0.5f);
    const float midway = fade->GetAlpha();
    fade->CrossFadeAlpha(1.0f, 1.0f, true);
    Step();
    EXPECT_GT(fade->GetAlpha(), midway);
    // From about 0.5, a one-second fade to 1 gains little in one step. A restart from 0 would fail
    // the lower bound, and a restart from or jump to 1 this one.
    EXPECT_LT(fade->GetAlpha(), midway + 0.05f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
}

TEST_F(GraphicTest, HidingTheWidgetStopsItsFadeAndAZeroDurationSetsTheAlphaAtOnce) {
    fade->CrossFadeAlpha(0.0f, 1.0f, true);
    StepSeconds(0.5f);
    fade->gameObject()->SetActive(false);
    const float stopped = fade->GetAlpha();
    fade->gameObject()->SetActive(true);
    // A full second would finish the fade if showing the widget again resumed it.
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), stopped);
    EXPECT_FALSE(fade->IsFading());

    fade->CrossFadeAlpha(0.2f, 0.0f, true);
    // No step runs in between, so the alpha must be set inside the call itself.
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.2f);
    fade->gameObject()->SetActive(false);
    fade->CrossFadeAlpha(0.9f, 1.0f, true);  // nothing can run on a hidden widget
    // The hidden widget takes the target alpha at once instead of staying at 0.2.
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.9f);
}

TEST_F(GraphicTest, TheDrawnColourTakesTheFadeOnTopOfItsOwnAlpha) {
    fade->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    fade->SetAlpha(0.5f);
    const engine::Color shown = fade->displayedColor();
    // The two alphas multiply, 0.5 * 0.5 = 0.25, and the widget's own colour is left as it was.
    EXPECT_FLOAT_EQ(shown.a, 0.25f);
    EXPECT_FLOAT_EQ(shown.r, 0.0f);
    EXPECT_FLOAT_EQ(fade->color.a, 0.5f);
}

}  // namespace
