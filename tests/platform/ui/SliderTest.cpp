// Sliders: a new value notifies the listeners once, an unchanged or out-of-range repeat does not,
// and a drag on the track sets the value under the pointer.
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Image.h"

using engine::Ref;
using engine::Slider;
using engine::UI;

namespace {

// Checks a slider's value when set from code, by a change of range and by dragging. The fixture
// puts the slider on a 400 by 40 track and records each notified value in heard, so the tests can
// compare both the value and the exact run of notifications.
class SliderTest : public UIFixture {
protected:
    SliderTest() {
        track = Place("Music", {100, 100, 400, 40});
        track->AddComponent<engine::Image>();
        slider = track->AddComponent<Slider>();
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }

    Ref<engine::GameObject> track;
    Ref<Slider> slider;
    std::vector<float> heard;
};

TEST_F(SliderTest, SettingTheValueNotifiesOnlyWhenItChanges) {
    slider->SetValue(0.4f);
    slider->SetValue(0.4f);
    slider->SetValue(1.5f);  // clamped to 1
    slider->SetValue(2.0f);  // clamped to 1 again: no change
    slider->SetValue(-1.0f);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    // Six calls, three notifications: the repeated 0.4, the second clamp to 1 and the NaN add
    // none.
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 1.0f, 0.0f}));
    EXPECT_EQ(slider->value(), 0.0f);

    slider->SetValueWithoutNotify(0.7f);
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SliderTest, ARangeClampsTheValueAndNormalisesIt) {
    slider->SetValue(1.0f);
    slider->SetRange(2.0f, 0.5f);  // given backwards
    EXPECT_FLOAT_EQ(slider->minValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->maxValue(), 2.0f);
    // The swapped ends give 0.5 to 2, where 1 stands at (1 - 0.5) / (2 - 0.5) = 1/3.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f / 3.0f);
    slider->SetRange(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The first range left the value at 1 and so stayed silent; the second pushed it down to 0.5
    // and notified.
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(SliderTest, APointerDraggingOnTheTrackSetsTheValueUnderItUntilItLetsGo) {
    const engine::Rect r = track->GetComponent<engine::RectTransform>()->ScreenRect();
    const float y = r.center().y;
    UI::PointerDown(r.x + r.width * 0.25f, y);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // Once pressed, the track keeps the drag and x alone sets the value.
    UI::PointerMove(r.x + r.width * 0.75f, y + 300.0f);  // off the track, still held
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Past the right end the value stops at the maximum.
    UI::PointerMove(r.xMax() + 50.0f, y);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    UI::PointerUp(r.xMax() + 50.0f, y);
    // After the release this move to the left end, worth 0, must do nothing.
    UI::PointerMove(r.x, y);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    slider->SetInteractable(false);
    // Pressing the left end would set 0 if the slider still took input.
    UI::PointerDown(r.x, y);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

}  // namespace
