// Banner rectangles on screens of every landscape shape: a banner keeps its dp size at the
// phone's density, and a 4:3 screen is not taken for a small phone.
#include <gtest/gtest.h>

#include "AdsNetworkFixture.h"
#include "platform/ads/BannerLayout.h"

namespace {

using engine::AdPosition;
using engine::AdSize;
using engine::BannerLayout;

TEST(BannerLayoutTest, BannersKeepTheirDpSizeOnEveryScreenShape) {
    struct Case {
        float width, height;
        float pixelsPerDp;
    };
    const Case cases[] = {
        {1280, 720, 2},      // desktop
        {1920, 1080, 3},     // 16:9
        {2400, 1080, 3},     // 20:9: the extra width is more dp, not bigger dp
        {2520, 1080, 3},     // 21:9
        {1440, 1080, 2.25f}, // 4:3: at least 640 dp wide
        {800, 360, 1},       // a browser page at phone size
        {300, 200, 1},       // never below one pixel per dp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FLOAT_EQ(BannerLayout::DpScale(c.width, c.height), c.pixelsPerDp);
        const engine::BannerRect top = BannerLayout::Place(AdSize::Banner(), AdPosition::TopRight, c.width, c.height);
        EXPECT_FLOAT_EQ(top.width, std::min(c.width, 320 * c.pixelsPerDp));
        EXPECT_FLOAT_EQ(top.x + top.width, c.width) << "flush with the right edge";
        EXPECT_FLOAT_EQ(top.y, 0);
        const engine::BannerRect rect =
            BannerLayout::Place(AdSize::MediumRectangle(), AdPosition::BottomLeft, c.width, c.height);
        EXPECT_FLOAT_EQ(rect.x, 0);
        EXPECT_FLOAT_EQ(rect.y + rect.height, c.height) << "flush with the bottom edge";
    }
}

class BannerTouchTest : public AdsNetworkFixture {};

// At 1280 x 720 (2 px per dp) the standard banner at the top right spans x 640..1280, y 0..100.
TEST_F(BannerTouchTest, AFingerFindsAVisibleBannerOnlyInsideItsRectangle) {
    auto view = engine::BannerView::Create("b", AdSize::Banner(), AdPosition::TopRight);
    EXPECT_EQ(BannerLayout::BannerAt(700, 50, 1280, 720), "") << "not loaded yet";
    view->LoadAd({});
    StepSeconds(0.6f);
    const struct {
        float x, y;
        const char* found;
    } taps[] = {{700, 50, "Test Ad 320x50"}, {1279, 0, "Test Ad 320x50"}, {639, 50, ""}, {700, 100, ""}};
    for (const auto& t : taps) EXPECT_EQ(BannerLayout::BannerAt(t.x, t.y, 1280, 720), t.found) << t.x << "," << t.y;
    view->Hide();
    EXPECT_EQ(BannerLayout::BannerAt(700, 50, 1280, 720), "") << "hidden";
}

}  // namespace
