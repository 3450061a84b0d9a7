// Layout: anchors, pivot, size and position give the rectangles on the canvas and the screen,
// and the canvas scales its 1280 x 720 reference to the screen.
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UIFixture.h"

using engine::Rect;
using engine::RectTransform;
using engine::UI;
using engine::Vector2;

namespace {

// Checks the rectangles that come out of anchors, pivot, size, scale and the canvas factor. The
// tests place a panel or bar, set the layout fields directly and read back rect() in local units,
// CanvasRect() on the canvas or ScreenRect() in pixels. Canvas y grows upwards and screen y
// downwards.
class RectTransformTest : public UIFixture {
protected:
    engine::Ref<RectTransform> Child(engine::Transform* parent) {
        return engine::CreateUIObject("Child", parent)->GetComponent<RectTransform>();
    }
};

TEST_F(RectTransformTest, AnchorsPivotSizeAndPositionPlaceTheRectangleInItsParent) {
    // The panel spans x 100 to 500 and y 50 to 250. For the top right case the anchor point is
    // (500, 250), the offset makes it (490, 240), and a pivot of (1, 1) puts the 100 by 40 child's
    // origin at (390, 200). When stretched, sizeDelta adds to the anchored span: 400 - 20 = 380.
    auto panel = Place("Panel", {100, 50, 400, 200})->GetComponent<RectTransform>();
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect expected;  // on the canvas
    };
    // clang-format off
    const Case cases[] = {
        // what               anchorMin     anchorMax     pivot         sizeDelta   position
        {"centred",            {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40},  {0, 0},
         {250, 130, 100, 40}},
        {"top right corner",   {1, 1},       {1, 1},       {1, 1},       {100, 40},  {-10, -10},
         {390, 200, 100, 40}},
        {"stretched, margins", {0, 0},       {1, 1},       {0.5f, 0.5f}, {-20, -20}, {0, 0},
         {110, 60, 380, 180}},
        {"bottom strip",       {0, 0},       {1, 0},       {0.5f, 0},    {0, 30},    {0, 5},
         {100, 55, 400, 30}},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto rt = Child(panel->transform());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->anchoredPosition = c.position;
        EXPECT_EQ(rt->CanvasRect(), c.expected) << c.what;
    }
}

TEST_F(RectTransformTest, AParentsScaleShrinksItsChildrenAboutItsPivot) {
    auto panel = Place("Panel", {0, 0, 400, 200});
    panel->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // With the pivot moved to the centre, this position keeps the unscaled panel on 0, 0, 400,
    // 200, so the scale shrinks it about (200, 100).
    panel->GetComponent<RectTransform>()->anchoredPosition = {200, 100};
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
    auto rt = Child(panel->transform());
    rt->StretchToParent();
    EXPECT_EQ(rt->CanvasRect(), Rect(100, 50, 200, 100));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    // rect() is measured from the pivot and leaves out the parent's scale: the width is 100, not
    // 50, and the height stays 200.
    EXPECT_EQ(rt->rect(), Rect(-50, -100, 100, 200));
}

TEST_F(RectTransformTest, TheCanvasScalesItsReferenceResolutionToTheScreen) {
    struct Case {
        int width, height;
        float match, factor;
    };
    // At 2560 x 720 the width ratio is 2 and the height ratio 1. A match of 0 takes the width, 1
    // the height, and 0.5 their geometric mean, sqrt(2), not the average 1.5.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},  {2560, 1440, 0.5f, 2.0f},
        {1920, 1080, 0.5f, 1.5f}, {2560, 720, 0.5f, std::sqrt(2.0f)},
        {2560, 720, 0.0f, 2.0f},  {2560, 720, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        UI::SetScreenSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas->size().x * c.factor, static_cast<float>(c.width), 1e-2f);
    }
    // Expanding, the reference fits whole: a 20:9 screen is 1600 x 720, a 4:3 one 1280 x 960.
    const Case expanding[] = {{2400, 1080, 0, 1.5f}, {1440, 1080, 0, 1.125f}, {640, 360, 0, 0.5f}};
    // Expanding takes the smaller ratio: 1440 x 1080 gives min(1.125, 1.5) = 1.125. The match is
    // still 1 from the last case above and would give 1.5, so this also shows that it is ignored.
    canvas->expand = true;
    for (const Case& c : expanding) {
        UI::SetScreenSize(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.width << "x" << c.height;
        EXPECT_GE(canvas->size().x, 1280 - 1e-2f);
        EXPECT_GE(canvas->size().y, 720 - 1e-2f);
    }
    canvas->expand = false;
    UI::SetScreenSize(1920, 1080);
    auto bar = Place("Bar", {0, 0, 1280, 72})->GetComponent<RectTransform>();
    // At factor 1.5 the 72 units become 108 pixels. The bar lies at the bottom of the canvas, so
    // on the screen its top edge is at 1080 - 108 = 972.
    EXPECT_EQ(bar->ScreenRect(), Rect(0, 1080 - 108, 1920, 108));
}

}  // namespace
