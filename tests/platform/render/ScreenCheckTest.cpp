// The screen check on small screens made to fail: a covered button, an undersized one, two
// crowded ones, one cut by the screen's edge, overlapping labels, a label too long for its box
// or cut by the edge and a blank image; a sound screen that passes; and what a page reads of it.
#include "platform/window/ScreenCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vector2;

// Builds small screens out of buttons, labels and images on one canvas and compares what the
// screen check says with the expected words. Place positions a widget from the top-left corner,
// AddButton and AddLabel dress it so that it causes no fault by itself, and Check returns the
// faults as text. Widgets made later lie over earlier ones, so the order of the calls matters
// wherever one is to cover another. The last test reads single widgets through SeenWidgets instead
// of the list of faults.
class ScreenCheckTest : public SceneFixture {
public:
    ScreenCheckTest() {
        canvas = MakeObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // A UI object centred at `at` (from the top-left corner) with `size`.
    engine::Ref<engine::GameObject> Place(const std::string& name, Vector2 at, Vector2 size) {
        engine::Ref<engine::GameObject> object = engine::CreateUIObject(name, canvas->transform());
        engine::Ref<engine::RectTransform> rect = object->GetComponent<engine::RectTransform>();
        // Both anchors sit on the canvas's top-left corner, where y grows upwards, so `at.y` is
        // negated below: (640, 400) becomes (640, -400). With the anchors on one point, sizeDelta
        // is the full size of the widget.
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->anchoredPosition = {at.x, -at.y};
        rect->sizeDelta = size;
        return object;
    }
    engine::Ref<engine::Button> AddButton(const std::string& name, Vector2 at, Vector2 size = {200, 80}) {
        engine::Ref<engine::GameObject> object = Place(name, at, size);
        // An image without a picture and left white counts as a blank box, so the button gets a
        // colour.
        object->AddComponent<engine::Image>()->color = engine::Color(0.9f, 0.7f, 0.1f);
        return object->AddComponent<engine::Button>();
    }
    engine::Ref<engine::Text> AddLabel(const std::string& name, const std::string& text, Vector2 at,
                                       Vector2 size = {300, 40}) {
        engine::Ref<engine::Text> label = Place(name, at, size)->AddComponent<engine::Text>();
        label->SetText(text);
        label->fontSize = 28;
        label->alignment = engine::TextAnchor::MiddleCenter;
        // A label that took touches could cover a button beneath it and add a fault the case does
        // not ask for.
        label->raycastTarget = false;
        return label;
    }
    // 74 is the least width and height of a control and 12 the least gap between two; the expected
    // messages quote both numbers.
    static std::vector<std::string> Check() { return engine::CheckScreen({74, 12}); }

    engine::Ref<engine::GameObject> canvas;
};

// Puts one fault on each line; no faults give an empty string.
std::string Joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

TEST_F(ScreenCheckTest, ASoundScreenPasses) {
    // Play spans x from 540 to 740 and Back from 200 to 400, which leaves 140 between them, well
    // over 12.
    AddButton("Play", {640, 500});
    AddButton("Back", {300, 500});
    AddLabel("Title", "City Taxi", {640, 100});
    Place("Picture", {640, 300}, {100, 100})->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.5f, 0.9f);
    EXPECT_EQ(Joined(Check()), "");
}

TEST_F(ScreenCheckTest, EachFaultIsNamedWithItsWidgets) {
    struct Case {
        const char* what;
        std::function<void(ScreenCheckTest&)> build;
        const char* fault;
    };
    // The edge cases follow from centre and half size: Low is 80 high around y = 690 and so
    // reaches 730, and the label Speed is 40 high around 714 and reaches 734, both past the bottom
    // edge while their centres are still on the screen.
    const Case cases[] = {
        {"a covered button",
         [](ScreenCheckTest& t) {
             t.AddButton("Buy", {640, 400});
             // Made after Buy and larger than it, the card lies on top and hides its centre.
             t.Place("Card", {640, 400}, {240, 140})->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.1f, 0.1f);
         },
         "control \"Buy\": its centre (640, 400) is covered by \"Card\""},
        {"a button off the screen", [](ScreenCheckTest& t) { t.AddButton("Far", {1400, 400}); },
         "control \"Far\": its centre (1400, 400) is off the screen"},
        {"a small button", [](ScreenCheckTest& t) { t.AddButton("Tiny", {640, 400}, {60, 60}); },
         "control \"Tiny\" is 60 x 60, under 74 each way"},
        {"crowded buttons",
         [](ScreenCheckTest& t) {
             t.AddButton("Left", {500, 400});
             // Left ends at 500 + 100 = 600 and Right begins at 705 - 100 = 605, hence the 5 in
             // the message.
             t.AddButton("Right", {705, 400});
         },
         "controls \"Left\" and \"Right\" are 5 apart, under 12"},
        {"a button cut by the bottom edge", [](ScreenCheckTest& t) { t.AddButton("Low", {640, 690}); },
         "control \"Low\" lies partly off the screen"},
        {"overlapping labels",
         [](ScreenCheckTest& t) {
             t.AddLabel("Price", "1,500", {640, 300});
             t.AddLabel("Name", "City Hatch", {650, 310});
         },
         "labels \"Price\" and \"Name\" overlap"},
        {"a label too long",
         [](ScreenCheckTest& t) { t.AddLabel("Caption", "Attack speed of the car", {640, 300}, {100, 30}); },
         "label \"Caption\" (\"Attack speed of the car\") does not fit its 100 x 30 rect"},
        {"a label cut by the bottom edge", [](ScreenCheckTest& t) { t.AddLabel("Speed", "12 km/h", {640, 714}); },
         "label \"Speed\" (\"12 km/h\") lies partly off the screen"},
        {"a blank image",
         [](ScreenCheckTest& t) { t.Place("AlbumImage", {640, 300}, {240, 140})->AddComponent<engine::Image>(); },
         "image \"AlbumImage\" is a blank white box (no picture)"},
        {"an icon the atlas lacks",
         [](ScreenCheckTest& t) {
             // The message names the icon "cion", not the sprite's own name "Misspelt".
             t.Place("CoinIcon", {640, 300}, {60, 60})->AddComponent<engine::Image>()->SetSprite(
                 engine::Sprites::Register(engine::Sprite::Procedural("Misspelt", 60, 60, "cion")));
         },
         "image \"CoinIcon\" shows icon \"cion\", which the atlas lacks"},
    };
    for (const Case& c : cases) {
        // The cases share one canvas, so the widgets of the case before are removed, with a step
        // of the engine before the next are built; otherwise their faults would mix.
        for (engine::Transform* child : canvas->transform()->children()) engine::Destroy(child->gameObject());
        Step();
        c.build(*this);
        const std::string faults = Joined(Check());
        // Looks for the expected fault among all that are reported, so a case may cause others as
        // well.
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << " gave:\n" << faults;
    }
}

// A control reports its rectangle and why a finger misses it; a label where its glyphs land,
// inside its rectangle and smaller than it.
TEST_F(ScreenCheckTest, SeenWidgetsGiveRectanglesAndMisses) {
    AddButton("Buy", {640, 400});
    Place("Card", {640, 400}, {240, 140})->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.1f, 0.1f);
    AddButton("Play", {300, 600});
    AddLabel("Title", "City Taxi", {640, 100});
    std::map<std::string, engine::SeenWidget> seen;
    for (const engine::SeenWidget& w : engine::SeenWidgets()) seen[w.name] = w;
    // Card is neither a control nor a label and is not listed. The count is asserted because
    // indexing the map with an absent name would quietly add an empty widget.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen["Play"].control);
    // Centre (300, 600) less half of 200 x 80 gives the top-left corner (200, 560).
    EXPECT_EQ(seen["Play"].rect, engine::Rect(200, 560, 200, 80));
    EXPECT_EQ(seen["Play"].miss, "");
    EXPECT_NE(seen["Buy"].miss.find("covered by \"Card\""), std::string::npos) << seen["Buy"].miss;
    const engine::Rect text = seen["Title"].rect;
    EXPECT_FALSE(seen["Title"].control);
    // The label's own rectangle is 300 wide and runs from y = 80 to 120; the glyphs must be
    // narrower and stay within that height.
    EXPECT_GT(text.width, 50);
    EXPECT_LT(text.width, 300);
    EXPECT_GE(text.y, 80);
    EXPECT_LE(text.yMax(), 120);
}

}  // namespace
