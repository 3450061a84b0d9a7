// A daily-task slot: its sentence, progress against the stored counter (claimable only past
// the target), the claim that takes the target off the counter, and the GO button's panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GlobalData.h"
#include "menu/DailyTaskManager.h"
#include "menu/MenuFixture.h"
#include "menu/RewardPanel.h"
#include "menu/Task.h"
#include "platform/animation/Animator.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using Type = Task::Tasks::Type;

// Exercises a daily-task slot from its stored counters to its widgets and back. A test writes a
// counter, MakeSlot builds a slot that reads the stored task index and that counter as it wakes,
// and ExpectInProgress or ExpectClaimable compares the widgets. A claim, made by a click or by
// ClaimReward, lowers the counter, draws a new index and refreshes the slot. Tests that look at
// the reward or menu panels call MakePanels before the click.
engine::SpriteRef MakeSprite(const char* name) {
    // Each call makes a separate sprite, so comparing references tells two sprites apart although
    // they are all white 10 by 10 squares.
    return std::make_shared<const engine::Sprite>(
        engine::Sprite::Solid(name, 10, 10, engine::Color::white()));
}

// The name matters only to killByName, which uses it both in the sentence and to pick the counter.
Task::Tasks Def(Type type, int target, int reward = 100, const char* name = "") {
    Task::Tasks d;
    d.type = type;
    d.targetName = name;
    d.targetCount = target;
    d.rewardAmount = reward;
    d.rewardSprite = MakeSprite("reward");
    return d;
}

class TaskTest : public MenuFixture {
  protected:
    // A slot whose action button (with its label) sits on a child, made from a template as
    // the scene makes it, so that the slot sees its children when it wakes.
    engine::Ref<Task> MakeSlot(std::vector<Task::Tasks> defs) {
        // Each call replaces these fields, so the checks and button clicks refer to the latest
        // slot. An earlier slot is not destroyed here.
        sentence = MakeWidget<engine::Text>("Sentence");
        reward = MakeWidget<engine::Text>("Reward");
        progress = MakeWidget<engine::Text>("Progress");
        rewardImage = MakeWidget<engine::Image>("RewardImage");
        highlighter = MakeObject("Glow");
        engine::Ref<Task> task;
        engine::Instantiate(engine::Prefab("Slot", [&](engine::GameObject& slot) {
            engine::Ref<engine::GameObject> action =
                engine::GameObject::Create("Action", slot.transform());
            button = action->AddComponent<engine::Button>();
            buttonImage = action->AddComponent<engine::Image>();
            buttonLabel = MakeWidget<engine::Text>("ActionLabel", action->transform());
            task = slot.AddComponent<Task>();
            task->taskTxt = sentence;
            task->rewardTxt = reward;
            task->progressTxt = progress;
            task->rewardImg = rewardImage;
            task->highlighter = highlighter;
            task->claimSprite = claim;
            task->notAvailableSprite = notAvailable;
            // The list is moved out of the parameter, so this template serves a single Instantiate
            // call; a second one would find a moved-from list.
            task->tasks = std::move(defs);
        }));
        return task;
    }
    // The panels the GO button switches, and the reward panel a claim opens.
    void MakePanels() {
        park = MakeObject("Park");
        // Starts disabled, so that finding it enabled later proves the GO button did it.
        park->AddComponent<engine::Canvas>()->SetEnabled(false);
        auto controller = std::make_shared<engine::AnimatorController>("Park");
        controller->AddState("Idle", 1.0f, true);
        controller->AddState("Appear", 0.5f);
        parkAnim = park->AddComponent<engine::Animator>(controller);
        tasksPanel = MakeObject("Tasks");
        menuPanel = MakeObject("MenuPanel");
        MakeConfigured<DailyTaskManager>("DailyTasks", [&](DailyTaskManager& m) {
            m.park = park;
            m.dailyTasks = tasksPanel;
            m.menu = menuPanel;
        });
        panel = MakeObject("Reward");
        // Hidden before any claim, so an active panel afterwards can only come from the claim.
        panel->SetActive(false);
        MakeConfigured<RewardPanel>("RewardPanel", [&](RewardPanel& p) {
            p.rewardPanel = panel;
            // One text object goes into both the panel and the fixture field, which lets a test
            // read the amount the panel shows.
            p.rewardTxt = panelAmount = MakeWidget<engine::Text>("Amount");
        });
    }
    // Progress text, label, colour, sprite and glow are checked together, so a slot that switches
    // only some of them between its two states fails.
    void ExpectInProgress(const std::string& shown) {
        EXPECT_EQ(progress->text(), shown);
        EXPECT_EQ(buttonLabel->text(), "GO for it");
        EXPECT_EQ(buttonLabel->color, engine::Color::black());
        EXPECT_EQ(buttonImage->sprite(), notAvailable);
        EXPECT_FALSE(highlighter->activeSelf());
    }
    void ExpectClaimable(const std::string& shown) {
        EXPECT_EQ(progress->text(), shown);
        EXPECT_EQ(buttonLabel->text(), "Claim");
        EXPECT_EQ(buttonLabel->color, engine::Color::white());
        EXPECT_EQ(buttonImage->sprite(), claim);
        EXPECT_TRUE(highlighter->activeSelf());
    }

    engine::SpriteRef claim = MakeSprite("claim");
    engine::SpriteRef notAvailable = MakeSprite("notAvailable");
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> buttonImage;
    // panelAmount stays null until MakePanels runs, as do park, parkAnim, tasksPanel, menuPanel
    // and panel below.
    engine::Ref<engine::Text> buttonLabel, sentence, reward, progress, panelAmount;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::GameObject> highlighter, park, tasksPanel, menuPanel, panel;
    engine::Ref<engine::Animator> parkAnim;
};

TEST_F(TaskTest, EveryKindHasItsSentenceAndTheRewardInCoins) {
    struct Case {
        Task::Tasks def;
        const char* sentence;
    };
    // Sentences are compared character for character, so the space at the end of the win-streak
    // sentence counts. The two purchase sentences leave the target out.
    for (const Case& c :
         {Case{Def(Type::killAny, 5), "Kill Any 5 Dinosaurs"},
          Case{Def(Type::killByName, 2, 100, "Raptor"), "Kill2 Raptor"},
          Case{Def(Type::winStreak, 3), "Complete 3 Quests without lossing "},
          Case{Def(Type::earnCoins, 1000), "Earn 1000 Coins by completing quests"},
          Case{Def(Type::softPurchase_any, 1), "Purchase any player in dino park"},
          Case{Def(Type::softPurchase_upgrade, 1), "Upgrade any player in dino park"}}) {
        MakeSlot({c.def});
        EXPECT_EQ(sentence->text(), c.sentence);
        EXPECT_EQ(reward->text(), "100 Coins");
        EXPECT_EQ(rewardImage->sprite(), c.def.rewardSprite);
    }
}

TEST_F(TaskTest, FreshInstallShowsDefinitionZeroInProgress) {
    // The definitions differ in kind, target and reward, so picking the second one would fail
    // every check below.
    MakeSlot({Def(Type::winStreak, 3, 250), Def(Type::earnCoins, 50)});
    EXPECT_EQ(sentence->text(), "Complete 3 Quests without lossing ");
    EXPECT_EQ(reward->text(), "250 Coins");
    ExpectInProgress("0/3");
}

TEST_F(TaskTest, EachKindReadsItsOwnCounterAndIsClaimableOnlyPastTheTarget) {
    struct Case {
        Task::Tasks def;
        // The pointer's type selects the overload that takes an int, the setter, where GlobalData
        // has a getter of the same name. The lambda for kills by name captures nothing and so
        // converts to the same type.
        void (*set)(int);
    };
    const Case cases[] = {
        {Def(Type::killAny, 3), &GlobalData::KillCount_Local},
        {Def(Type::killByName, 3, 1, "Raptor"),
         [](int v) { engine::PlayerPrefs::SetInt("RaptorKilled", v); }},
        {Def(Type::winStreak, 3), &GlobalData::WinStreak_Local},
        {Def(Type::earnCoins, 3), &GlobalData::QuestCoins},
        {Def(Type::softPurchase_any, 3), &GlobalData::SoftPurchase_Any},
        {Def(Type::softPurchase_upgrade, 3), &GlobalData::SoftPurchase_Upgrade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.def.type));
        // Reaching the target is not enough: 3 of 3 is still in progress, and 4 of 3 can be
        // claimed.
        c.set(3);
        engine::Ref<Task> slot = MakeSlot({c.def});
        ExpectInProgress("3/3");
        EXPECT_EQ(slot->targetCompleted, 3);
        c.set(4);
        MakeSlot({c.def});
        ExpectClaimable("4/3");
        // Back to zero, so a later kind that read this counter by mistake would show 0/3 instead
        // of 3/3.
        c.set(0);
    }
}

TEST_F(TaskTest, ClaimingOpensTheRewardAndLeavesTheSurplusOnTheCounter) {
    MakePanels();
    GlobalData::WinStreak_Local(4);
    MakeSlot({Def(Type::winStreak, 3, 300)});
    ExpectClaimable("4/3");
    // The click claims: 4 minus the target of 3 leaves 1 on the counter, and the slot redraws
    // itself from that remainder within the same call.
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(panelAmount->text(), "300");
    EXPECT_EQ(GlobalData::WinStreak_Local(), 1);
    EXPECT_EQ(GlobalData::Coins(), 0);  // paid only when the player confirms
    EXPECT_EQ(engine::PlayerPrefs::GetInt("currentTask", -1), 0);  // one definition to draw from
    ExpectInProgress("1/3");
    // The coins arrive through the panel's singleton, which MakePanels created.
    RewardPanel::ins->ConfirmReward();
    EXPECT_EQ(GlobalData::Coins(), 300);
}

TEST_F(TaskTest, ASurplusOfTwoCarriesOverAndANewTaskIsShown) {
    GlobalData::WinStreak_Local(5);
    GlobalData::QuestCoins(7);
    // The seed makes the draw repeat from run to run, but the checks accept either index, so they
    // do not depend on the generator's sequence.
    engine::Random::InitState(3);
    engine::Ref<Task> slot = MakeSlot({Def(Type::winStreak, 3), Def(Type::earnCoins, 10)});
    slot->ClaimReward();
    EXPECT_EQ(GlobalData::WinStreak_Local(), 2);
    const int drawn = engine::PlayerPrefs::GetInt("currentTask", -1);
    ASSERT_TRUE(drawn == 0 || drawn == 1) << drawn;
    // The surplus of 5 - 3 = 2 shows only if the same task is drawn again; the other task reads
    // its own counter, which the claim left at 7.
    if (drawn == 0) {
        ExpectInProgress("2/3");
    } else {
        EXPECT_EQ(sentence->text(), "Earn 10 Coins by completing quests");
        ExpectInProgress("7/10");
    }
}

TEST_F(TaskTest, NewTasksAreDrawnFromTheWholeList) {
    std::vector<bool> seen(3, false);
    // Each claim takes at most 3, so 60 claims take at most 180 and the counter stays far above
    // every target.
    GlobalData::KillCount_Local(1000);
    engine::Ref<Task> slot =
        MakeSlot({Def(Type::killAny, 1), Def(Type::killAny, 2), Def(Type::killAny, 3)});
    // With even draws, the chance that 60 of them miss one of the three indices is below one in a
    // billion.
    for (int claim = 0; claim < 60; ++claim) {
        slot->ClaimReward();
        const int drawn = engine::PlayerPrefs::GetInt("currentTask", -1);
        // The range checks stop the test before a bad index is used on the vector.
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        seen[static_cast<std::size_t>(drawn)] = true;
    }
    EXPECT_EQ(seen, std::vector<bool>(3, true));
}

TEST_F(TaskTest, ClaimingAKillByNameTaskLowersThatNamesCounter) {
    GlobalData::SetKillByName("Raptor", 9);
    GlobalData::SetKillByName("Rex", 9);
    engine::Ref<Task> slot = MakeSlot({Def(Type::killByName, 4, 1, "Raptor")});
    // Only the named counter falls, 9 - 4 = 5; the other name and the count of all kills stay as
    // they were.
    slot->ClaimReward();
    EXPECT_EQ(GlobalData::GetKillByName("Raptor"), 5);
    EXPECT_EQ(GlobalData::GetKillByName("Rex"), 9);
    EXPECT_EQ(GlobalData::KillCount_Local(), 0);
}

TEST_F(TaskTest, WithoutARewardPanelAClaimStillLowersTheCounter) {
    GlobalData::QuestCoins(1200);
    engine::Ref<Task> slot = MakeSlot({Def(Type::earnCoins, 1000)});
    // No reward panel exists in this test, so the target leaves the counter, 1200 - 1000 = 200,
    // while no coins are paid.
    slot->ClaimReward();
    EXPECT_EQ(GlobalData::QuestCoins(), 200);
    EXPECT_EQ(GlobalData::Coins(), 0);
}

TEST_F(TaskTest, TheButtonKeepsOneActionAcrossRefreshes) {
    MakePanels();
    GlobalData::WinStreak_Local(10);
    MakeSlot({Def(Type::winStreak, 3, 50)});
    ASSERT_TRUE(button->Click());  // 10 -> 7, still claimable
    ASSERT_TRUE(button->Click());  // 7 -> 4
    // Each claim refreshes the slot and sets the button's action again. If listeners piled up, a
    // single click would claim several times and the counter would fall by more than 3.
    EXPECT_EQ(button->onClick.listenerCount(), 1);
    EXPECT_EQ(GlobalData::WinStreak_Local(), 4);
    ASSERT_TRUE(button->Click());  // 4 -> 1, now in progress
    ExpectInProgress("1/3");
    ASSERT_TRUE(button->Click());  // GO for it: nothing is claimed
    EXPECT_EQ(GlobalData::WinStreak_Local(), 1);
    EXPECT_FALSE(tasksPanel->activeSelf());
}

TEST_F(TaskTest, GoForAPurchaseTaskOpensTheGarageAndOtherwiseClosesTheTasks) {
    MakePanels();
    // Nothing is stored, so the progress is 0 of 1 and the button is in its GO state.
    MakeSlot({Def(Type::softPurchase_upgrade, 1)});
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_TRUE(park->GetComponent<engine::Canvas>()->enabled());
    EXPECT_FALSE(tasksPanel->activeSelf());
    // The animator's state is read after a frame, while the panels above have already switched
    // inside the click.
    Step();
    EXPECT_EQ(parkAnim->GetCurrentStateName(), "Appear");

    // Both panels are switched on again, so the checks at the end show what the second click did
    // and not what the first one left.
    menuPanel->SetActive(true);
    tasksPanel->SetActive(true);
    MakeSlot({Def(Type::earnCoins, 1000)});
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(menuPanel->activeSelf());
    EXPECT_FALSE(tasksPanel->activeSelf());
}

// A stored index outside every list (an old or edited store) must not leave the slot dead for
// ever: the nearest task is shown and can be claimed, and the index stays until the claim.
TEST_F(TaskTest, AStoredIndexBeyondTheListIsReportedAndTheNearestTaskIsUsed) {
    // One past the end, the largest int and a negative number: each lies outside a list whose only
    // valid index is 0.
    const int stored[] = {2, 2147483647, -5};
    for (int index : stored) {
        engine::PlayerPrefs::SetInt("currentTask", index);
        // Set again in each pass because the claim lowers it: 3 minus the target of 1 leaves the 2
        // checked at the end.
        engine::PlayerPrefs::SetInt("KillCount_Local", 3);
        MakeSlot({Def(Type::killAny, 1)});
        // The message contains the index, so a report from an earlier pass does not match.
        EXPECT_GE(log.Count("stored currentTask " + std::to_string(index) + " is outside tasks (1 definitions); task 0 is used"), 1);
        EXPECT_EQ(sentence->text(), "Kill Any 1 Dinosaurs") << index;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("currentTask"), index) << "only a claim stores a new index";
        ASSERT_TRUE(button->Click());
        EXPECT_EQ(engine::PlayerPrefs::GetInt("currentTask"), 0) << "the claim drew from the one task";
        EXPECT_EQ(engine::PlayerPrefs::GetInt("KillCount_Local"), 2);
    }
}

}  // namespace
