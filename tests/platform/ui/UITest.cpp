// The UI's way in and out: finding and pressing buttons by name as a script does, pointer presses
// routed to the topmost widget under them, and the dump of the active UI tree.
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using engine::Button;
using engine::Image;
using engine::Rect;
using engine::Ref;
using engine::UI;

namespace {

class UITest : public UIFixture {
protected:
    // A button with its image, counting its clicks in `clicks[name]` order.
    Ref<Button> MakeButton(const std::string& name, Rect r, engine::Transform* parent = nullptr) {
        Ref<engine::GameObject> object = Place(name, r, parent);
        object->AddComponent<Image>();
        Ref<Button> b = object->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    std::vector<std::string> clicks;
};

TEST_F(UITest, FindButtonTakesTheFirstActiveInteractableButtonOfThatName) {
    Ref<Button> hidden = MakeButton("Play", {0, 0, 10, 10});
    Ref<Button> locked = MakeButton("Play", {0, 20, 10, 10});
    Ref<Button> disabled = MakeButton("Play", {0, 40, 10, 10});
    Ref<Button> open = MakeButton("Play", {0, 60, 10, 10});
    MakeButton("Play", {0, 80, 10, 10});
    MakeButton("Home", {0, 100, 10, 10});
    hidden->gameObject()->SetActive(false);
    locked->SetInteractable(false);
    disabled->SetEnabled(false);
    EXPECT_EQ(UI::FindButton("Play"), open);
    EXPECT_TRUE(UI::ClickButton("Play"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_FALSE(UI::FindButton("play"));  // names are case-sensitive
    EXPECT_FALSE(UI::ClickButton("Garage"));

    // A button under a hidden panel is not found, nor one that is not under a canvas.
    Ref<engine::GameObject> panel = Place("Panel", {0, 0, 100, 100});
    MakeButton("Garage", {0, 0, 10, 10}, panel->transform());
    panel->SetActive(false);
    EXPECT_FALSE(UI::FindButton("Garage"));
    MakeObject("Garage")->AddComponent<Button>();
    EXPECT_FALSE(UI::FindButton("Garage"));
    panel->SetActive(true);
    EXPECT_TRUE(UI::FindButton("Garage"));
}

TEST_F(UITest, FindTextTakesTheFirstActiveEnabledLabelOfThatName) {
    auto off = Widget<engine::Text>("Coins", {0, 0, 10, 10});
    auto on = Widget<engine::Text>("Coins", {0, 0, 10, 10});
    off->SetEnabled(false);
    on->SetText("earned $250");
    ASSERT_TRUE(UI::FindText("Coins"));
    EXPECT_EQ(UI::FindText("Coins")->text(), "earned $250");
    EXPECT_FALSE(UI::FindText("XP"));
}

// A cover over the canvases (a banner advert) takes the touches where it lies: the button under
// it is not reached there, and is again once the cover has gone.
TEST_F(UITest, ACoverTakesTheTouchesWhereItLies) {
    Ref<Button> play = MakeButton("Play", {100, 100, 200, 100});
    const engine::Vector2 c = CentreOf(*play->gameObject());
    UI::SetCover([](float x, float) { return x < 200 ? std::string("Test Ad") : std::string(); });
    EXPECT_EQ(UI::CoverAt(c.x - 60, c.y), "Test Ad");
    EXPECT_FALSE(UI::SelectableAt(c.x - 60, c.y));
    UI::Tap(c.x - 60, c.y);
    EXPECT_TRUE(clicks.empty()) << "the covered part of the button";
    UI::Tap(c.x + 60, c.y);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"})) << "the uncovered part still works";
    UI::SetCover(nullptr);
    UI::Tap(c.x - 60, c.y);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UITest, APressAndReleaseOverAButtonClicksItAndOnlyThat) {
    Ref<Button> play = MakeButton("Play", {100, 100, 200, 100});
    const engine::Vector2 c = CentreOf(*play->gameObject());
    Tap(*play->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

    // Released elsewhere: no click; back over it before the release: a click.
    clicks.clear();
    UI::PointerDown(c.x, c.y);
    EXPECT_TRUE(play->isHeld());
    UI::PointerUp(700, 500);
    EXPECT_FALSE(play->isHeld());
    UI::PointerDown(c.x, c.y);
    UI::PointerMove(700, 500);
    UI::PointerMove(c.x, c.y);
    UI::PointerUp(c.x, c.y);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));

    // A press elsewhere that ends over the button, and one that loses interactability while
    // held, do nothing; nor does a pointer that never went down.
    clicks.clear();
    UI::PointerDown(700, 500);
    UI::PointerUp(c.x, c.y);
    UI::PointerDown(c.x, c.y);
    play->SetInteractable(false);
    play->SetInteractable(true);
    UI::PointerUp(c.x, c.y);
    UI::PointerUp(c.x, c.y, 3);
    EXPECT_TRUE(clicks.empty());

    // Touches are told apart by their ids.
    UI::PointerDown(c.x, c.y, 1);
    UI::PointerDown(700, 500, 2);
    UI::PointerUp(700, 500, 2);
    UI::PointerUp(c.x, c.y, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(UITest, ThePressGoesToTheTopmostRaycastTargetAndAPanelOverAButtonSwallowsIt) {
    Ref<Button> under = MakeButton("Under", {100, 100, 200, 100});
    Ref<Button> over = MakeButton("Over", {150, 100, 200, 100});  // a later sibling draws on top
    Tap(*under->gameObject());  // the centre of "Under" lies under "Over"
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));

    // A label on a button passes the press to its button.
    auto label = Widget<engine::Text>("Label", {0, 0, 200, 100}, over->transform());
    clicks.clear();
    Tap(*label->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));

    // A full-screen image over both takes the press, unless it is no raycast target.
    Ref<Image> fade = Widget<Image>("Fade", {0, 0, 1280, 720});
    clicks.clear();
    Tap(*over->gameObject());
    EXPECT_TRUE(clicks.empty());
    fade->raycastTarget = false;
    Tap(*over->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));

    // A canvas of a higher sorting order is on top of this one.
    Ref<engine::GameObject> popup = engine::CreateUIObject("Popup", nullptr);
    popup->AddComponent<engine::Canvas>()->sortingOrder = 5;
    MakeButton("Close", {0, 0, 1280, 720}, popup->transform());
    clicks.clear();
    Tap(*over->gameObject());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(UI::Raycast(640, 360)->gameObject()->name(), "Close");
}

TEST_F(UITest, ThePressLandsWhereTheButtonIsDrawnOnAScreenOfAnotherSize) {
    UI::SetScreenSize(2560, 1440);  // twice the reference resolution
    Ref<Button> play = MakeButton("Play", {100, 100, 200, 100});
    const Rect r = play->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_EQ(r, Rect(200, 1440 - 400, 400, 200));
    UI::PointerDown(210, 1430 - 200);
    UI::PointerUp(210, 1430 - 200);
    UI::PointerDown(150, 1000);  // where it would be at 1280 x 720
    UI::PointerUp(150, 1000);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(UITest, TheDumpListsTheActiveTreeWithKindsTextsAndStates) {
    Ref<engine::GameObject> menu = Place("Menu", {0, 0, 1280, 720});
    Ref<Button> play = MakeButton("Play", {0, 0, 100, 50}, menu->transform());
    Widget<engine::Text>("Label", {0, 0, 100, 50}, play->transform())->SetText("<b>Play</b>");
    MakeButton("Garage", {0, 60, 100, 50}, menu->transform())->SetInteractable(false);
    auto volume = Widget<engine::Slider>("Volume", {0, 120, 100, 20}, menu->transform());
    volume->SetValue(0.5f);
    Widget<engine::InputField>("Name", {0, 150, 100, 20}, menu->transform())->SetText("Ann");
    auto bar = Widget<Image>("Bar", {0, 200, 100, 20}, menu->transform());
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.25f);
    Place("Hidden", {0, 0, 1, 1}, menu->transform())->SetActive(false);

    EXPECT_EQ(UI::Dump(), (std::vector<std::string>{
                              "Canvas [Canvas 0]",
                              "  Menu",
                              "    Play [Image] [Button]",
                              "      Label [Text \"Play\"]",
                              "    Garage [Image] [Button off]",
                              "    Volume [Slider 0.5]",
                              "    Name [InputField \"Ann\"]",
                              "    Bar [Image fill 0.25]",
                          }));
}

}  // namespace
