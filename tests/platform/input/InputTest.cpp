// Input state: edge flags that last exactly one frame, axis clamping, pointers and key names.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Core.h"

namespace engine {
namespace {

// Records, in every frame's Update and fixed step, what the key's flags read.
struct KeyProbe : Behaviour {
    struct Seen {
        bool held, down, up;
    };
    std::vector<Seen> frames;
    std::vector<std::pair<int, bool>> fixedSteps;  // (frame, down seen)
    // One frame can hold several fixed steps, so the frame number is stored with the flag; the
    // position in the list alone would not tell which frame an entry belongs to.
    void FixedUpdate() override { fixedSteps.emplace_back(Time::frameCount(), Input::GetKeyDown(Key::W)); }
    void Update() override {
        frames.push_back({Input::GetKey(Key::W), Input::GetKeyDown(Key::W), Input::GetKeyUp(Key::W)});
    }
};

class InputTest : public ::testing::Test {
protected:
    // Input keeps its state in statics that outlive the fixture's engine, so it is reset on both
    // sides of a test; a key left held would otherwise carry over into the next one.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Hands back a probe with empty records, so entry 0 belongs to the first Step the test makes
    // itself. Press keys only after this call: its own Step would use up their edges, and the
    // clearing would discard the entry that showed them.
    KeyProbe& AddProbe() {
        probe = GameObject::Create("probe")->AddComponent<KeyProbe>();
        engine.Step();  // the probe joins the per-frame walk
        probe->frames.clear();
        probe->fixedSteps.clear();
        return *probe;
    }

    Engine engine;
    Ref<KeyProbe> probe;
};

TEST_F(InputTest, KeyEdgesLastExactlyTheNextFrame) {
    KeyProbe& p = AddProbe();
    Input::SetKey(Key::W, true);
    engine.Step();
    Input::SetKey(Key::W, true);  // a repeat is no new press
    engine.Step();
    Input::SetKey(Key::W, false);
    engine.Step();
    engine.Step();

    // One entry per Step since the records were cleared: press, repeated press, release, idle.
    ASSERT_EQ(p.frames.size(), 4u);
    EXPECT_TRUE(p.frames[0].held && p.frames[0].down && !p.frames[0].up);
    EXPECT_TRUE(p.frames[1].held && !p.frames[1].down && !p.frames[1].up);
    EXPECT_TRUE(!p.frames[2].held && !p.frames[2].down && p.frames[2].up);
    EXPECT_TRUE(!p.frames[3].held && !p.frames[3].down && !p.frames[3].up);
}

TEST_F(InputTest, PressAndReleaseBetweenFramesShowBothEdgesOnce) {
    engine.SetFrameDelta(0.05f);  // frames that hold two or three fixed steps
    KeyProbe& p = AddProbe();
    Input::SetKey(Key::W, true);
    Input::SetKey(Key::W, false);
    engine.Step();
    // Read between the two Steps, so it is the number of the frame that just ran and saw the
    // press.
    const int pressFrame = Time::frameCount();
    engine.Step();

    ASSERT_EQ(p.frames.size(), 2u);
    // The key is already up when the frame runs, so held is false, yet both edges are reported: a
    // tap shorter than a frame is not lost.
    EXPECT_TRUE(!p.frames[0].held && p.frames[0].down && p.frames[0].up);
    EXPECT_TRUE(!p.frames[1].down && !p.frames[1].up);
    // Every fixed step of the press frame saw the press; none of the next frame did.
    ASSERT_GE(p.fixedSteps.size(), 4u);
    // The comparison works both ways: a step of the press frame must read true and a step of the
    // other frame must read false.
    for (auto [frame, down] : p.fixedSteps) EXPECT_EQ(down, frame == pressFrame) << frame;
}

TEST_F(InputTest, ControllerAxesAreClampedToTheirRanges) {
    struct Case {
        ControllerAxis axis;
        float in, out;
    };
    // NaN fails every ordered comparison, so a plain less-than or greater-than clamp could let it
    // through; the expected reading is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {ControllerAxis::LeftX, -0.4f, -0.4f},      {ControllerAxis::LeftX, -3.0f, -1.0f},
        {ControllerAxis::RightY, 2.0f, 1.0f},       {ControllerAxis::TriggerLeft, -0.5f, 0.0f},
        {ControllerAxis::TriggerRight, 0.7f, 0.7f}, {ControllerAxis::LeftY, nan, 0.0f},
    };
    for (const Case& c : cases) {
        // Read back without a Step in between: an axis value counts at once, while the edge flags
        // are tied to frames.
        Input::SetControllerAxis(c.axis, c.in);
        EXPECT_FLOAT_EQ(Input::GetControllerAxis(c.axis), c.out) << "input " << c.in;
    }
}

TEST_F(InputTest, ControllerButtonEdgesFollowTheFrame) {
    Input::SetControllerButton(ControllerButton::A, true);
    engine.Step();
    EXPECT_TRUE(Input::GetControllerButton(ControllerButton::A));
    EXPECT_TRUE(Input::GetControllerButtonDown(ControllerButton::A));
    engine.Step();
    EXPECT_FALSE(Input::GetControllerButtonDown(ControllerButton::A));
    Input::SetControllerButton(ControllerButton::A, false);
    engine.Step();
    EXPECT_TRUE(Input::GetControllerButtonUp(ControllerButton::A));
    EXPECT_FALSE(Input::GetControllerButton(ControllerButton::A));
}

TEST_F(InputTest, PointerIsListedWhileDownAndForOneFrameAfterRelease) {
    // The 7 is an identifier chosen by the caller, not a position in the list, which holds one
    // entry here.
    Input::SetPointer(7, {10, 20}, true);
    Input::SetPointer(3, {1, 1}, false);  // never down: nothing to list
    engine.Step();
    ASSERT_EQ(Input::pointers().size(), 1u);
    PointerState first = *Input::GetPointer(7);
    EXPECT_TRUE(first.down && first.pressedThisFrame);
    EXPECT_EQ(first.position, Vector2(10, 20));

    Input::SetPointer(7, {30, 40}, true);
    engine.Step();
    EXPECT_FALSE(Input::GetPointer(7)->pressedThisFrame);
    EXPECT_EQ(Input::GetPointer(7)->position, Vector2(30, 40));

    // The released pointer stays listed for the following frame so that its readers can still see
    // releasedThisFrame; the Step after that drops it.
    Input::SetPointer(7, {35, 45}, false);
    engine.Step();
    PointerState released = *Input::GetPointer(7);
    EXPECT_TRUE(!released.down && released.releasedThisFrame);
    engine.Step();
    EXPECT_FALSE(Input::GetPointer(7).has_value());
    EXPECT_TRUE(Input::pointers().empty());
}

TEST_F(InputTest, ResetForgetsEverything) {
    Input::SetKey(Key::Space, true);
    Input::SetControllerAxis(ControllerAxis::LeftX, 0.5f);
    Input::SetPointer(0, {1, 2}, true);
    // No Step runs between the setters and Reset, so changes that no frame has seen yet must go as
    // well.
    Input::Reset();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetControllerAxis(ControllerAxis::LeftX), 0.0f);
    EXPECT_TRUE(Input::pointers().empty());
}

TEST(KeyNames, RoundTripAndRejectUnknownNames) {
    // Relies on the Key values running from 0 to Count without gaps. A key added before Count is
    // covered automatically, and one without a usable name fails, because an empty optional does
    // not equal any key.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(Key::F11), "F11");
    EXPECT_FALSE(KeyFromName("space").has_value());  // names are case-sensitive
    EXPECT_FALSE(KeyFromName("").has_value());
}

}  // namespace
}  // namespace engine
