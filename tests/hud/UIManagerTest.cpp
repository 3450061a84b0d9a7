// The HUD: the start-of-level labels and instruction, the two-step result panels opened by the
// fades' state hooks, the rate prompt every fourth level, the bonus counter, the in-level
// upgrade and the store page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/Figures.h"
#include "data/GlobalData.h"
#include "gameplay/FlowFixture.h"
#include "hud/QuestComplete.h"
#include "hud/QuestFail.h"
#include "hud/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"

namespace {

// These tests put values into GlobalData, build a HUD through the flow fixture and compare its
// labels and panels with what was stored. Most tests call MakeScene and work on the fixture's hud,
// while those that need special wiring or a fresh start build one with MakeHud. Ends of level go
// through GameManager::instace or a new flow, and their effect is read from the HUD's panels or
// back out of GlobalData. State stored before the HUD is built matters to its start, and later
// changes to the balance show after a frame.
class UIManagerTest : public FlowFixture {
protected:
    // Level 0 is registered before any scene exists; the bonus test registers it again with its
    // own figures before it calls MakeScene.
    UIManagerTest() { RegisterLevel(0); }
    // The opener belongs to the application, not to the test, and the one set below captures a
    // local string by reference, so it must not outlive its test.
    ~UIManagerTest() override { engine::Application::SetUrlOpener({}); }

    // A fade that plays for half a second and then leaves its state, running `hook`.
    static void GiveFade(const engine::Ref<engine::GameObject>& panel,
                         std::shared_ptr<engine::StateMachineHook> hook) {
        auto controller = std::make_shared<engine::AnimatorController>("Fade");
        engine::AnimatorState& show = controller->AddState("Show", 0.5f);
        controller->AddState("Done", 1.0f);
        // The move to "Done" waits until Show has played its half second, so a test that steps 0.7
        // seconds is past the hook, and one that has not stepped yet still sees the fade.
        show.AddTransition("Done").ExitTime();
        show.AddHook(std::move(hook));
        panel->AddComponent<engine::Animator>(controller);
    }
    // A fresh level flow in the same scene, for another end of level.
    engine::Ref<GameManager> AnotherFlow() {
        return MakeGameManager([](GameManager& m) { m.isTestLevel = true; });
    }
};

TEST_F(UIManagerTest, StartShowsTheBalanceAndHidesTheControls) {
    GlobalData::Coins(250);
    MakeScene();
    EXPECT_EQ(hud->gameCoinsTxt->text(), "earned $250");
    EXPECT_FALSE(Shown(hud->mainControls));
    EXPECT_EQ(UIManager::instance, hud);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Each new balance is followed by one frame and no call to the HUD, which proves that the label
// follows the store by itself. The values go up, down, past a thousand and below zero.
TEST_F(UIManagerTest, TheCoinLabelFollowsTheBalanceWhateverChangesIt) {
    GlobalData::Coins(800);
    MakeScene();
    // A checkpoint's reward, a fine and a fare change the balance without a flying coin.
    for (int balance : {1000, 800, 2450, -150}) {
        GlobalData::Coins(balance);
        Step();
        EXPECT_EQ(hud->gameCoinsTxt->text(), "earned $" + Figure(balance)) << balance;
    }
}

TEST_F(UIManagerTest, TheCompletePanelsFiguresReadWithThousandsSeparators) {
    MakeScene();
    // The arguments are golden coins, silver coins and experience in that order. Three different
    // figures expose swapped labels, and only 1960 is long enough to need a separator.
    hud->SetTextsOnQuestComplete(1960, 463, 10);
    EXPECT_EQ(hud->goldenCoinsTxt->text(), "1,960");
    EXPECT_EQ(hud->silverCoinsTxt->text(), "463");
    EXPECT_EQ(hud->xpTxt->text(), "10");
}

TEST_F(UIManagerTest, TheBadgeShowsOnlyAPositiveStreak) {
    struct Case {
        int streak;
        bool shown;
    };
    // Zero and a negative streak both hide the badge. The streak is stored first and each case
    // gets its own HUD, so a badge shown for one case cannot leak into the next.
    for (const Case& c : {Case{0, false}, Case{-2, false}, Case{3, true}}) {
        GlobalData::WinStreak_Global(c.streak);
        engine::Ref<UIManager> h = MakeHud();
        Step();
        EXPECT_EQ(Shown(h->winStreak), c.shown) << c.streak;
        if (c.shown) {
            EXPECT_EQ(h->winStreakTxt->text(), "Win Streak : 3");
        }
    }
}

// Levels 3 and 4 have fixed texts, levels 10 to 12 take a chase tip and the others an ordinary
// one. Levels 10 and 12 are the ends of the chase range and 13 is the first level after it. Where
// a list is used any of its entries is accepted, and the twelve rounds give several picks a chance
// to appear.
TEST_F(UIManagerTest, InstructionDependsOnTheLevel) {
    engine::Ref<GameManager> manager = MakeScene();
    const std::vector<std::string> ordinary = {"Drive safe", "Find the passenger",
                                               "Mind the clock"};
    const std::vector<std::string> chase = {"Chase A", "Chase B"};
    for (int draw = 0; draw < 12; ++draw) {
        for (const int level : {0, 3, 4, 10, 11, 12, 13}) {
            // The level is set before the HUD is made, because the instruction is chosen for the
            // level that is current when the HUD starts.
            manager->questId = level;
            engine::Ref<UIManager> h = MakeHud();
            Step();
            const std::string shown = h->instruction_box->text();
            if (level == 3) {
                EXPECT_EQ(shown, "If you violate the rules, then you will chase by the police");
            } else if (level == 4) {
                EXPECT_EQ(shown, "Drop him back because he paid fine");
            } else if (level >= 10 && level <= 12) {
                EXPECT_NE(std::find(chase.begin(), chase.end(), shown), chase.end()) << shown;
            } else {
                EXPECT_NE(std::find(ordinary.begin(), ordinary.end(), shown), ordinary.end())
                    << shown;
            }
        }
    }
}

TEST_F(UIManagerTest, CompletionOpensItsPanelWhenTheFadeHasPlayed) {
    // The fade is attached while the HUD is being configured, so its animator and hook are in
    // place before the level can end.
    hud = MakeHud([](UIManager& h) {
        GiveFade(h.fadeQuestCompletePanel, std::make_shared<QuestComplete>());
    });
    MakeGameManager();
    Step();
    GameManager::instace->QuestComplete();
    EXPECT_TRUE(Shown(hud->fadeQuestCompletePanel));
    // Completion by itself opens only the fade; the result panel has to wait for the hook that
    // runs when the fade's state ends.
    EXPECT_FALSE(Shown(hud->questCompletePanel));
    StepSeconds(0.7f);
    EXPECT_FALSE(Shown(hud->fadeQuestCompletePanel));
    EXPECT_TRUE(Shown(hud->questCompletePanel));
    EXPECT_FALSE(Shown(hud->mainControls));
}

TEST_F(UIManagerTest, FailureOpensItsPanelWithTheCarStatsWhenTheFadeHasPlayed) {
    GlobalData::PlayerID(2);
    GlobalData::Health(70);
    hud = MakeHud(
        [](UIManager& h) { GiveFade(h.fadeQuestFailPanel, std::make_shared<QuestFail>()); });
    MakeGameManager();
    Step();
    GameManager::instace->QuestFail();
    EXPECT_TRUE(Shown(hud->fadeQuestFailPanel));
    StepSeconds(0.7f);
    EXPECT_FALSE(Shown(hud->fadeQuestFailPanel));
    EXPECT_TRUE(Shown(hud->questFailPanel));
    EXPECT_EQ(hud->healthStatTxt->text(), "70");
    // No range is stored in this test, so 40 is the figure a car shows without an upgrade, while
    // the 70 above comes from the stored health.
    EXPECT_EQ(hud->rangeStatTxt->text(), "40");
}

TEST_F(UIManagerTest, RatePromptComesEveryFourthLevelUntilRated) {
    struct Case {
        int unlockedBefore, rated;
        bool prompt;
    };
    // The first number is the counter before the level is completed. From 7 and 3 the completion
    // leads to 8 and 4, both multiples of four, so the prompt opens; 8 and 17 lead to 9 and 18 and
    // it stays shut. The second 7 shows that a rated game is not asked again.
    const Case cases[] = {{7, 0, true}, {8, 0, false}, {3, 0, true}, {7, 1, false}, {17, 0, false}};
    MakeScene();
    for (const Case& c : cases) {
        GlobalData::UnlockedLevels(c.unlockedBefore);
        GlobalData::GameRated(c.rated);
        // The panel is hidden by hand, since a prompt opened by the previous case would otherwise
        // count for this one.
        hud->rateUsPanel->SetActive(false);
        // Each case ends a level of its own, so it needs a new flow; the HUD is told afterwards,
        // when the counter has its new value.
        AnotherFlow()->QuestComplete();
        hud->OnQuestComplete();
        EXPECT_EQ(Shown(hud->rateUsPanel), c.prompt) << c.unlockedBefore;
    }
}

TEST_F(UIManagerTest, RateUsMarksTheGameRatedAndOpensTheStorePage) {
    std::string opened;
    // The opener only records the address, so the test can compare it and no browser is started.
    engine::Application::SetUrlOpener([&](const std::string& url) { opened = url; });
    MakeScene();
    hud->RateUs();
    EXPECT_EQ(GlobalData::GameRated(), 1);
    EXPECT_EQ(opened,
              "https://play.google.com/store/apps/details?id=" + engine::Application::identifier());
}

TEST_F(UIManagerTest, BonusCounterCompletesTheLevelAtItsTotal) {
    RegisterLevel(0, {.bonus = true, .bonusTotal = 50});
    MakeScene();
    // Each coin adds ten, so four give 40 of 50 and the level goes on; the fifth reaches the total
    // and completes it.
    for (int coin = 1; coin <= 4; ++coin) hud->ShowBonusCoins();
    EXPECT_EQ(hud->bonusCurrentCoinsText->text(), "40/50");
    EXPECT_FALSE(GameManager::instace->levelEnded());
    hud->ShowBonusCoins();
    EXPECT_EQ(hud->bonusCurrentCoinsText->text(), "50/50");
    EXPECT_EQ(GlobalData::UnlockedLevels(), 1);
    EXPECT_TRUE(Shown(hud->fadeQuestCompletePanel));
    hud->ShowBonusCoins();  // a coin still in the air when the level is won
    // The counter still reads 1, so a late coin does not complete the level a second time.
    EXPECT_EQ(GlobalData::UnlockedLevels(), 1);
}

TEST_F(UIManagerTest, UpgradeNeedsMoreThanAHundredCoinsAndStopsAtHealth150) {
    struct Case {
        int coins, health, healthPref;
        const char* refusal;  // null: the upgrade goes through
    };
    // An upgrade costs 100 and the balance must be above that: 100 is refused, 101 passes and
    // leaves 1. Health 150 is refused however many coins there are, while 140 may still take its
    // last step of ten. The order matters, because the check after the loop relies on the last
    // case ending at 150.
    const Case cases[] = {
        {100, 40, 40, "Not Enough Coins"},
        {101, 40, 40, nullptr},
        {500, 150, 150, "You are maximum upgraded!!!"},
        {500, 140, 140, nullptr},
    };
    MakeScene();
    GlobalData::PlayerID(2);
    for (const Case& c : cases) {
        GlobalData::Coins(c.coins);
        GlobalData::Health(c.health);
        // The upgrade adds ten to the selected car's own stats, so these are set along with the
        // global health. Range goes back to 40 each time, which is why every success ends at 50.
        hud->health_pref(c.healthPref);
        hud->range_pref(40);
        hud->statUpgradeFailGO->SetActive(false);
        hud->statUpgradeFailMessage->SetText("");
        hud->UpgradePlayer();
        if (c.refusal) {
            EXPECT_EQ(hud->statUpgradeFailMessage->text(), c.refusal);
            EXPECT_TRUE(Shown(hud->statUpgradeFailGO));
            // A refusal must cost nothing and change nothing.
            EXPECT_EQ(GlobalData::Coins(), c.coins);
            EXPECT_EQ(GlobalData::Health(), c.health);
        } else {
            EXPECT_FALSE(Shown(hud->statUpgradeFailGO)) << c.coins;
            EXPECT_EQ(GlobalData::Coins(), c.coins - 100);
            // The key ends in the number of the selected car, here 2.
            EXPECT_EQ(engine::PlayerPrefs::GetInt("health_pref2", 0), c.healthPref + 10);
            EXPECT_EQ(GlobalData::Health(), c.healthPref + 10);
            EXPECT_EQ(GlobalData::Range(), 50);
            EXPECT_EQ(hud->healthStatTxt->text(), std::to_string(c.healthPref + 10));
        }
    }
    GlobalData::Coins(500);
    hud->UpgradePlayer();  // 150 reached by the last step
    EXPECT_EQ(hud->statUpgradeFailMessage->text(), "You are maximum upgraded!!!");
}

TEST_F(UIManagerTest, CarStatKeysFollowTheSelectedCarWithDefault40) {
    MakeScene();
    GlobalData::PlayerID(3);
    EXPECT_EQ(hud->damage_pref(), 40);
    hud->damage_pref(90);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("damage_pref3", 0), 90);
    GlobalData::PlayerID(4);
    // Car 4 has nothing stored, so the 90 written for car 3 must not show through.
    EXPECT_EQ(hud->damage_pref(), 40);
}

TEST_F(UIManagerTest, PlayerTextsShowEachStatInItsOwnPlace) {
    GlobalData::Health(80);
    hud = MakeHud([this](UIManager& h) {
        h.healthTxt = Label("HealthText");
        h.staminaTxt = Label("StaminaText");
        h.hungerTxt = Label("HungerText");
        h.thirstTxt = Label("ThirstText");
    });
    // The arguments are health, stamina, thirst and hunger, so 12 belongs to thirst and 77 to
    // hunger. Health is cut to a whole number, 55.9 giving 55, and is shown against the stored
    // maximum of 80; the other three are shown against 100.
    hud->SetPlayerStats(55.9f, 30.0f, 12.0f, 77.0f);
    EXPECT_EQ(hud->healthTxt->text(), "55/80");
    EXPECT_EQ(hud->staminaTxt->text(), "30/100");
    EXPECT_EQ(hud->thirstTxt->text(), "12/100");
    EXPECT_EQ(hud->hungerTxt->text(), "77/100");
}

}  // namespace
