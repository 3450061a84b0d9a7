// Every screen a player can reach, each checked as a finger and an eye would find it: controls
// reachable, at least 48 dp and apart, labels clear of each other and inside their boxes, no
// blank images. A new screen state is one more row in the table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/MenuSceneFixture.h"
#include "content/TouchSize.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/window/ScreenCheck.h"

namespace {

class ScreenCheckWalkTest : public MenuSceneFixture {
public:
    ~ScreenCheckWalkTest() override {
        GameManager::chosenLevel = -1;
        HideBanners();
        engine::UI::SetCover(nullptr);
        engine::UI::SetScreenSize(1280, 720);
    }
    using MenuSceneFixture::Click;
    using MenuSceneFixture::Load;
    using MenuSceneFixture::Named;
    using MenuSceneFixture::Step;

    // A fresh store for the next state.
    void FreshStore() {
        std::unique_ptr<engine::PrefsStore> fresh = engine::PrefsStore::InMemory();
        engine::PlayerPrefs::Use(fresh.get());
        store = std::move(fresh);
    }

    // The check at the phone's sizes, in the pixels of the screen the test runs on.
    static std::vector<std::string> CheckNow() {
        engine::Canvas* canvas = engine::Canvas::ActiveCanvases().front();
        const float scale = canvas->scaleFactor();
        return engine::CheckScreen({ui::kTouchTarget * scale, ui::kTouchGap * scale});
    }
    // The banners where the ad manager shows them (the standard one at the top right, the
    // medium rectangle at the bottom left), drawn over the UI and taking the touches there.
    void ShowBanners(bool mediumRectangle) {
        const engine::AdUnitSettings before = engine::PrimaryAds::settings().defaults;
        engine::PrimaryAds::settings().defaults.loadDelay = 0;
        banners.push_back(engine::BannerView::Create("banner", engine::AdSize::Banner(), engine::AdPosition::TopRight));
        if (mediumRectangle)
            banners.push_back(engine::BannerView::Create("medrec", engine::AdSize::MediumRectangle(),
                                                         engine::AdPosition::BottomLeft));
        for (const auto& view : banners) view->LoadAd({});
        Step(2);
        engine::PrimaryAds::settings().defaults = before;
        engine::UI::SetCover([](float x, float y) {
            const engine::Vector2 screen = engine::UI::screenSize();
            return engine::BannerLayout::BannerAt(x, y, screen.x, screen.y);
        });
        for (const auto& view : banners) ASSERT_TRUE(view->isVisible());
    }
    void HideBanners() {
        for (const auto& view : banners) view->Destroy();
        banners.clear();
    }
    // Steps until `done` holds (at most `seconds`).
    bool StepUntil(const std::function<bool()>& done, float seconds = 10) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame) Step();
        return done();
    }
    std::vector<std::shared_ptr<engine::BannerView>> banners;
    bool Open(const std::string& name) { return Named(name) && Named(name)->activeInHierarchy(); }
    // A level's ride, once the opening fade has cleared and the instructions are dismissed.
    void Level() {
        Load("MainScene", 150);
        ASSERT_TRUE(Click("StartButton"));
        Step(60);
    }
    void EndLevel(bool won, const std::string& panel) {
        Level();
        if (won) GameManager::instace->QuestComplete();
        else GameManager::instace->QuestFail();
        ASSERT_TRUE(StepUntil([&] { return Open(panel); })) << panel;
    }
    void AtACheckpoint() {
        GlobalData::UnlockedLevels(1);  // the first level with a checkpoint
        Level();
        engine::Ref<engine::GameObject> checkpoint = engine::GameObject::FindWithTag("police");
        ASSERT_TRUE(checkpoint);
        engine::Ref<engine::Collider> gate = checkpoint->GetComponentInChildren<engine::Collider>();
        ASSERT_TRUE(gate);
        GameManager::instace->currentPlayer->GetComponent<PlayerController>()->OnTriggerEnter(*gate);
        Step();
    }
};

struct ScreenState {
    const char* name;
    std::function<void(ScreenCheckWalkTest&)> reach;
    const char* control;  // one control the state shows, so that the check is known to see it
};

// Reaches each state from a fresh store, as the fixture's finger does.
std::vector<ScreenState> States() {
    using T = ScreenCheckWalkTest;
    auto menu = [](std::function<void(T&)> then) {
        return [then](T& t) {
            t.Load("Menu");
            if (then) then(t);
        };
    };
    auto press = [](std::initializer_list<const char*> names) {
        std::vector<std::string> list(names.begin(), names.end());
        return [list](T& t) {
            for (const std::string& n : list) ASSERT_TRUE(t.Click(n)) << n;
        };
    };
    return {
        {"menu", menu({}), "PlayButton"},
        {"profile", menu(press({"ProfileButton"})), "ApplyNameButton"},
        {"settings at 0", [=](T& t) {
             GlobalData::musicVolume(0), GlobalData::sfxVolume(0), GlobalData::sensitivity(0);
             menu(press({"SettingsButton"}))(t);
         }, "MusicSlider"},
        {"settings at 1", [=](T& t) {
             GlobalData::musicVolume(1), GlobalData::sfxVolume(1), GlobalData::sensitivity(1);
             menu(press({"SettingsButton"}))(t);
         }, "SfxSlider"},
        {"daily tasks to do", menu(press({"DailyTasksButton"})), "TaskButton1"},
        {"daily tasks to claim", [=](T& t) {
             GlobalData::WinStreak_Local(4);
             menu(press({"DailyTasksButton"}))(t);
         }, "TaskButton1"},
        {"reward panel", [=](T& t) {
             GlobalData::WinStreak_Local(4);
             menu(press({"DailyTasksButton", "TaskButton1"}))(t);
         }, "RewardClaimButton"},
        {"level select", [=](T& t) {
             GlobalData::UnlockedLevels(5);
             menu(press({"LevelSelectButton"}))(t);
         }, "LevelButton6"},
        {"garage, an owned car", menu(press({"GarageButton"})), "UpgradeButton"},
        {"garage, a locked car", menu(press({"GarageButton", "CarButton3"})), "BuyCoinsButton"},
        {"garage, a maxed car", [=](T& t) {
             for (const char* key : {"health_pref0", "damage_pref0", "attackSpeed_pref0", "range_pref0"})
                 engine::PlayerPrefs::SetInt(key, 100);
             menu(press({"GarageButton"}))(t);
         }, "GaragePlayButton"},
        {"level instructions", [](T& t) { t.Load("MainScene", 150); }, "StartButton"},
        {"a ride", [](T& t) { t.Level(); }, "PauseButton"},
        {"a ride with its countdown", [](T& t) {
             t.Level();
             // The countdown as a ride shows it, with a long figure.
             t.Named("Timer")->SetActive(true);
             t.Named("Seconds")->GetComponent<engine::Text>()->SetText("130");
             t.Step();
         }, "PauseButton"},
        {"at a checkpoint", [](T& t) { t.AtACheckpoint(); }, "SeatbeltButton"},
        {"in a chase, rammed once", [](T& t) {
             GlobalData::UnlockedLevels(3);  // a trophy level: the chase is on from the start
             t.Level();
             GameManager::instace->currentPlayer->GetComponent<PlayerController>()->hitCounter = 1;
             t.Step();
             ASSERT_TRUE(t.Open("Damage")) << "the damage meter is up";
         }, "PauseButton"},
        {"paused", [=](T& t) {
             t.Level();
             press({"PauseButton"})(t);
         }, "ResumeButton"},
        {"level complete", [](T& t) { t.EndLevel(true, "QuestCompletePanel"); }, "NextButton"},
        {"level failed", [](T& t) { t.EndLevel(false, "QuestFailPanel"); }, "RetryButton"},
        {"rate prompt", [](T& t) {
             GlobalData::UnlockedLevels(3);
             t.EndLevel(true, "RateUsPanel");
         }, "RateButton"},
        {"cut-scene with its skip", [](T& t) { t.Load("MainCutSceneCapturee", 30); }, "SkipButton"},
    };
}

// Checks the state that `reach` leads to: it shows `control`, and nothing is wrong with it.
void ExpectSound(ScreenCheckWalkTest& t, const ScreenState& state) {
    const std::vector<std::string> seen = engine::ControlsSeen();
    EXPECT_NE(std::find(seen.begin(), seen.end(), state.control), seen.end())
        << "screen \"" << state.name << "\" does not show " << state.control;
    std::string faults;
    for (const std::string& fault : t.CheckNow()) faults += "  " + fault + "\n";
    EXPECT_EQ(faults, "") << "screen \"" << state.name << "\":\n" << faults;
}

TEST_F(ScreenCheckWalkTest, EveryScreenStateIsSoundForAFingerAndAnEye) {
    for (const ScreenState& state : States()) {
        SCOPED_TRACE(state.name);
        FreshStore();
        state.reach(*this);
        ExpectSound(*this, state);
    }
}

// The states that show banners, each with the banners it shows, at every landscape shape from
// 4:3 to 21:9, on the desktop and in a phone's browser: no control under a banner, each still
// 48 dp and apart.
TEST_F(ScreenCheckWalkTest, BannerShowingStatesAreSoundAtEveryScreenShape) {
    const struct {
        const char* state;
        bool mediumRectangle;
    } rows[] = {
        {"menu", false},
        {"profile", false},
        {"settings at 1", false},
        {"daily tasks to claim", false},
        {"reward panel", false},
        {"level select", false},
        {"garage, an owned car", false},
        {"garage, a locked car", false},
        {"level instructions", false},
        {"a ride with its countdown", false},
        {"at a checkpoint", false},
        {"in a chase, rammed once", false},
        {"paused", true},
        {"level complete", true},
        {"level failed", true},
        {"rate prompt", true},
    };
    // The desktop window, 16:9, 19.5:9, 20:9 and 21:9 phones, a 4:3 tablet, and the browser at
    // the sizes of phones held sideways (CSS pixels).
    const int shapes[][2] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {2520, 1080},
                             {1440, 1080}, {844, 390}, {800, 360}, {1004, 430}};
    const std::vector<ScreenState> states = States();
    for (const auto& shape : shapes) {
        const std::string size = std::to_string(shape[0]) + "x" + std::to_string(shape[1]);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.state) + " at " + size);
            auto state = std::find_if(states.begin(), states.end(), [&](const ScreenState& s) { return s.name == std::string(row.state); });
            ASSERT_NE(state, states.end());
            FreshStore();
            engine::UI::SetScreenSize(shape[0], shape[1]);
            ShowBanners(row.mediumRectangle);
            state->reach(*this);
            ExpectSound(*this, *state);
            HideBanners();
        }
    }
}

}  // namespace
