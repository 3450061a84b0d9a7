// Which frames of a calm screen are drawn, frame by frame: play frames always; on a calm screen
// the frames that change, those shortly after input, and a still screen now and then.
#include "platform/window/RedrawPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::RedrawPolicy;

constexpr int kGrace = RedrawPolicy::kGraceFrames;
constexpr int kStill = RedrawPolicy::kStillFrames;

// Frames as letters: p a play frame, . a quiet calm frame, i calm with input, m calm with a
// change on screen. Gives one letter a frame back: # drawn, . not.
std::string Drawn(const std::string& frames) {
    RedrawPolicy policy;
    std::string out;
    for (char f : frames) out += policy.ShouldDraw({f != 'p', f == 'i', f == 'm'}) ? '#' : '.';
    return out;
}

std::string Times(int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A still stretch of `n` quiet frames right after a picture: one picture every kStill frames.
std::string StillAfterPicture(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += i % kStill == 0 ? '#' : '.';
    return out;
}

TEST(RedrawPolicyTest, WhichFramesAreDrawn) {
    struct Case {
        const char* what;
        std::string frames, drawn;
    };
    const Case cases[] = {
        {"play frames, still or not", "pppp", "####"},
        {"a still calm screen now and then", Times(3 * kStill, "."), StillAfterPicture(3 * kStill)},
        {"each change as it happens", "m..m.mm.", "#..#.##."},
        {"input, then a while after it", "i" + Times(kGrace + kStill, "."),
         "#" + Times(kGrace, "#") + StillAfterPicture(kStill)},
        {"input in a row keeps it drawing", "i.i" + Times(kGrace, ".") + ".", Times(3 + kGrace, "#") + "."},
        {"from play to a still calm screen", "pp" + Times(kStill, "."), "##" + StillAfterPicture(kStill)},
        {"a change restarts the count to the next still picture", Times(kStill - 1, ".") + "m" + Times(kStill, "."),
         Times(kStill - 1, ".") + "#" + StillAfterPicture(kStill)},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.frames), c.drawn) << c.what;
}

}  // namespace
