// Frame pacing against a hand-driven clock: how long each frame is held, a late frame, a change
// of rate.
#include "platform/window/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = engine::FramePacer::Clock;
using std::chrono::milliseconds;

// A clock that moves only when a frame's work or a sleep moves it.
struct FakeTime {
    Clock::time_point at{milliseconds(1000)};
    std::vector<milliseconds> slept;
    engine::FramePacer Pacer() {
        return engine::FramePacer([this] { return at; }, [this](Clock::time_point until) {
            slept.push_back(std::chrono::duration_cast<milliseconds>(until - at));
            at = until;
        });
    }
};

TEST(FramePacerTest, EachFrameIsHeldToItsPeriodWhateverItsWork) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    pacer.EndFrame(100);  // the first frame sets the count going
    const Clock::time_point start = time.at;
    for (int work : {2, 5, 9, 0}) {
        time.at += milliseconds(work);
        pacer.EndFrame(100);
    }
    EXPECT_EQ(time.at - start, milliseconds(40));
    EXPECT_EQ(time.slept, (std::vector<milliseconds>{milliseconds(8), milliseconds(5), milliseconds(1), milliseconds(10)}));
}

TEST(FramePacerTest, ALateFrameIsNotMadeUpByHurryingTheNext) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    pacer.EndFrame(50);
    time.at += milliseconds(70);  // more than three periods late
    pacer.EndFrame(50);
    EXPECT_TRUE(time.slept.empty());
    time.at += milliseconds(5);
    pacer.EndFrame(50);
    ASSERT_EQ(time.slept.size(), 1u);
    EXPECT_EQ(time.slept.back(), milliseconds(15));
}

TEST(FramePacerTest, ASlowerRateHoldsLongerAndNoRateHoldsNothing) {
    FakeTime time;
    engine::FramePacer pacer = time.Pacer();
    pacer.EndFrame(60);
    pacer.EndFrame(30);
    ASSERT_EQ(time.slept.size(), 1u);
    EXPECT_EQ(time.slept.back(), milliseconds(33));
    pacer.EndFrame(0);
    EXPECT_EQ(time.slept.size(), 1u);
}

}  // namespace
