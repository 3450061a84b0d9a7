// The UI's own art as drawn: icons show their own pixels where they lie, buttons sink while a
// finger holds them and come back on release, and labels over the pale sky carry a dark rim.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "RenderFixture.h"
#include "data/GlobalData.h"
#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {

using engine::Color;
using engine::Rect;

// The weights add up to 1, so white gives 1.0 and the thresholds below read as fractions of full
// brightness.
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class UiArtTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one must stop by
        // itself before it loads a scene.
        if (IsSkipped()) return;
        GlobalData::IsDayTime(1);  // the pale daytime sky
        engine::SceneManager::LoadScene("Menu");
        Step(60);
    }
    static Rect ScreenRectOf(const std::string& name) {
        engine::Ref<engine::GameObject> object = engine::GameObject::Find(name);
        EXPECT_TRUE(object) << name;
        // A missing object has already failed the test above. The empty rectangle only avoids
        // following a null reference.
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : Rect();
    }
    // Runs `test` on each pixel of the rectangle and adds up the true results. Edges are cut to
    // whole pixels and the right and bottom ones are left out: x from 10.6 to 20.9 visits 10 to
    // 19.
    template <class Test>
    static int Count(const Picture& p, const Rect& r, Test test) {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) count += test(p.At(x, y));
        return count;
    }
    // Puts each channel into steps of 1/20, so 0.52 and 0.54 both become 10 and faint shading does
    // not count as a new colour. Count serves just to visit the pixels; the answer is the size of
    // the set.
    static int Colours(const Picture& p, const Rect& r) {
        std::set<std::tuple<int, int, int>> seen;
        Count(p, r, [&](const Color& c) { return seen.emplace(int(c.r * 20), int(c.g * 20), int(c.b * 20)).second; });
        return static_cast<int>(seen.size());
    }
};

TEST_F(UiArtTest, TheCoinIconShowsItsGoldWhereItLies) {
    const Rect coin = ScreenRectOf("CoinIcon");
    const Picture picture = Shoot();
    const int gold = Count(picture, coin, [](const Color& c) { return c.r > 0.8f && c.g > 0.5f && c.g < 0.9f && c.b < 0.35f; });
    // A 50 x 50 icon needs more than 1000 gold pixels to pass.
    EXPECT_GT(gold, static_cast<int>(coin.width * coin.height * 0.4f)) << "the coin's square holds little gold";
}

TEST_F(UiArtTest, NoIconOnTheMenuIsABlankQuad) {
    const Picture picture = Shoot();
    int icons = 0;
    for (const engine::DrawItem& item : engine::UI::DrawList()) {
        auto* image = dynamic_cast<const engine::Image*>(item.graphic);
        // The cast gives null for graphics that are not images, and those are passed over like
        // images without a procedural sprite.
        if (!image || !image->sprite() || image->sprite()->fill != engine::SpriteFill::Procedural) continue;
        if (image->type == engine::Image::Type::Sliced) continue;  // the rounded faces are plain inside
        SCOPED_TRACE(image->gameObject()->name() + " showing " + image->sprite()->proceduralId);
        // A blank quad would show a single flat colour, so four different steps mean that
        // something is drawn inside.
        EXPECT_GE(Colours(picture, item.screenRect), 4);
        ++icons;
    }
    // Without this the test would pass when the loop had found no icon to check.
    EXPECT_GT(icons, 10) << "the menu shows its coin, pins, path and button icons";
}

TEST_F(UiArtTest, AButtonHeldDownSinksOntoItsEdgeAndComesBackOnRelease) {
    const Rect play = ScreenRectOf("PlayButton");
    // Just inside the top edge, and just below the bottom edge, in the middle.
    const int x = static_cast<int>(play.center().x), top = static_cast<int>(play.y + 2), under = static_cast<int>(play.yMax() + 2);
    // The same two points are compared in three pictures. Up, they show the face and the edge;
    // held, they show what lies behind and the sunk face; released, they must match the first
    // picture again.
    const Picture up = Shoot();
    engine::UI::PointerDown(play.center().x, play.center().y);
    const Picture held = Shoot();
    engine::UI::PointerMove(play.center().x, play.yMax() + 200);  // slides off: no click, just let go
    engine::UI::PointerUp(play.center().x, play.yMax() + 200);
    const Picture released = Shoot();
    const Color face = up.At(x, top), edge = up.At(x, under), behind = up.At(x, static_cast<int>(play.y - 6));
    // With a face at 0.8 the edge must be below 0.56. Held, the lower point must lie between the
    // two: over 0.1 brighter than the edge, yet over 0.05 darker than the face at rest.
    EXPECT_LT(Luminance(edge), Luminance(face) * 0.7f) << "no darker edge under the face";
    EXPECT_NEAR(Luminance(held.At(x, top)), Luminance(behind), 0.02f) << "what lies behind shows above the sunk face";
    EXPECT_GT(Luminance(held.At(x, under)), Luminance(edge) + 0.1f) << "the face, darkened, covers its edge";
    EXPECT_LT(Luminance(held.At(x, under)), Luminance(face) - 0.05f) << "a held face is darker";
    EXPECT_NEAR(Luminance(released.At(x, top)), Luminance(up.At(x, top)), 0.02f);
    EXPECT_NEAR(Luminance(released.At(x, under)), Luminance(up.At(x, under)), 0.02f);
}

TEST_F(UiArtTest, ALabelOverThePaleSkyHasADarkRim) {
    const Rect name = ScreenRectOf("LocationText");
    const Picture picture = Shoot();
    // The corner of the label stands for the sky behind it. Were that dark already, the dark
    // pixels counted below would prove nothing about the rim.
    ASSERT_GT(Luminance(picture.At(static_cast<int>(name.x + 2), static_cast<int>(name.y + 2))), 0.6f) << "a pale sky";
    const int white = Count(picture, name, [](const Color& c) { return Luminance(c) > 0.95f; });
    const int dark = Count(picture, name, [](const Color& c) { return Luminance(c) < 0.3f; });
    EXPECT_GT(white, 100) << "the letters";
    // The rim is measured against the letters: 300 white pixels call for more than 100 dark ones.
    EXPECT_GT(dark, white / 3) << "the sky is pale: only a rim makes dark pixels here";
}

}  // namespace
