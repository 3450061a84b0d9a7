// The screens that show banners keep their controls and their words clear of them: in each
// state, every control a finger can press and every label with text lies outside the
// rectangles of the banners on show there (the standard banner at the top right, and the
// medium rectangle at the bottom left where the loading screen, the pause and the result panels
// ask for it), at every screen shape from 4:3 to 21:9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/MenuSceneFixture.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

using engine::AdPosition;
using engine::AdSize;

class BannerClearanceTest : public MenuSceneFixture {
  protected:
    ~BannerClearanceTest() override { engine::UI::SetScreenSize(1280, 720); }
    // The banners of a state, placed on the current screen.
    static std::vector<engine::BannerRect> Banners(bool mediumRectangle) {
        const engine::Vector2 screen = engine::UI::screenSize();
        std::vector<engine::BannerRect> rects = {
            engine::BannerLayout::Place(AdSize::Banner(), AdPosition::TopRight, screen.x, screen.y)};
        if (mediumRectangle)
            rects.push_back(engine::BannerLayout::Place(AdSize::MediumRectangle(), AdPosition::BottomLeft, screen.x, screen.y));
        return rects;
    }
    static bool Meets(const engine::Rect& r, const engine::BannerRect& b) {
        return r.x < b.x + b.width && b.x < r.xMax() && r.y < b.y + b.height && b.y < r.yMax();
    }
    static bool OnShow(const engine::Behaviour& c) {
        engine::Ref<engine::Canvas> canvas = c.GetComponentInParent<engine::Canvas>();
        return c.isActiveAndEnabled() && canvas && canvas->isActiveAndEnabled();
    }
    // The controls and labels on show that a banner of the state lies over.
    static std::vector<std::string> Covered(bool mediumRectangle) {
        std::vector<std::string> covered;
        auto check = [&](const engine::Behaviour& c) {
            const engine::Rect r = c.GetComponent<engine::RectTransform>()->ScreenRect();
            for (const engine::BannerRect& b : Banners(mediumRectangle))
                if (Meets(r, b)) covered.push_back(c.gameObject()->name());
        };
        for (const auto& control : engine::FindObjectsOfType<engine::Selectable>())
            if (OnShow(*control) && control->IsInteractable()) check(*control);
        for (const auto& label : engine::FindObjectsOfType<engine::Text>())
            if (OnShow(*label) && !label->PlainText().empty()) check(*label);
        return covered;
    }
    void Expect(const char* state, bool mediumRectangle) {
        EXPECT_EQ(Covered(mediumRectangle), std::vector<std::string>{}) << state;
    }
};

TEST_F(BannerClearanceTest, EveryBannerShowingStateKeepsItsControlsAndWordsClear) {
    // Desktop, 16:9 phones, 19.5:9, 20:9 and 21:9 phones, a 4:3 tablet, and phones' browsers.
    const int shapes[][2] = {{1280, 720}, {1920, 1080}, {1334, 750}, {2340, 1080}, {2400, 1080}, {2520, 1080},
                             {1440, 1080}, {844, 390}, {800, 360}, {1004, 430}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape[0]) + "x" + std::to_string(shape[1]));
        engine::UI::SetScreenSize(shape[0], shape[1]);
        GlobalData::UnlockedLevels(0);  // each shape plays the first level (the fourth has a cut-scene)
        Load("Loading", 10);
        Expect("loading", true);
        Load("Menu", 5);
        Expect("menu", false);
        ASSERT_TRUE(Click("GarageButton"));
        Step(30);
        Expect("garage", false);
        for (const char* opens : {"LevelSelectButton", "ProfileButton", "SettingsButton", "DailyTasksButton"}) {
            Load("Menu", 5);
            ASSERT_TRUE(Click(opens)) << opens;
            Step(30);
            Expect(opens, false);
        }
        Load("MainScene", 5);
        Expect("instructions", false);
        ASSERT_TRUE(Click("StartButton"));
        Step(30);
        Expect("driving", false);
        ASSERT_TRUE(Click("PauseButton"));
        Expect("pause", true);
        ASSERT_TRUE(Click("ResumeButton"));
        GameManager::instace->QuestComplete();
        StepSeconds(3.0f);
        Expect("complete", true);
        Load("MainScene", 5);
        ASSERT_TRUE(Click("StartButton"));
        GameManager::instace->QuestFail();
        StepSeconds(3.0f);
        Expect("fail", true);
    }
}

}  // namespace
