// The gameplay scene and the templates it is made from: what the level flow, the HUD and the
// taxi find there, and that its wired buttons do what they say.
#include "content/MainScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/Content.h"
#include "data/GlobalData.h"
#include "content/LevelData.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "hud/Quest.h"
#include "scene/BodyRefference.h"
#include "scene/Rotator.h"
#include "hud/UIManager.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/store/PrefsStore.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"

namespace {

// Loads the gameplay scene with in-memory preferences and checks its wiring through the objects
// the game itself uses: the GameManager and UIManager singletons, the taxi and the buttons. Most
// tests call Load first and then read or click; the template test instead instantiates each level
// on its own and compares it with the level file. A test that needs another level must set it
// before Load, since the level is made while the scene starts.
class MainSceneTest : public SceneFixture {
protected:
    MainSceneTest() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
    }
    // Detaches the preferences before the store member is freed, as members are destroyed after
    // this body has run.
    ~MainSceneTest() override { engine::PlayerPrefs::Use(nullptr); }

    void Load() {
        engine::SceneManager::LoadScene("MainScene");
        // Gives the new scene two frames to start, so the singletons and the taxi exist when a
        // test looks for them.
        Step(2);
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
};

}  // namespace

TEST_F(MainSceneTest, TheLevelFlowMakesLevelZeroAndTheFirstCar) {
    Load();
    ASSERT_TRUE(GameManager::instace);
    EXPECT_EQ(GameManager::instace->questId, 0);
    EXPECT_GE(GameManager::instace->players.size(), 5u);
    engine::Transform* car = GameManager::instace->currentPlayer.Get();
    // Fatal, because the lines below dereference the car.
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->gameObject()->CompareTag("Player"));
    engine::Ref<PlayerController> taxi = car->GetComponent<PlayerController>();
    ASSERT_TRUE(taxi);
    EXPECT_EQ(taxi->camPoints.size(), 3u);
    EXPECT_EQ(taxi->p_EnterPoints.size(), 2u);
    EXPECT_EQ(taxi->p_SitPoints.size(), 3u);
    EXPECT_TRUE(taxi->lookarround && taxi->hitSpark && taxi->policReward && taxi->policechase);
    // The taxi took the main camera and its first child, the arrow.
    ASSERT_TRUE(engine::Camera::main());
    // Compares addresses: the taxi must hold the main camera's own transform, not merely one like
    // it.
    EXPECT_EQ(taxi->taxiCamera.Get(), engine::Camera::main()->transform());
    EXPECT_EQ(taxi->Arrow->name(), "Arrow");
}

TEST_F(MainSceneTest, TheHudOpensWithInstructionsAndTheStartButtonGivesTheControls) {
    Load();
    ASSERT_TRUE(UIManager::instance);
    UIManager& hud = *UIManager::instance;
    EXPECT_TRUE(hud.instructionPanel->activeSelf());
    EXPECT_FALSE(hud.mainControls->activeSelf());
    EXPECT_EQ(engine::UI::FindText("GameCoins")->text(), "earned $0");
    // Clicks are fatal checks because each later step depends on the state the one before it left.
    ASSERT_TRUE(engine::UI::ClickButton("StartButton"));
    EXPECT_FALSE(hud.instructionPanel->activeSelf());
    EXPECT_TRUE(hud.mainControls->activeSelf());
    ASSERT_TRUE(engine::UI::ClickButton("SeatbeltButton"));
    // One click is expected to fasten the belt, so the level has to start with it undone.
    EXPECT_TRUE(GameManager::instace->seatbelt);
    ASSERT_TRUE(engine::UI::ClickButton("PauseButton"));
    // Pausing stops the game through the time scale, and resuming has to bring it back to exactly
    // 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hud.questPausePanel->activeSelf());
    ASSERT_TRUE(engine::UI::ClickButton("ResumeButton"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MainSceneTest, AFailedLevelOpensItsPanelThroughTheFadeAndRetryReloads) {
    Load();
    GameManager::instace->QuestFail();
    EXPECT_TRUE(UIManager::instance->fadeQuestFailPanel->activeSelf());
    StepSeconds(1.5f);  // the fade's state ends and its hook opens the panel
    EXPECT_TRUE(UIManager::instance->questFailPanel->activeSelf());
    // Kept only to compare addresses after the reload; the old manager may be gone by then, so it
    // must not be dereferenced.
    const GameManager* before = GameManager::instace.Get();
    ASSERT_TRUE(engine::UI::ClickButton("RetryButton"));
    Step(2);
    EXPECT_NE(GameManager::instace.Get(), before);
    EXPECT_EQ(GameManager::instace->questId, 0);
}

TEST_F(MainSceneTest, TheOverlayTimerHasItsFillAsChildOneAndALabelBelow) {
    Load();
    engine::Ref<Gameplay_Ui_Manager> overlay = engine::FindObjectOfType<Gameplay_Ui_Manager>();
    ASSERT_TRUE(overlay && overlay->timer_img);
    // Child indices count from 0, so this is the second child; reordering the timer's children
    // would break the match.
    EXPECT_EQ(overlay->timerFiller_img.Get(),
              overlay->timer_img->transform()->GetChild(1)->GetComponent<engine::Image>().Get());
    EXPECT_TRUE(overlay->timer_img->GetComponentInChildren<engine::Text>(true));
}

TEST_F(MainSceneTest, EveryLevelTemplateHasItsZonesPassengersAndFlags) {
    CityLayout city = LoadCity(CityFile());
    for (int n = 0; n < kLevelCount; ++n) {
        SCOPED_TRACE(n);
        // The level file serves as the expected side: flags, zones, passengers and pursuit of the
        // template are all held against it.
        LevelData data = LoadLevel(n, city);
        engine::Ref<engine::GameObject> root =
            engine::Instantiate(engine::Resources::Load("Levels/Level" + std::to_string(n)));
        ASSERT_TRUE(root);
        engine::Ref<Level> level = root->GetComponent<Level>();
        ASSERT_TRUE(level && root->GetComponent<Quest>());
        EXPECT_EQ(level->trophyLevel, data.trophyLevel);
        EXPECT_EQ(root->GetComponent<Quest>()->isBonusLevel, data.bonusLevel);
        // Fatal and exact, so the loop below visits as many zones as the file lists.
        ASSERT_EQ(level->dropLocationsContainer->childCount(), static_cast<int>(data.dropZones.size()));
        for (int z = 0; z < level->dropLocationsContainer->childCount(); ++z) {
            engine::Transform* zone = level->dropLocationsContainer->GetChild(z);
            EXPECT_TRUE(zone->GetComponent<DropLocation>());
            EXPECT_GE(zone->childCount(), 2);
        }
        EXPECT_EQ(root->GetComponentsInChildren<PassengerController>().size(), data.passengers.size());
        // The police reference must be set exactly when the file has a pursuit; a stray one fails
        // just as a missing one does.
        EXPECT_EQ(static_cast<bool>(level->policeAI), !data.pursuit.empty());
        // The root is destroyed and a frame run before the next template is made, so the levels do
        // not pile up in the scene.
        engine::Destroy(root);
        Step();
    }
}

// A bonus level's coins stand on their edge and spin about the vertical; the taxi's drawn body
// knows its taxi.
TEST_F(MainSceneTest, CoinsSpinUprightAndTheCarBodyReachesItsTaxi) {
    GlobalData::UnlockedLevels(6);
    Load();
    engine::Ref<Level> level = GameManager::instace->currentQuest->GetComponent<Level>();
    engine::Transform* spin = nullptr;
    // Other rotators are passed over by name. The last match is kept, and any one coin will do.
    for (const engine::Ref<Rotator>& r : engine::FindObjectsOfType<Rotator>())
        if (r->gameObject()->name() == "Spin") spin = r->transform();
    ASSERT_NE(spin, nullptr) << "level 6 has coins";
    engine::Transform* look = spin->Find("Look");
    // Both values are copied before stepping, since the transform changes as the coin spins.
    const float before = look->up().x, upBefore = look->up().y;
    Step(30);
    EXPECT_NEAR(upBefore, 0.0f, 1e-3f) << "the coin's axis lies flat: it stands on its edge";
    EXPECT_NEAR(look->up().y, 0.0f, 1e-3f) << "and keeps standing while it spins";
    // With the axis flat before and after, a change in x means a turn about the vertical. An axis
    // along x that turns 30 degrees goes from 1 to about 0.87, a change of 0.13, which passes; the
    // absolute value allows either direction.
    EXPECT_GT(std::abs(look->up().x - before), 0.1f) << "it turned about the vertical";

    engine::Transform* car = GameManager::instace->currentPlayer.Get();
    std::vector<engine::Ref<BodyRefference>> bodies = car->gameObject()->GetComponentsInChildren<BodyRefference>();
    // Fatal, because the next line indexes the first body; a second one under the same car would
    // fail too.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->player.Get(), car->GetComponent<PlayerController>().Get());
}

