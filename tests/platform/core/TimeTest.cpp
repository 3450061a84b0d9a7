// Game time: the capped scaled delta, the fixed step's own delta, and the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "support/SceneFixture.h"

namespace {

using engine::Time;

// Notes what the clock reads inside each kind of callback.
class ClockReader : public engine::Behaviour {
  public:
    // No callback can read a negative delta or time here, so a field still at -1 means that its
    // callback did not run.
    float fixedDelta = -1.0f;
    float fixedTime = -1.0f;
    float updateDelta = -1.0f;
    void FixedUpdate() override {
        fixedDelta = Time::deltaTime();
        // Overwritten by each fixed step, so after a frame with several steps it holds the time of
        // the last one.
        fixedTime = Time::time();
    }
    void Update() override { updateDelta = Time::deltaTime(); }
};

class TimeTest : public SceneFixture {};

TEST_F(TimeTest, TheScaledDeltaIsCappedAtAThirdOfASecond) {
    engine->Step(1.0f);
    // A one-second frame moves game time by a third of a second, while the unscaled clock takes
    // the whole second.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
    engine->Step(0.25f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f) << "a frame under the cap is kept whole";
}

TEST_F(TimeTest, FixedUpdateSeesTheFixedStepAndItsOwnTime) {
    auto reader = MakeObject("Clock")->AddComponent<ClockReader>();
    engine->SetFrameDelta(0.05f);
    Step();  // fixed steps at 0.02 and 0.04
    EXPECT_FLOAT_EQ(reader->fixedDelta, 0.02f);
    EXPECT_NEAR(reader->fixedTime, 0.04f, 1e-6f);
    // Inside Update the same call gives the frame's own 0.05 again, not the 0.02 that FixedUpdate
    // read.
    EXPECT_FLOAT_EQ(reader->updateDelta, 0.05f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, AZeroScaleStopsGameTimeButNotRealTime) {
    Step(6);
    const float before = Time::time();
    Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::time(), before);
    // The 6 frames before the stop and the 30 after it, at 60 frames a second, make 0.6 seconds of
    // real time.
    EXPECT_NEAR(Time::unscaledTime(), 36.0f / 60.0f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 36);
}

TEST_F(TimeTest, ANegativeOrNonFiniteScaleIsRefused) {
    // A scale other than the default 1 shows that a refused value keeps the current scale and does
    // not reset it.
    Time::SetTimeScale(0.5f);
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.5f) << bad;
    }
    EXPECT_EQ(log.Count("Time.timeScale: refused"), 3);
}

TEST_F(TimeTest, EachEngineStartsTheClockAfresh) {
    Time::SetTimeScale(0.0f);
    Step(10);
    // The old engine goes first: assigning over it would build the new engine while the old one
    // still existed. The ten frames and the zero scale are what the new engine has to clear.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
