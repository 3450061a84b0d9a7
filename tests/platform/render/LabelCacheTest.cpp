// Labels laid out once per change: a label drawn frame after frame unchanged is neither measured
// nor rasterised again; each thing its layout depends on lays it out anew; pictures are reused
// where the text stays and let go when the label goes.
#include "platform/window/LabelCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/ui/Text.h"
#include "support/FixedWidthFonts.h"
#include "support/SceneFixture.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Text;
using engine::TextAnchor;
using engine::gl::LabelCache;

class LabelCacheTest : public SceneFixture {
public:  // the table of changes below reaches in
    engine::Ref<Text> label = MakeObject("Label")->AddComponent<Text>();
    testsupport::FixedWidthFonts fonts;  // lines as high as the size
    Rect rect{10, 20, 200, 50};
    int pixels = 14;

    // Draws the label for `frames` frames and returns what the fonts were asked meanwhile.
    std::pair<int, int> Draw(LabelCache& cache, int frames = 1) {
        int measured = fonts.measured, made = fonts.made;
        for (int i = 0; i < frames; ++i) {
            cache.Get(*label, rect, pixels);
            cache.EndFrame();
        }
        return {fonts.measured - measured, fonts.made - made};
    }
};

TEST_F(LabelCacheTest, AnUnchangedLabelIsNeitherMeasuredNorRasterisedAgain) {
    label->SetText("Coins <b>120</b>");
    LabelCache cache(fonts);
    auto first = Draw(cache);
    EXPECT_GT(first.first, 0);
    EXPECT_EQ(first.second, 2);  // one picture per style
    EXPECT_EQ(Draw(cache, 100), std::make_pair(0, 0));
    const LabelCache::Layout& layout = cache.Get(*label, rect, pixels);
    ASSERT_EQ(layout.pieces.size(), 2u);
    EXPECT_EQ(layout.pieces[0].piece.text, "Coins ");
    EXPECT_EQ(layout.pieces[1].piece.text, "120");
    EXPECT_TRUE(layout.pieces[1].piece.bold);
    EXPECT_EQ(layout.pieces[1].piece.x, 10 + 60);
}

// Each change shows in the layout the next time the label is drawn, with the pictures that
// change needs and no more: a new colour or place keeps the pictures, new words or a new size
// make theirs.
TEST_F(LabelCacheTest, EachChangeLaysTheLabelOutAgain) {
    struct Case {
        const char* what;
        std::function<void(LabelCacheTest&)> change;
        int made;
        std::function<void(const LabelCache::Layout&)> check;
    };
    const Case cases[] = {
        {"text", [](LabelCacheTest& t) { t.label->SetText("Go now"); }, 1,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].piece.text, "Go now"); }},
        {"colour", [](LabelCacheTest& t) { t.label->color = Color::red(); }, 0,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].piece.color, Color::red()); }},
        {"size", [](LabelCacheTest& t) { t.pixels = 28; }, 1,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].picture.height, 28); }},
        {"alignment", [](LabelCacheTest& t) { t.label->alignment = TextAnchor::UpperRight; }, 0,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].piece.x, 10 + 200 - 50); }},
        {"place", [](LabelCacheTest& t) { t.rect.y = 300; }, 0,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].piece.y, 300); }},
        {"wrap width", [](LabelCacheTest& t) { t.rect.width = 40; }, 2,
         [](const auto& l) { EXPECT_EQ(l.pieces.size(), 2u); }},
        {"rich text off", [](LabelCacheTest& t) { t.label->richText = false; }, 1,
         [](const auto& l) { EXPECT_EQ(l.pieces[0].piece.text, "Go <#FF0000>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label->SetText(std::string(c.what) == "rich text off" ? "Go <#FF0000>" : "Go on");
        label->color = Color::white();
        label->alignment = TextAnchor::UpperLeft;
        label->richText = true;
        rect = {10, 20, 200, 50};
        pixels = 14;
        LabelCache cache(fonts);
        Draw(cache, 3);
        c.change(*this);
        auto asked = Draw(cache);
        EXPECT_GT(asked.first, 0) << "not measured again";
        EXPECT_EQ(asked.second, c.made);
        c.check(cache.Get(*label, rect, pixels));
        EXPECT_EQ(Draw(cache, 5), std::make_pair(0, 0)) << "measured again without a change";
    }
    EXPECT_TRUE(fonts.live.empty()) << "pictures kept after their caches went";
}

TEST_F(LabelCacheTest, TheLayoutOfALabelNoLongerDrawnIsLetGo) {
    label->SetText("Level 3");
    LabelCache cache(fonts);
    Draw(cache);
    EXPECT_EQ(fonts.live.size(), 1u);
    for (int i = 0; i < 200; ++i) cache.EndFrame();  // hidden or gone
    EXPECT_TRUE(fonts.live.empty());
    EXPECT_EQ(Draw(cache).second, 1);  // shown again: made anew
    cache.Clear();
    EXPECT_TRUE(fonts.live.empty());
}

TEST_F(LabelCacheTest, LabelsOfTheSameTextEachKeepTheirOwnLayout) {
    auto other = MakeObject("Other")->AddComponent<Text>();
    label->SetText("Next");
    other->SetText("Next");
    LabelCache cache(fonts);
    Rect there{500, 400, 100, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Get(*label, rect, pixels).pieces[0].piece.x, 10);
        EXPECT_EQ(cache.Get(*other, there, pixels).pieces[0].piece.x, 500);
        cache.EndFrame();
    }
    EXPECT_EQ(fonts.made, 2);
}

}  // namespace
