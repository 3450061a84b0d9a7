// The level select: buttons built from the template, locked by the stored counter, a click that
// stores the level before the wired actions run, and the counter's unlock limit.
#include "menu/LevelManager.h"

#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "platform/ui/Text.h"

namespace {

// The tests build level select screens from this small button template and check the buttons,
// their locks and the stored progress. A screen reads the unlock counter while it builds, so tests
// store the counter first and call MakeScreen after. Clicks and unlock calls then change
// GlobalData, which is read back together with the state of the buttons. The label is created
// before the lock, and the checks below find them as child 0 and child 1.
engine::Prefab LevelButtonTemplate() {
    return engine::Prefab("LevelButton", [](engine::GameObject& root) {
        root.AddComponent<engine::Button>();
        engine::GameObject::Create("Label", root.transform())->AddComponent<engine::Text>();
        engine::GameObject::Create("Lock", root.transform());
    });
}

class LevelManagerTest : public MenuFixture {
protected:
    // A screen of `levels` buttons, after its first frame.
    engine::Ref<LevelManager> MakeScreen(int levels) {
        // Each call makes a container of its own, so a second screen does not mix its buttons with
        // those of the first.
        container = MakeObject("Levels")->transform();
        engine::Ref<LevelManager> screen = MakeConfigured<LevelManager>("LevelSelect", [&](LevelManager& m) {
            m.totalLevel = levels;
            m.levelParent = container;
            m.generalLevel = LevelButtonTemplate();
            // The listener notes which level is stored at the moment it runs, and so shows whether
            // the click stored its level before the wired actions.
            m.onButtonClick.AddListener([this] { storedWhenActionsRan.push_back(GlobalData::CurrentLevel()); });
        });
        Step();
        return screen;
    }
    static bool LockShown(const engine::Ref<engine::Button>& b) {
        // The lock is the template's second child.
        return b->transform()->GetChild(1)->gameObject()->activeSelf();
    }
    // How many buttons, from the first, are interactable with their lock hidden; -1 if the
    // unlocked buttons do not form such a prefix.
    static int UnlockedPrefix(const LevelManager& screen) {
        int prefix = 0;
        while (prefix < static_cast<int>(screen.levelButtons.size()) &&
               screen.levelButtons[prefix]->interactable()) {
            // An interactable button that still shows its lock is a contradiction, so it spoils
            // the whole result.
            if (LockShown(screen.levelButtons[prefix])) return -1;
            ++prefix;
        }
        // Every button after the prefix must be both locked and not interactable. With three
        // buttons and only the first and third open, the prefix is 1 and the third makes the
        // result -1.
        for (std::size_t i = prefix; i < screen.levelButtons.size(); ++i) {
            if (screen.levelButtons[i]->interactable() || !LockShown(screen.levelButtons[i])) return -1;
        }
        return prefix;
    }

    engine::Ref<engine::Transform> container;
    std::vector<int> storedWhenActionsRan;
};

TEST_F(LevelManagerTest, BuildsLabelledButtonsUnderTheContainerInOrder) {
    engine::Ref<LevelManager> screen = MakeScreen(4);
    ASSERT_EQ(screen->levelButtons.size(), 4u);
    ASSERT_EQ(container->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const engine::Ref<engine::Button>& b = screen->levelButtons[static_cast<std::size_t>(i)];
        // The list and the container must agree on the order, since a button's index is the level
        // it stores.
        EXPECT_EQ(container->GetChild(i), b->transform());
        EXPECT_EQ(b->transform()->GetChild(0)->GetComponent<engine::Text>()->text(),
                  "Level " + std::to_string(i + 1));
        EXPECT_EQ(b->transform()->localScale(), engine::Vector3::one());
    }
}

TEST_F(LevelManagerTest, StoredCounterUnlocksThatManyLevelsPlusOne) {
    struct Case {
        int counter;
        int unlocked;
    };
    // A counter of 3 opens four levels. 9 opens all ten, and 10 and 20 cannot open more than there
    // are. With -1 not even the first level is open.
    for (Case c : {Case{0, 1}, Case{3, 4}, Case{9, 10}, Case{10, 10}, Case{20, 10}, Case{-1, 0}}) {
        GlobalData::UnlockedLevels(c.counter);
        engine::Ref<LevelManager> screen = MakeScreen(10);
        EXPECT_EQ(UnlockedPrefix(*screen), c.unlocked) << "counter " << c.counter;
    }
}

TEST_F(LevelManagerTest, PressingAButtonStoresItsIndexBeforeTheWiredActionsRun) {
    GlobalData::UnlockedLevels(5);
    engine::Ref<LevelManager> screen = MakeScreen(6);
    ASSERT_TRUE(screen->levelButtons[2]->Click());  // labelled Level 3
    EXPECT_EQ(GlobalData::CurrentLevel(), 2);
    // The button labelled Level 3 stores 2, because levels count from zero, and the action already
    // saw that value.
    EXPECT_EQ(storedWhenActionsRan, std::vector<int>{2});
    ASSERT_TRUE(screen->levelButtons[0]->Click());
    EXPECT_EQ(storedWhenActionsRan, (std::vector<int>{2, 0}));
}

TEST_F(LevelManagerTest, LockedButtonCannotBePressed) {
    engine::Ref<LevelManager> screen = MakeScreen(3);
    // With no counter stored only the first level is open, so button 1 is locked. The 7 is a mark
    // that would be overwritten if the press got through.
    GlobalData::CurrentLevel(7);
    EXPECT_FALSE(screen->levelButtons[1]->Click());
    EXPECT_EQ(GlobalData::CurrentLevel(), 7);
    EXPECT_TRUE(storedWhenActionsRan.empty());
}

TEST_F(LevelManagerTest, UnlockNextLevelRaisesTheCounterUpToTheButtonCount) {
    engine::Ref<LevelManager> screen = MakeScreen(3);
    screen->UnlockNextLevel();
    EXPECT_EQ(GlobalData::UnlockedLevels(), 1);
    // The buttons already on screen open at once, without a frame or a new screen.
    EXPECT_EQ(UnlockedPrefix(*screen), 2);
    screen->UnlockNextLevel();
    screen->UnlockNextLevel();
    EXPECT_EQ(GlobalData::UnlockedLevels(), 3);
    screen->UnlockNextLevel();
    // With three buttons the counter stops at 3, so a further unlock leaves it there.
    EXPECT_EQ(GlobalData::UnlockedLevels(), 3);
    EXPECT_EQ(UnlockedPrefix(*screen), 3);
    screen->UnlockSpecificLevel(5);
    // Asking for a level beyond the last button does not raise the counter either.
    EXPECT_EQ(GlobalData::UnlockedLevels(), 3);
}

TEST_F(LevelManagerTest, NoLevelsMeansNoButtonsAndNoUnlock) {
    engine::Ref<LevelManager> screen = MakeScreen(0);
    EXPECT_TRUE(screen->levelButtons.empty());
    screen->UnlockNextLevel();
    EXPECT_EQ(GlobalData::UnlockedLevels(), 0);
    // Reading 0 would not tell a stored zero from an absent one, so the key itself is checked:
    // nothing was written.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("UnlockedLevels"));
}

TEST_F(LevelManagerTest, FirstLiveScreenStaysTheInstanceUntilDestroyed) {
    engine::Ref<LevelManager> first = MakeScreen(2);
    engine::Ref<LevelManager> second = MakeScreen(2);
    EXPECT_EQ(LevelManager::instance, first);
    EXPECT_EQ(second->levelButtons.size(), 2u);  // a screen that is not the instance still builds
    engine::Destroy(first->gameObject());
    // The destroyed screen is gone after a frame, and only then can the next one become the
    // instance.
    Step();
    engine::Ref<LevelManager> third = MakeScreen(1);
    EXPECT_EQ(LevelManager::instance, third);
}

TEST_F(LevelManagerTest, BackLoadsTheMenu) {
    MakeScreen(1)->Back();
    // The scene change takes effect in the next frame, not inside Back.
    Step();
    EXPECT_EQ(scene().name(), "Menu");
}

TEST_F(LevelManagerTest, TemplateWithoutAButtonIsReported) {
    MakeConfigured<LevelManager>("LevelSelect", [&](LevelManager& m) {
        m.totalLevel = 2;
        m.levelParent = MakeObject("Levels")->transform();
        m.generalLevel = engine::Prefab("Bare", [](engine::GameObject&) {});
    });
    Step();
    // The report comes once for each level, hence two for a screen of two.
    EXPECT_EQ(log.Count("generalLevel has no button on its root"), 2);
}

}  // namespace
