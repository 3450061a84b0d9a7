// The menu scene as built for the game: what it holds, and its buttons doing what a player
// expects of them (garage, tasks and reward, profile, settings, day and night, level select).
#include "content/MenuScene.h"

#include <gtest/gtest.h>

#include <set>

#include "content/CarCatalog.h"
#include "content/MenuSceneFixture.h"
#include "platform/ui/RectTransform.h"
#include "scene/MenuCamera.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "menu/Album.h"
#include "menu/EnvSettings.h"
#include "menu/LevelManager.h"
#include "menu/Loading.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/Player.h"
#include "menu/PlayerSelection.h"
#include "menu/ProfileManager.h"
#include "menu/RewardPanel.h"
#include "menu/Settings.h"
#include "menu/SoundManager.h"
#include "menu/Task.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Button.h"
#include "platform/render/Sprite.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {

// Checks the built menu scene from the player's side. Each test begins with the scene loaded over
// a fresh store, writes any saved values it needs through GlobalData or PlayerPrefs, and loads the
// scene again so that the start-up code reads them. It then presses controls by name and compares
// the labels, the stored values and the live objects. Tests that leave the menu follow the press
// into the loading scene, or on into the level itself.
class MenuSceneTest : public MenuSceneFixture {
protected:
    void SetUp() override { Load("Menu"); }
    // The chosen level is a static, so it outlives the scene and the store. Without this reset, a
    // level picked in one test would still be chosen in the next.
    void TearDown() override { GameManager::chosenLevel = -1; }
    // Keeps the store and replaces the scene, so values written just before it are the ones the
    // new scene starts with. Objects have to be looked up again afterwards.
    void Reload() { Load("Menu"); }

    // Only looks the button up. Click would record a test failure for a covered control, so this
    // is the one to use where a button is expected to be absent.
    bool Clickable(const std::string& name) { return static_cast<bool>(engine::UI::FindButton(name)); }
    bool GarageOpen() { return On<engine::Canvas>("GarageCanvas")->enabled(); }
    // The scene the loading screen will lead to, once the click has brought it up.
    std::string LoadingTarget() {
        // Stops at the first frame in which the loading scene is up, while its target can still be
        // read. Three frames at most, so a press that leads nowhere ends the wait.
        for (int frame = 0; frame < 3 && scene().name() != "Loading"; ++frame) Step();
        engine::Ref<Loading> loading = engine::FindObjectOfType<Loading>();
        // The placeholder text makes a missing loading screen fail as a readable mismatch instead
        // of a null dereference.
        return scene().name() == "Loading" && loading ? loading->SceneToLoad : "(no loading screen)";
    }
    float MusicSourceVolume() {
        // The volume on the playing source, as opposed to GlobalData::musicVolume(), which is the
        // stored setting. Tests compare both to see that a change reaches the sound.
        return SoundManager::ins->GetComponent<engine::AudioSource>()->volume();
    }
};

// Passes true so that buttons of closed panels are listed too, and keeps duplicates so that the
// caller can detect them.
std::vector<std::string> ButtonNames(const engine::Scene& scene) {
    std::vector<std::string> names;
    for (engine::Button* button : scene.ComponentsOf<engine::Button>(true)) names.push_back(button->name());
    return names;
}

}  // namespace

// Finders go by name and Named returns the first match, so two buttons sharing a name would let a
// test press or inspect the wrong one. The tasks panel is opened first because its slots, and so
// TaskButton1 and TaskButton3, do not exist before that.
TEST_F(MenuSceneTest, EveryButtonHasItsOwnPlainName) {
    ASSERT_TRUE(Click("DailyTasksButton"));
    std::vector<std::string> names = ButtonNames(scene());
    std::set<std::string> unique(names.begin(), names.end());
    // The set folds equal names together, so a single repeated name makes it smaller than the
    // list.
    EXPECT_EQ(unique.size(), names.size());
    for (const char* name :
         {"PlayButton", "GarageButton", "DailyTasksButton", "ProfileButton", "SettingsButton", "LevelSelectButton",
          "DayButton", "NightButton", "FreeCoinsButton", "MoreGamesButton", "GarageBackButton", "BuyCoinsButton",
          "WatchVideoButton", "GaragePlayButton", "UpgradeButton", "TaskButton1", "TaskButton3", "RewardClaimButton",
          "RewardCloseButton", "ApplyNameButton", "Avatar5", "MusicDown", "SensitivityUp", "QualityHigh",
          "LevelButton1", "LevelButton18", "LevelBackButton", "CarButton4"})
        EXPECT_EQ(unique.count(name), 1u) << name;
}

TEST_F(MenuSceneTest, HoldsTheCarsTasksAvatarsLevelsAndMap) {
    const std::vector<CarDefinition> cars = LoadCars(CarsFile());
    ASSERT_GE(cars.size(), 5u);
    PlayerSelection& garage = *PlayerSelection::ins;
    ASSERT_EQ(garage.playerBtn.size(), cars.size());
    // One index ties everything together: entry i of the cars file is button i, player ID i and
    // model i. Reordering one of these lists alone breaks this loop.
    for (std::size_t i = 0; i < cars.size(); ++i) {
        Player& car = *garage.playerBtn[i];
        EXPECT_EQ(car.playerID, static_cast<int>(i));
        EXPECT_EQ(car.price_Coins, cars[i].price_Coins);
        EXPECT_TRUE(car.GetComponent<Album>());
        EXPECT_TRUE(car.transform()->Find("Highlighter") && car.transform()->Find("Lock")) << car.name;
        EXPECT_EQ(garage.playerGo[i]->name(), cars[i].name);
    }
    // The slots are made when the panel first opens, and only once.
    ASSERT_TRUE(Click("DailyTasksButton"));
    ASSERT_TRUE(Click("TasksCloseButton"));
    // The second opening is the point of the check: slots made on every opening would give 6 here,
    // not 3.
    ASSERT_TRUE(Click("DailyTasksButton"));
    std::vector<engine::Ref<Task>> slots = engine::FindObjectsOfType<Task>(true);
    ASSERT_EQ(slots.size(), 3u);
    std::set<Task::Tasks::Type> kinds;
    for (const engine::Ref<Task>& slot : slots) {
        // The stored CurrentTask selects the entry in every slot, so lists of different lengths
        // would leave some slot without an entry for an index that is valid in another.
        EXPECT_EQ(slot->tasks.size(), slots[0]->tasks.size()) << "slots share one task index";
        for (const Task::Tasks& d : slot->tasks) kinds.insert(d.type);
    }
    // Only what the game counts: levels won in a row, coins earned, cars and upgrades bought.
    EXPECT_EQ(kinds, (std::set<Task::Tasks::Type>{Task::Tasks::Type::winStreak, Task::Tasks::Type::earnCoins,
                                                  Task::Tasks::Type::softPurchase_any,
                                                  Task::Tasks::Type::softPurchase_upgrade}));
    EXPECT_EQ(engine::FindObjectOfType<ProfileManager>()->avatarsSprites.size(), 6u);
    ASSERT_EQ(LevelManager::instance->levelButtons.size(), 18u);
    // Button names count from 1 and the list from 0, so index 17 is LevelButton18.
    EXPECT_EQ(LevelManager::instance->levelButtons[17]->name(), "LevelButton18");
    const Menu_UI_Manager& menu = *Menu_UI_Manager::ins;
    ASSERT_EQ(menu.mapData.size(), 5u);
    for (const Menu_UI_Manager::Map& location : menu.mapData)
        EXPECT_TRUE(location.marker && location.dotedLine && !location.locationName.empty());
    EXPECT_TRUE(RewardPanel::ins->defaultSprite);
    EXPECT_EQ(engine::FindObjectOfType<Settings>()->graphicImages.size(), 3u);
}

TEST_F(MenuSceneTest, AFreshStartShowsNoCoinsTheFirstCarAndLevelNightAndMenuMusic) {
    EXPECT_EQ(Shown("CoinsText"), "0");
    EXPECT_EQ(Shown("LocationText"), "Harbour District");
    EXPECT_EQ(Shown("MapProgressText"), "(0/10)");
    EXPECT_EQ(Shown("PlayerNameText"), "Player");
    EXPECT_EQ(PlayerSelection::ins->playerBtn[0]->unlocked(), 1);
    EXPECT_EQ(PlayerSelection::ins->playerBtn[1]->unlocked(), 0);
    EXPECT_EQ(engine::RenderSettings::skybox(), engine::FindObjectOfType<EnvSettings>()->nightSky);
    engine::Ref<engine::AudioSource> music = SoundManager::ins->GetComponent<engine::AudioSource>();
    EXPECT_EQ(music->clip(), SoundManager::ins->clipMenu);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(Click("SettingsButton"));
    EXPECT_EQ(Shown("MusicText"), "50%");
    EXPECT_TRUE(Named("QualityIndicator0")->activeSelf());
    EXPECT_FALSE(Named("QualityIndicator1")->activeSelf());
    ASSERT_TRUE(Click("SettingsCloseButton"));
    ASSERT_TRUE(Click("LevelSelectButton"));
    EXPECT_TRUE(Clickable("LevelButton1"));
    EXPECT_FALSE(Clickable("LevelButton2"));
    // Pressed without Click, whose own Step would run before LoadingTarget starts watching for the
    // loading scene.
    ASSERT_TRUE(engine::UI::ClickButton("PlayButton"));
    EXPECT_EQ(LoadingTarget(), "MainScene");
}

TEST_F(MenuSceneTest, TheGarageBuysACarAndItsPlayButtonChoosesItAndGoesToALevel) {
    // The coins are stored before the reload so that the labels and the garage start from them.
    // The car costs 1,500, which leaves 500 of the 2,000.
    GlobalData::Coins(2000);
    Reload();
    ASSERT_TRUE(Click("GarageButton"));
    EXPECT_TRUE(GarageOpen());
    EXPECT_FALSE(Clickable("PlayButton")) << "the menu hides behind the garage";
    ASSERT_TRUE(Click("CarButton1"));
    EXPECT_EQ(Shown("CarNameText"), "City Hatch");
    EXPECT_EQ(Shown("PriceText"), "1,500");
    EXPECT_EQ(Shown("AdsText"), "0/3");
    EXPECT_FALSE(Clickable("GaragePlayButton"));
    ASSERT_TRUE(Click("BuyCoinsButton"));
    EXPECT_EQ(Shown("GarageCoinsText"), "500");
    EXPECT_EQ(PlayerSelection::ins->playerBtn[1]->unlocked(), 1);
    ASSERT_TRUE(Click("GarageBackButton"));
    EXPECT_FALSE(GarageOpen());
    // The menu has a coin label of its own, separate from the garage's, and it must show the
    // purchase as well.
    EXPECT_EQ(Shown("CoinsText"), "500");
    ASSERT_TRUE(Click("GarageButton"));
    // No car button is pressed after the garage is reopened, so this also shows that the bought
    // car is still the selected one; its ID, 1, is what gets stored.
    ASSERT_TRUE(engine::UI::ClickButton("GaragePlayButton"));
    EXPECT_EQ(GlobalData::PlayerID(), 1);
    EXPECT_EQ(LoadingTarget(), "MainScene");
}

TEST_F(MenuSceneTest, AnUpgradeStepsEverySpecUntilTheCapHidesTheButton) {
    GlobalData::Coins(1000);
    Reload();
    ASSERT_TRUE(Click("GarageButton"));
    EXPECT_EQ(Shown("HealthText"), "40");
    EXPECT_EQ(Shown("UpgradeStepText"), "+10");
    // Six steps of 10 take health from 40 to the cap of 100, and at 150 coins a step they use 900
    // of the 1,000 coins, leaving 100.
    for (int step = 0; step < 6; ++step) ASSERT_TRUE(Click("UpgradeButton")) << step;
    EXPECT_EQ(Shown("HealthText"), "100");
    EXPECT_EQ(Shown("RangeText"), "100");
    EXPECT_EQ(Shown("GarageCoinsText"), "100");
    EXPECT_FALSE(Clickable("UpgradeButton"));
}

TEST_F(MenuSceneTest, AClaimedTaskPaysThroughTheRewardPanelAndTheOtherTasksLeadWhereTheyAreDone) {
    GlobalData::WinStreak_Local(4);
    Reload();
    ASSERT_TRUE(Click("DailyTasksButton"));
    EXPECT_EQ(Shown("TaskText1"), "Complete 3 Quests without lossing ");
    EXPECT_EQ(Shown("ProgressText1"), "4/3");
    ASSERT_TRUE(Click("TaskButton1"));
    EXPECT_EQ(Shown("RewardAmountText"), "300");
    // The claim takes the 3 wins the task asked for and leaves the surplus: 4 - 3 = 1.
    EXPECT_EQ(GlobalData::WinStreak_Local(), 1);
    // Leaves through the close button, not the claim button, and the 300 coins must still arrive.
    ASSERT_TRUE(Click("RewardCloseButton"));
    EXPECT_FALSE(Named("RewardPanel")->activeSelf());
    EXPECT_EQ(GlobalData::Coins(), 300);
    EXPECT_EQ(Shown("CoinsText"), "300");
    EXPECT_FALSE(Clickable("RewardClaimButton")) << "one claim pays once";

    // Puts the shared task index back to 0, whatever the claim left there, so that the third slot
    // shows its first task after the reload.
    engine::PlayerPrefs::SetInt(PrefKeys::CurrentTask, 0);
    Reload();
    ASSERT_TRUE(Click("DailyTasksButton"));
    EXPECT_EQ(Shown("TaskText3"), "Purchase any player in dino park");
    // This task is not done yet, so the same kind of button that paid out above now leads to the
    // garage and closes the panels behind it.
    ASSERT_TRUE(Click("TaskButton3"));
    EXPECT_TRUE(GarageOpen());
    EXPECT_FALSE(Named("DailyTasksPanel")->activeSelf());
    EXPECT_FALSE(Named("MainMenuPanel")->activeSelf());
}

TEST_F(MenuSceneTest, ProfileNameAndAvatarAreShownAndStored) {
    ASSERT_TRUE(Click("ProfileButton"));
    engine::Ref<engine::InputField> field = On<engine::InputField>("NameInput");
    // The field needs the focus before any text is typed, since TypeText names no target. Submit
    // then applies the name without the ApplyNameButton.
    field->ActivateInputField();
    engine::UI::TypeText("Alice");
    engine::UI::Submit();
    Step();
    EXPECT_EQ(ProfileManager::ProfileName(), "Alice");
    EXPECT_EQ(Shown("PlayerNameText"), "Alice");
    EXPECT_EQ(Shown("ProfileNameText"), "Alice");
    ASSERT_TRUE(Click("Avatar3"));
    EXPECT_EQ(ProfileManager::ProfileID(), 3);
    // A single frame object marks the selection by being moved under the chosen avatar, so its
    // parent tells which one is marked.
    EXPECT_EQ(Named("AvatarFrame")->transform()->parent()->gameObject()->name(), "Avatar3");
    EXPECT_EQ(On<engine::Image>("MenuAvatarImage")->sprite(), engine::Sprites::Find("Avatar3"));
}

TEST_F(MenuSceneTest, StepButtonsMoveTheSlidersByATenthWithinTheirRange) {
    ASSERT_TRUE(Click("SettingsButton"));
    ASSERT_TRUE(Click("MusicUp"));
    EXPECT_EQ(Shown("MusicText"), "60%");
    EXPECT_FLOAT_EQ(GlobalData::musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(MusicSourceVolume(), 0.6f);
    // Seven tenths are more than the way down from the middle, so the last presses happen at the
    // bottom. They must leave the value at 0, and the button must still accept them.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(Click("SfxDown"));
    EXPECT_EQ(Shown("SfxText"), "0%");
    // Around zero this comparison has practically no tolerance, so a tiny remainder from repeated
    // subtraction would fail; the value has to be held at exactly the end of the range.
    EXPECT_FLOAT_EQ(GlobalData::sfxVolume(), 0.0f);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click("SensitivityUp"));
    EXPECT_EQ(Shown("SensitivityText"), "80%");
    ASSERT_TRUE(Click("QualityHigh"));
    EXPECT_EQ(GlobalData::qualityLevel(), 2);
    EXPECT_FALSE(Named("QualityIndicator0")->activeSelf());
    EXPECT_TRUE(Named("QualityIndicator2")->activeSelf());
}

// Zero is a real setting here. Reading it as "nothing stored" would bring back the 50% of a fresh
// start.
TEST_F(MenuSceneTest, AStoredSilentMusicStartsSilent) {
    GlobalData::musicVolume(0.0f);
    Reload();
    EXPECT_FLOAT_EQ(MusicSourceVolume(), 0.0f);
}

TEST_F(MenuSceneTest, DayAndNightButtonsStoreTheChoiceAndChangeTheLook) {
    const EnvSettings& look = *engine::FindObjectOfType<EnvSettings>();
    // Day comes first because a fresh store already starts at night; pressing night first would
    // change nothing and prove nothing.
    ASSERT_TRUE(Click("DayButton"));
    EXPECT_EQ(GlobalData::IsDayTime(), 1);
    EXPECT_EQ(engine::RenderSettings::skybox(), look.daySky);
    ASSERT_TRUE(Click("NightButton"));
    EXPECT_EQ(GlobalData::IsDayTime(), 0);
    EXPECT_EQ(engine::RenderSettings::skybox(), look.nightSky);
}

TEST_F(MenuSceneTest, AnUnlockedLevelGoesToTheGameAndBackReturnsToTheMenu) {
    GlobalData::UnlockedLevels(3);
    Reload();
    ASSERT_TRUE(Click("LevelSelectButton"));
    // The stored number is the zero-based index of the highest open level: with 3, LevelButton4 is
    // open and LevelButton5 is locked.
    EXPECT_FALSE(Clickable("LevelButton5"));
    ASSERT_TRUE(Click("LevelBackButton"));
    // One more frame, so that a scene change set off by the back button would show up in the name
    // check below.
    Step();
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_FALSE(Named("LevelSelectPanel")->activeSelf());
    ASSERT_TRUE(Click("LevelSelectButton"));
    ASSERT_TRUE(engine::UI::ClickButton("LevelButton4"));
    EXPECT_EQ(GlobalData::CurrentLevel(), 3);
    EXPECT_EQ(LoadingTarget(), "MainScene");
}

// The menu camera turns to the garage's pose when the player taps the garage button, and back to
// the map's when the garage is left; the camera never moves.
TEST_F(MenuSceneTest, TheCameraTurnsToEachPanelsPoseAndBack) {
    Load("Menu", 5);
    engine::Ref<MenuCamera> camera = On<MenuCamera>("Main Camera");
    ASSERT_TRUE(camera);
    ASSERT_EQ(camera->camPos.size(), 6u);
    const engine::Vector3 eye = camera->transform()->position();
    // Angle between the camera's present rotation and a pose. Below, less than 0.5 counts as
    // having arrived and more than 5 as having turned away.
    auto facing = [&](int pose) {
        return engine::Quaternion::Angle(camera->transform()->rotation(), camera->camPos[pose]->rotation());
    };
    EXPECT_LT(facing(0), 0.5f);
    const struct {
        const char* open;
        const char* back;
        int pose;
    } cases[] = {{"GarageButton", "GarageBackButton", 1}, {"ProfileButton", "ProfileCloseButton", 3},
                 {"SettingsButton", "SettingsCloseButton", 4}};
    for (const auto& c : cases) {
        engine::Ref<engine::Button> open = engine::UI::FindButton(c.open);
        ASSERT_TRUE(open) << c.open;
        const engine::Vector2 at = open->GetComponent<engine::RectTransform>()->ScreenRect().center();
        engine::UI::Tap(at.x, at.y);
        // The turn takes time, so the angles are read a second after the tap and not on the next
        // frame.
        StepSeconds(1.0f);
        EXPECT_LT(facing(c.pose), 0.5f) << c.open;
        // Without this, a panel whose pose equalled the map's would pass even if the camera never
        // turned.
        EXPECT_GT(facing(0), 5.0f) << c.open << ": the pose differs from the map's";
        ASSERT_TRUE(Click(c.back)) << c.back;
        StepSeconds(1.0f);
        EXPECT_LT(facing(0), 0.5f) << c.back;
    }
    // Compared exactly, not within a tolerance, so any drift over the three round trips fails.
    EXPECT_TRUE(camera->transform()->position() == eye);
}

TEST_F(MenuSceneTest, TheLevelChosenIsTheLevelPlayedAndAReplayLeavesTheProgress) {
    GlobalData::UnlockedLevels(5);
    Reload();
    ASSERT_TRUE(Click("LevelSelectButton"));
    ASSERT_TRUE(Click("LevelButton2"));
    EXPECT_EQ(GlobalData::CurrentLevel(), 1);
    // The loading time is not fixed, so this waits for both the scene and its GameManager, which
    // the lines below dereference. The limit of 600 frames turns a stuck load into a failure
    // instead of an endless loop.
    for (int frame = 0; frame < 600 && !(scene().name() == "MainScene" && GameManager::instace); ++frame) Step();
    ASSERT_EQ(scene().name(), "MainScene");
    EXPECT_EQ(GameManager::instace->questId, 1);
    GameManager::instace->QuestComplete();
    // Level index 1 lies behind the stored progress of 5, so winning it again must neither raise
    // nor lower that progress.
    EXPECT_EQ(GlobalData::UnlockedLevels(), 5);
}

TEST_F(MenuSceneTest, ThePlayButtonsPlayTheProgressLevelAfterALevelWasChosen) {
    // Stands for an earlier choice of the first level. -1 means no choice, and that is what lets
    // the play button follow the stored progress.
    GameManager::chosenLevel = 0;
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_EQ(GameManager::chosenLevel, -1);
    Reload();
    // Set again because the first play button has just cleared it; otherwise the garage's button
    // would pass without doing anything.
    GameManager::chosenLevel = 0;
    ASSERT_TRUE(Click("GarageButton"));
    ASSERT_TRUE(Click("GaragePlayButton"));
    EXPECT_EQ(GameManager::chosenLevel, -1);
}

TEST_F(MenuSceneTest, EveryCarOfTheGarageShowsItsOwnColour) {
    const std::vector<CarDefinition> cars = LoadCars(CarsFile());
    std::set<const engine::Material*> paints;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const engine::Material* paint = nullptr;
        // Hidden parts are included because the garage is closed in this test and its cars are
        // inactive.
        for (const engine::Ref<engine::MeshRenderer>& part : PlayerSelection::ins->playerGo[i]->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            if (part->sharedMaterial() && part->sharedMaterial()->color == cars[i].color) paint = part->sharedMaterial().get();
        }
        ASSERT_NE(paint, nullptr) << cars[i].name << " shows no part in its own colour";
        paints.insert(paint);
    }
    // Counts material objects, not colours: two cars sharing one material would leave fewer
    // entries than cars, and repainting one would repaint the other.
    EXPECT_EQ(paints.size(), cars.size());
}

TEST_F(MenuSceneTest, TheCarsStandOnTheirStageOnlyWhileTheGarageIsOpen) {
    engine::Ref<engine::GameObject> stage = Named("CarStage");
    // Asks for activity in the hierarchy, which also covers a stage hidden through one of its
    // parents.
    EXPECT_FALSE(stage->activeInHierarchy()) << "no car on the menu's map";
    ASSERT_TRUE(Click("GarageButton"));
    EXPECT_TRUE(stage->activeInHierarchy());
    EXPECT_TRUE(On<engine::Image>("AlbumImage")->sprite()) << "the card shows the chosen car";
    ASSERT_TRUE(Click("GarageBackButton"));
    EXPECT_FALSE(stage->activeInHierarchy());
    engine::PlayerPrefs::SetInt(PrefKeys::CurrentTask, 2);  // the first slot's task leads to the garage
    Reload();
    ASSERT_TRUE(Click("DailyTasksButton"));
    // A task button is a second way into the garage, and it has to bring up the stage just as the
    // garage button does.
    ASSERT_TRUE(Click("TaskButton1"));
    EXPECT_TRUE(GarageOpen());
    EXPECT_TRUE(Named("CarStage")->activeInHierarchy());
}

TEST_F(MenuSceneTest, ALockedCarOffersOnlyItsPurchaseAndAnOwnedOneItsUpgradeAtItsPrice) {
    GlobalData::Coins(2000);
    Reload();
    ASSERT_TRUE(Click("GarageButton"));
    EXPECT_EQ(Shown("UpgradePriceText"), "150");
    ASSERT_TRUE(Click("CarButton1"));
    EXPECT_FALSE(Clickable("UpgradeButton")) << "no upgrade for a car the player does not own";
    ASSERT_TRUE(Click("BuyCoinsButton"));
    EXPECT_EQ(GlobalData::Coins(), 500);
    // The upgrade price belongs to the car: 150 for the first and 200 for this one. The coins run
    // 2000 - 1500 = 500, then 500 - 200 = 300.
    EXPECT_EQ(Shown("UpgradePriceText"), "200");
    ASSERT_TRUE(Click("UpgradeButton"));
    EXPECT_EQ(GlobalData::Coins(), 300);
    EXPECT_EQ(Shown("HealthText"), "50");
}

// Where the slider's fill ends and its handle stands, as fractions of the track's width.
struct SliderLook {
    // 0 is the track's left edge and 1 its right edge, so both can be compared directly with a
    // stored volume.
    float fillEnd, handleAt;
};
SliderLook Look(const engine::Slider& slider) {
    // The track is the fill's parent, not the slider's own rectangle. With a track from x = 100
    // and 200 wide, a fill ending at 160 gives (160 - 100) / 200 = 0.3. The panel must be open
    // first, so that the rectangles are those on the screen.
    const engine::Rect track = slider.fillRect->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect fill = slider.fillRect->ScreenRect(), handle = slider.handleRect->ScreenRect();
    return {(fill.xMax() - track.x) / track.width, (handle.center().x - track.x) / track.width};
}

TEST_F(MenuSceneTest, SlidersFillTheirTrackUpToTheStoredValueWithTheHandleThere) {
    // Both ends and a value between them: a fill that is always full or always empty would pass at
    // one end only.
    for (float stored : {0.0f, 0.3f, 1.0f}) {
        GlobalData::musicVolume(stored);
        Reload();
        ASSERT_TRUE(Click("SettingsButton"));
        const SliderLook look = Look(*On<engine::Slider>("MusicSlider"));
        EXPECT_NEAR(look.fillEnd, stored, 0.01f) << stored;
        EXPECT_NEAR(look.handleAt, stored, 0.01f) << stored;
    }
}

TEST_F(MenuSceneTest, AFingerOnTheMusicSliderSetsTheVolumeWhereItLands) {
    ASSERT_TRUE(Click("SettingsButton"));
    const engine::Rect track = On<engine::RectTransform>("MusicSlider")->ScreenRect();
    // One pixel inside the left edge, so that the tap still lands on the slider; the tolerance of
    // 0.01 below absorbs that pixel.
    engine::UI::Tap(track.x + 1, track.center().y);
    Step();
    EXPECT_NEAR(GlobalData::musicVolume(), 0.0f, 0.01f);
    EXPECT_EQ(Shown("MusicText"), "0%");
    // Compared with the stored value and not with 0, because the tap may leave a small fraction
    // above it.
    EXPECT_FLOAT_EQ(MusicSourceVolume(), GlobalData::musicVolume());
}

TEST_F(MenuSceneTest, TheStoredMusicVolumeIsTheVolumeOfALevelsMusic) {
    GlobalData::musicVolume(0.0f);
    Load("MainScene");
    // MusicSourceVolume dereferences this instance, so its absence has to end the test here.
    ASSERT_TRUE(SoundManager::ins);
    EXPECT_FLOAT_EQ(MusicSourceVolume(), 0.0f);
    // A second load with another value shows that the volume is read on each load, and that the
    // silence above was not simply how a level always starts.
    GlobalData::musicVolume(0.7f);
    Load("MainScene");
    EXPECT_FLOAT_EQ(MusicSourceVolume(), 0.7f);
}

TEST_F(MenuSceneTest, TheMapIsAPathOfPinsPassedGreenHereStarredAheadLocked) {
    GlobalData::UnlockedLevels(25);  // the third location, half way
    Reload();
    const Menu_UI_Manager& menu = *Menu_UI_Manager::ins;
    ASSERT_EQ(menu.mapData.size(), 5u);
    struct Expected {
        const char* icon;
        bool tinted;  // passed: the completed colour over the pin
    };
    // With ten levels to a location, 25 is two full locations and five levels into the third:
    // indices 0 and 1 are passed, 2 is current, 3 and 4 are locked.
    const Expected expected[] = {{"pin", true}, {"pin", true}, {"pin", false}, {"pin-locked", false}, {"pin-locked", false}};
    for (size_t i = 0; i < menu.mapData.size(); ++i) {
        SCOPED_TRACE("location " + std::to_string(i));
        const engine::Image& marker = *menu.mapData[i].marker;
        ASSERT_TRUE(marker.sprite());
        EXPECT_EQ(marker.sprite()->fill, engine::SpriteFill::Procedural);
        EXPECT_EQ(marker.sprite()->proceduralId, expected[i].icon);
        // White leaves the sprite's own colours unchanged, so any channel other than 1 means that
        // a tint is applied.
        const bool tinted = marker.color.r != 1 || marker.color.g != 1 || marker.color.b != 1;
        EXPECT_EQ(tinted, expected[i].tinted);
        // Joined to the one before by a path of stepping stones.
        EXPECT_GE(menu.mapData[i].dotedLine->transform()->childCount(), 5);
    }
    EXPECT_GT(menu.mapData[2].marker->sprite()->width, menu.mapData[3].marker->sprite()->width)
        << "the pin where the player is stands out";
}
