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
#include "platform/physics/Collider.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/window/ScreenCheck.h"

namespace {

class ScreenCheckWalkTest : public MenuSceneFixture {
public:
    ~ScreenCheckWalkTest() override { GameManager::chosenLevel = -1; }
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
        const float scale = engine::UI::screenSize().x / ui::kCanvasSize.x;
        return engine::CheckScreen({ui::kTouchTarget * scale, ui::kTouchGap * scale});
    }
    // Steps until `done` holds (at most `seconds`).
    bool StepUntil(const std::function<bool()>& done, float seconds = 10) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame) Step();
        return done();
    }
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

TEST_F(ScreenCheckWalkTest, EveryScreenStateIsSoundForAFingerAndAnEye) {
    for (const ScreenState& state : States()) {
        SCOPED_TRACE(state.name);
        FreshStore();
        state.reach(*this);
        const std::vector<std::string> seen = engine::ControlsSeen();
        EXPECT_NE(std::find(seen.begin(), seen.end(), state.control), seen.end())
            << "screen \"" << state.name << "\" does not show " << state.control;
        std::string faults;
        for (const std::string& fault : CheckNow()) faults += "  " + fault + "\n";
        EXPECT_EQ(faults, "") << "screen \"" << state.name << "\":\n" << faults;
    }
}

}  // namespace
