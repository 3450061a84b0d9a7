// Images: the fill amount stays within 0..1, and native size follows the sprite's pixels.
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <limits>

#include "UIFixture.h"

using engine::Image;
using engine::Ref;
using engine::Vector2;

namespace {

// Checks Image's fill amount against values in range, out of range and not a number, and
// SetNativeSize with and without a sprite.
class ImageTest : public UIFixture {};

TEST_F(ImageTest, TheFillAmountIsClampedToZeroToOneAndANaNLeavesItAsItWas) {
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {
        {0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f},
        {0.0f, 0.0f}, {1.0f, 1.0f},  {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const Case& c : cases) {
        // A new image for each case keeps one value from leaking into the next: the 1 expected
        // after a NaN is the fill amount an image starts with.
        Ref<Image> bar = Widget<Image>("Bar", {0, 0, 100, 10});
        bar->type = Image::Type::Filled;
        bar->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(bar->fillAmount(), c.expected) << "set " << c.set;
    }
}

TEST_F(ImageTest, NativeSizeTakesTheSpritesPixelsAndPinsTheAnchors) {
    Ref<Image> icon = Widget<Image>("Icon", {10, 10, 50, 50});
    auto rt = icon->rectTransform();
    rt->anchorMin = {0.2f, 0.3f};
    rt->anchorMax = {0.8f, 0.9f};
    icon->SetNativeSize();  // no sprite yet: nothing changes
    EXPECT_TRUE(rt->sizeDelta == Vector2(50, 50));
    EXPECT_TRUE(rt->anchorMax == Vector2(0.8f, 0.9f));

    icon->SetSprite(std::make_shared<const engine::Sprite>(
        engine::Sprite::Solid("coin", 64, 32, engine::Color::yellow())));
    icon->SetNativeSize();
    EXPECT_TRUE(rt->sizeDelta == Vector2(64, 32));
    // The upper anchor closes onto the lower one, so sizeDelta alone is the size. Left at 0.2 and
    // 0.8, the anchors would add 0.6 of the parent's width to the 64.
    EXPECT_TRUE(rt->anchorMax == Vector2(0.2f, 0.3f));
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
}

}  // namespace
