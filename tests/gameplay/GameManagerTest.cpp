// The level flow: which level and car are created, progress and rewards on completion (with
// the wrap from 17 to 6), the streaks on failure, a level that ends only once, the ride
// countdown running out, the one-time cut-scene, pause and the scene changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "gameplay/FlowFixture.h"
#include "gameplay/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"

using engine::SceneManager;

namespace {

// The cases share one stored set of progress, coins and streaks per test, and several flows may
// live in one scene. Each flow creates its level and car while it is being made, so stored values
// and switches must be set before that.
class GameManagerTest : public FlowFixture {
protected:
    GameManagerTest() {
        // Covers 0 to 17 inclusive, the whole range the flow can pick, so a missing level never
        // hides a wrong choice. The start point is off the origin to show that the car was really
        // moved there.
        for (int n = 0; n <= 17; ++n) RegisterLevel(n, {.start = {3.0f, 0.0f, 4.0f}});
    }
    ~GameManagerTest() override {
        // The chosen level is static and would carry over into the next test.
        GameManager::chosenLevel = -1;
        // Some tests register scene builders that capture local variables or the fixture.
        // Replacing them with null keeps the registry from calling into objects that no longer
        // exist.
        for (const char* name : {"Menu", "MainScene", "MainCutSceneCapturee"})
            SceneManager::RegisterScene(name, nullptr);
    }
    // A second flow in the same scene, for a fresh end of level (the singleton stays the first).
    engine::Ref<GameManager> AnotherFlow() {
        // As a test level it takes its level from testId and not from stored progress, so a test
        // can store any progress value and still get a level. Completing it advances the stored
        // progress all the same.
        return MakeGameManager([](GameManager& m) { m.isTestLevel = true; });
    }
    static std::string Active() { return SceneManager::GetActiveScene().name(); }
};

TEST_F(GameManagerTest, FreshInstallPlaysLevelZeroWithCarZeroAtTheStart) {
    engine::Ref<GameManager> manager = MakeScene();
    EXPECT_TRUE(log.Contains("Level Id: 0"));
    ASSERT_TRUE(manager->currentQuest);
    EXPECT_EQ(manager->currentQuest->name(), "Level0");
    ASSERT_TRUE(manager->currentPlayer);
    EXPECT_EQ(manager->currentPlayer->name(), "Car0");
    EXPECT_EQ(manager->currentPlayer->position(), engine::Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(GameManager::instace, manager);
}

TEST_F(GameManagerTest, LevelAndCarFollowStoredProgressOrTheTestSwitches) {
    // The test id and test car index count only when the switch before them is on; otherwise the
    // stored values decide.
    struct Case {
        int unlocked, playerId;
        bool testLevel;
        int testId;
        bool testPlayer;
        int testPlayerIndex;
        const char* level;
        const char* car;
    };
    // There are two cars and the last level is 17, so a car id of 2147483647 becomes 1 and -3
    // becomes 0, while level 20 becomes 17 and -5 becomes 0. The second and third rows show that
    // each test switch overrides only its own value.
    const Case cases[] = {
        {7, 1, false, 0, false, 0, "Level7", "Car1"},
        {2, 1, true, 9, false, 0, "Level9", "Car1"},
        {2, 1, false, 0, true, 0, "Level2", "Car0"},
        // Stored values outside the levels and cars play the nearest level and car.
        {-5, 2147483647, false, 0, false, 0, "Level0", "Car1"},
        {2147483647, -3, false, 0, false, 0, "Level17", "Car0"},
        {20, 2, false, 0, false, 0, "Level17", "Car1"},
    };
    for (const Case& c : cases) {
        GlobalData::UnlockedLevels(c.unlocked);
        GlobalData::PlayerID(c.playerId);
        engine::Ref<GameManager> manager = MakeGameManager([&](GameManager& m) {
            m.isTestLevel = c.testLevel;
            m.testId = c.testId;
            m.isTestPlayer = c.testPlayer;
            m.testPlayer = c.testPlayerIndex;
        });
        ASSERT_TRUE(manager->currentQuest && manager->currentPlayer) << c.level;
        EXPECT_EQ(manager->currentQuest->name(), c.level);
        EXPECT_EQ(manager->currentPlayer->name(), c.car) << c.level;
    }
}

TEST_F(GameManagerTest, AChosenEarlierLevelIsPlayedAndItsCompletionLeavesTheProgress) {
    struct Case {
        int chosen;
        const char* level;
        int progressAfter;
    };
    // Progress 5 throughout: an earlier level replays; the progress level, a locked one and no
    // choice all play level 5 and advance.
    const Case cases[] = {{1, "Level1", 5}, {0, "Level0", 5}, {5, "Level5", 6}, {9, "Level5", 6}, {-1, "Level5", 6}};
    for (const Case& c : cases) {
        GlobalData::UnlockedLevels(5);
        GameManager::chosenLevel = c.chosen;
        engine::Ref<GameManager> manager = MakeScene();
        ASSERT_TRUE(manager->currentQuest) << c.chosen;
        EXPECT_EQ(manager->currentQuest->name(), c.level) << c.chosen;
        // Coins and the played count build up from case to case, so each case compares with its
        // own starting values. Progress is reset to 5 at the top of the loop instead.
        const int coins = GlobalData::Coins(), played = GlobalData::QuestId_Global();
        manager->QuestComplete();
        EXPECT_EQ(GlobalData::UnlockedLevels(), c.progressAfter) << c.chosen;
        EXPECT_GT(GlobalData::Coins(), coins) << "a replay pays as usual";
        EXPECT_EQ(GlobalData::QuestId_Global(), played + 1);
        EXPECT_EQ(GameManager::chosenLevel, -1) << "after a win the progress level is next";
    }
}

TEST_F(GameManagerTest, AFailedChosenLevelIsTheLevelOfTheRetry) {
    GlobalData::UnlockedLevels(5);
    GameManager::chosenLevel = 2;
    MakeScene()->QuestFail();
    EXPECT_EQ(GameManager::chosenLevel, 2);
    // The second scene reads the choice the failure left in place and builds level 2, although the
    // stored progress is 5.
    EXPECT_EQ(MakeScene()->currentQuest->name(), "Level2");
}

TEST_F(GameManagerTest, CompletionAdvancesProgressAndWrapsFromSeventeenToSix) {
    struct Case {
        int before, after;
        bool logged;
    };
    // A stored level below 0 was played as level 0, so its completion unlocks level 1.
    const Case cases[] = {{0, 1, true},  {16, 17, true},        {17, 6, false},
                          {23, 6, false}, {2147483647, 6, false}, {-5, 1, true},
                          {-2147483647 - 1, 1, true}};
    // Supplies the HUD and overlay once; the flows made in the loop add only a manager each.
    MakeScene();
    // From 17 upwards completion goes back to 6, so levels 6 to 17 repeat. The largest int is in
    // the table because adding 1 before testing for the wrap would overflow. The unlock line is
    // logged for a real advance and not for a wrap.
    for (const Case& c : cases) {
        GlobalData::UnlockedLevels(c.before);
        const int questIdBefore = GlobalData::QuestId_Global();
        log.Clear();
        AnotherFlow()->QuestComplete();
        EXPECT_EQ(GlobalData::UnlockedLevels(), c.after) << c.before;
        EXPECT_EQ(log.Contains("Level Unlocked : " + std::to_string(c.after)), c.logged)
            << c.before;
        EXPECT_EQ(log.Count("Level Unlocked"), c.logged ? 1 : 0) << c.before;
        EXPECT_EQ(GlobalData::QuestId_Global(), questIdBefore + 1);
    }
    // One win per row makes seven, and every win counts in both streaks, wrapped levels included.
    EXPECT_EQ(GlobalData::WinStreak_Global(), 7);
    EXPECT_EQ(GlobalData::WinStreak_Local(), 7);
}

// The number a figure such as "1,234" shows.
int FigureValue(std::string text) {
    // stoi stops at the first character that is not a digit, so "1,234" would read as 1 with the
    // comma left in. The text is taken by value, so the label keeps its own.
    std::erase(text, ',');
    return std::stoi(text);
}

TEST_F(GameManagerTest, CompletionHandsGoldenSilverAndExperienceToTheHudOnTopOfTheFare) {
    MakeScene();
    // The bonuses are random, so one round could land inside the bounds by luck; twenty make a
    // wrong range likely to show. The stored totals are reset each round so they can be checked as
    // absolute values.
    for (int round = 0; round < 20; ++round) {
        GlobalData::Coins(200);  // the fare the overlay has already credited
        GlobalData::QuestCoins(5);
        GlobalData::XP(7);
        engine::Ref<GameManager> flow = MakeGameManager([](GameManager& m) {
            m.gameCoins = 50;
            m.silverCoins = 1000;
            m.xp = 5;
        });
        flow->QuestComplete();
        const int golden = FigureValue(hud->goldenCoinsTxt->text());
        const int silver = FigureValue(hud->silverCoinsTxt->text());
        // The flow's 50 coins plus a bonus of 900 to 1199 give 950 to 1249. With a bonus of 1000,
        // golden is 1050, the stored coins go from 200 to 1250 and the quest coins from 5 to 1055.
        EXPECT_GE(golden, 50 + 900);
        EXPECT_LE(golden, 50 + 1199);
        EXPECT_GE(silver, 1100 + 200);
        EXPECT_LE(silver, 1100 + 399);
        EXPECT_EQ(hud->xpTxt->text(), "15");
        // The flow keeps only the fixed 100 on top of its 1000. The random 200 to 399 appears in
        // the HUD figure alone, which is why the label runs from 1300 to 1499.
        EXPECT_EQ(flow->silverCoins, 1100);
        EXPECT_EQ(flow->xp, 15);
        EXPECT_EQ(GlobalData::Coins(), 200 + golden);
        EXPECT_EQ(GlobalData::QuestCoins(), 5 + golden);
        EXPECT_EQ(GlobalData::XP(), 7 + 15);
    }
    EXPECT_FALSE(Shown(hud->mainControls));
    EXPECT_TRUE(Shown(hud->fadeQuestCompletePanel));
}

TEST_F(GameManagerTest, FailureBreaksTheGlobalStreakOnlyAndKeepsTheLevel) {
    GlobalData::UnlockedLevels(5);
    GlobalData::QuestId_Global(12);
    GlobalData::WinStreak_Global(3);
    GlobalData::WinStreak_Local(3);
    engine::Ref<GameManager> manager = MakeScene();
    // A loss clears just the global streak. The local streak, the level and the played count must
    // stay, so the retry is the same level under the same number.
    manager->QuestFail();
    EXPECT_EQ(GlobalData::WinStreak_Global(), 0);
    EXPECT_EQ(GlobalData::WinStreak_Local(), 3);
    EXPECT_EQ(GlobalData::UnlockedLevels(), 5);
    EXPECT_EQ(GlobalData::QuestId_Global(), 12);
    EXPECT_FALSE(Shown(hud->mainControls));
    EXPECT_TRUE(Shown(hud->fadeQuestFailPanel));
    EXPECT_FALSE(Shown(hud->fadeQuestCompletePanel));
}

// Whichever way the level ends first, every later end is refused with a log line.
TEST_F(GameManagerTest, ALevelEndsOnlyOnce) {
    GlobalData::UnlockedLevels(3);
    GlobalData::WinStreak_Global(2);
    MakeScene();

    // The ended state belongs to each flow, so a second flow in the same scene can still end once
    // in its own way.
    engine::Ref<GameManager> won = AnotherFlow();
    won->QuestComplete();
    const int coinsAfterWin = GlobalData::Coins();
    won->QuestComplete();
    won->QuestFail();
    EXPECT_EQ(GlobalData::UnlockedLevels(), 4);
    EXPECT_EQ(GlobalData::WinStreak_Global(), 3);
    EXPECT_EQ(GlobalData::Coins(), coinsAfterWin);
    // The fixed silver reward is 100 per completion, so a second payout would show here as 200.
    EXPECT_EQ(won->silverCoins, 100);
    EXPECT_TRUE(won->levelEnded());
    EXPECT_EQ(log.Count("QuestComplete ignored: the level has already ended"), 1);
    EXPECT_EQ(log.Count("QuestFail ignored: the level has already ended"), 1);

    // The win opened this panel. Hiding it first means that finding it hidden later proves the
    // refused completion did not open it again.
    hud->fadeQuestCompletePanel->SetActive(false);
    engine::Ref<GameManager> lost = AnotherFlow();
    lost->QuestFail();
    lost->QuestComplete();
    EXPECT_EQ(GlobalData::UnlockedLevels(), 4);
    EXPECT_EQ(GlobalData::WinStreak_Global(), 0);
    EXPECT_FALSE(Shown(hud->fadeQuestCompletePanel));
    // The log is not cleared in between, so the total is one refusal from the won flow and one
    // from the lost flow.
    EXPECT_EQ(log.Count("QuestComplete ignored: the level has already ended"), 2);
}

// A passenger's countdown on the overlay's timer image: the seconds and the filler follow the
// time left, and running out pays half the fare and fails the level, once.
TEST_F(GameManagerTest, RideCountdownShowsTimeLeftThenPaysHalfTheFareAndFails) {
    // Replaces the plain level 0 with one that has a zone and a passenger. It has to come before
    // the scene is made, because the flow builds its level then.
    RegisterLevel(0, {.zones = 1, .activePassengers = 1});
    GlobalData::Coins(1000);
    GlobalData::WinStreak_Global(4);
    MakeScene();
    engine::Ref<PassengerController> passenger = engine::FindObjectOfType<PassengerController>();
    ASSERT_TRUE(passenger);
    // An odd fare shows the rounding: half of 201 is paid as 100, so 1000 coins become 1100.
    passenger->p_FairPrice = 201;
    passenger->StartTimer();
    // The length may be anything from 100 to 130 seconds, so the waits and the filler are worked
    // out from the value read here.
    const float length = passenger->timerFillDuration;
    ASSERT_GE(length, 100.0f);
    ASSERT_LE(length, 130.0f);
    ASSERT_TRUE(overlay->timer_img->gameObject()->activeSelf());

    StepSeconds(30.0f);
    const float left = passenger->baseTimer;
    EXPECT_NEAR(left, length - 30.0f, 0.1f);
    // The label shows whole seconds rounded up: with 72.4 left, the floor of 73.4 gives 73. In
    // this way the last second still reads 1 and not 0.
    EXPECT_EQ(timerLabel->text(), std::to_string(static_cast<int>(std::floor(left + 1.0f))));
    EXPECT_NEAR(timerFiller->fillAmount(), left / length, 0.01f);
    EXPECT_EQ(GlobalData::Coins(), 1000);

    // Runs half a second past the end, so several frames follow the expiry and a repeated payout
    // would show in the log count and the coins.
    StepSeconds(length - 30.0f + 0.5f);
    EXPECT_TRUE(log.Contains("Time has run out!"));
    EXPECT_EQ(log.Count("Score : 100"), 1);
    EXPECT_EQ(GlobalData::Coins(), 1100);
    EXPECT_EQ(GlobalData::WinStreak_Global(), 0);
    EXPECT_FALSE(overlay->timer_img->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(hud->fadeQuestFailPanel));

    GameManager::instace->QuestComplete();  // e.g. a late arrival at the zone
    EXPECT_EQ(GlobalData::UnlockedLevels(), 0);
    EXPECT_FALSE(Shown(hud->fadeQuestCompletePanel));
}

TEST_F(GameManagerTest, LevelFourShowsTheCutSceneOnceButStillBuildsTheLevel) {
    bool cutsceneBuilt = false;
    SceneManager::RegisterScene("MainCutSceneCapturee",
                                [&](engine::Scene&) { cutsceneBuilt = true; });
    GlobalData::UnlockedLevels(4);
    // The flow asks for the cut-scene but still creates the level and car in the same call. The
    // scene itself changes on the next step, and the stored flag is already set before that.
    engine::Ref<GameManager> first = MakeGameManager();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstsceneCheck", 0), 1);
    EXPECT_TRUE(first->currentQuest);
    EXPECT_TRUE(first->currentPlayer);
    Step();
    EXPECT_TRUE(cutsceneBuilt);
    EXPECT_EQ(Active(), "MainCutSceneCapturee");

    cutsceneBuilt = false;
    // Progress is still 4 here, so only the stored flag keeps the cut-scene from showing again.
    engine::Ref<GameManager> again = MakeGameManager();
    Step();
    EXPECT_FALSE(cutsceneBuilt);
    EXPECT_TRUE(again->currentQuest);
}

TEST_F(GameManagerTest, PauseStopsGameTimeAndResumeRestoresIt) {
    engine::Ref<GameManager> manager = MakeScene();
    hud->EnableControls(true);
    manager->QuestPause();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(hud->questPausePanel));
    EXPECT_FALSE(Shown(hud->mainControls));
    manager->QuestResume();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(hud->questPausePanel));
    EXPECT_TRUE(Shown(hud->mainControls));
}

// The gameplay scene reloaded by Next plays the following level after a win and the same one
// after a loss; Next also undoes a pause. Home opens build position 1.
TEST_F(GameManagerTest, NextReplaysTheSceneWithTheLevelProgressNowStored) {
    int built = 0;
    // The builder uses BuildScene and not MakeScene, because it runs during a scene load and must
    // not step a frame itself.
    SceneManager::RegisterScene("MainScene", [&](engine::Scene&) {
        ++built;
        BuildScene();
    });
    SceneManager::LoadScene("MainScene");
    Step(2);
    ASSERT_EQ(GameManager::instace->questId, 0);

    GameManager::instace->QuestComplete();
    // Pausing after the win leaves the time scale at 0, which Next has to put back to 1 before the
    // new scene starts.
    GameManager::instace->QuestPause();
    GameManager::instace->Next();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Step(2);
    EXPECT_EQ(built, 2);
    // The instance is read afresh after every load, since each reload creates a new manager and
    // the old one goes with its scene.
    EXPECT_EQ(GameManager::instace->questId, 1);

    GameManager::instace->QuestFail();
    GameManager::instace->Next();
    Step(2);
    EXPECT_EQ(GameManager::instace->questId, 1);

    SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
    GameManager::instace->Home();
    Step();
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(GameManagerTest, SeatbeltDrivesTheBeltGraphic) {
    // The controller has states and parameters but no transitions, so setting the flags alone
    // cannot change the state. The state checks below therefore show that the flow plays the state
    // itself.
    auto controller = std::make_shared<engine::AnimatorController>("Belt");
    controller->AddState("Idle", 1.0f);
    controller->AddState("seatbelt", 1.0f);
    controller->AddState("seatbelt_reverse", 1.0f);
    controller->AddBool("seatControl");
    controller->AddBool("seatControlReverse");
    controller->AddFloat("multipler", 0.0f);
    engine::Ref<engine::GameObject> belt = MakeObject("Belt");
    engine::Ref<engine::Animator> animator = belt->AddComponent<engine::Animator>(controller);
    engine::Ref<GameManager> manager =
        MakeGameManager([&](GameManager& m) { m.seatbeltUi = belt; });

    // The flag and the graphic run opposite ways: false plays the forward "seatbelt" state and
    // true plays the reverse one. The speed parameter starts at 0 and must be raised to 1.
    manager->Seatbelt(false);
    EXPECT_FALSE(manager->seatbelt);
    EXPECT_TRUE(animator->GetBool("seatControl"));
    EXPECT_FALSE(animator->GetBool("seatControlReverse"));
    EXPECT_EQ(animator->GetFloat("multipler"), 1.0f);
    EXPECT_EQ(animator->GetCurrentStateName(), "seatbelt");

    manager->Seatbelt(true);
    EXPECT_TRUE(manager->seatbelt);
    EXPECT_FALSE(animator->GetBool("seatControl"));
    EXPECT_TRUE(animator->GetBool("seatControlReverse"));
    EXPECT_EQ(animator->GetCurrentStateName(), "seatbelt_reverse");
}

TEST_F(GameManagerTest, ContentErrorsStopTheSetUpWithALogLine) {
    // An empty prefab under the same name takes the place of the level from the constructor, so
    // the lookup finds nothing usable. The set-up must then stop before the car is created.
    engine::Resources::Register("Levels/Level3", engine::Prefab());
    engine::Ref<GameManager> missing = MakeGameManager([](GameManager& m) {
        m.isTestLevel = true;
        m.testId = 3;
    });
    EXPECT_FALSE(missing->currentQuest);
    EXPECT_FALSE(missing->currentPlayer);
    EXPECT_TRUE(log.Contains("no level resource \"Levels/Level3\""));

    engine::Resources::Register("Levels/Level5",
                                engine::Prefab("Bare", [](engine::GameObject&) {}));
    engine::Ref<GameManager> bare = MakeGameManager([](GameManager& m) {
        m.isTestLevel = true;
        m.testId = 5;
    });
    EXPECT_FALSE(bare->currentQuest);
    EXPECT_TRUE(log.Contains("\"Levels/Level5\" has no Quest"));

    // Unlike a stored car id, which is brought to the nearest car, a test index outside the two
    // cars is reported and leaves no car. The level is already built by then and stays.
    engine::Ref<GameManager> noCar = MakeGameManager([](GameManager& m) {
        m.isTestPlayer = true;
        m.testPlayer = 7;
    });
    EXPECT_TRUE(noCar->currentQuest);
    EXPECT_FALSE(noCar->currentPlayer);
    EXPECT_TRUE(log.Contains("car index 7 is outside players"));
    Step(3);  // the level's own first frame copes with the missing car
}

// The level reports reach the analytics facade with the level numbers, and a test level makes
// none of them.
TEST_F(GameManagerTest, LevelReportsReachTheAnalyticsUnlessItIsATestLevel) {
    std::vector<std::string> heard;
    // The first field must hold an int, since std::get throws for any other type. The recorder
    // keeps a reference to the local list, so it is removed below before the list goes away.
    GA_Analytics::SetRecorder([&](const GA_Analytics::Event& e) {
        heard.push_back(e.name + " " + std::to_string(std::get<int>(e.fields.at(0).second)));
    });
    MakeObject("Analytics")->AddComponent<GA_Analytics>();
    GlobalData::UnlockedLevels(2);
    GlobalData::QuestId_Global(7);
    engine::Ref<GameManager> level = MakeScene();
    level->QuestComplete();
    MakeGameManager()->QuestFail();
    // The numbers come from the played count and not from the unlocked level, which is 2 here. The
    // start reports 7, the win raises the count to 8 before reporting it, and the next flow starts
    // and fails as 8.
    EXPECT_EQ(heard, (std::vector<std::string>{"LevelStart 7", "LevelUp 8", "LevelStart 8",
                                               "LevelFailed 8"}));
    heard.clear();
    engine::Ref<GameManager> test = AnotherFlow();
    test->QuestComplete();
    test->QuestFail();
    GA_Analytics::SetRecorder(nullptr);
    // The streamed text is evaluated only if the check fails, so front is never called on an empty
    // list.
    EXPECT_TRUE(heard.empty()) << heard.front();
}

}  // namespace
