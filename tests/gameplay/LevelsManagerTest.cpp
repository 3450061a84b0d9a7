// The second way of placing a car and a level: by its own stored keys or its 1-based test
// numbers, with the level as its first child and made active.
#include <gtest/gtest.h>

#include "gameplay/FlowFixture.h"
#include "gameplay/LevelsManager.h"

namespace {

// Places a car and a level through LevelsManager and checks which templates were chosen, where the
// level ended up and what was logged. Place fills both lists with two templates, then applies the
// test's own settings on top. The choice also depends on the stored keys, which go into the
// preferences before Place is called.
class LevelsManagerTest : public FlowFixture {
protected:
    // A level template whose root is stored inactive, as level roots often are.
    static engine::Prefab LevelTemplate(const std::string& name) {
        return engine::Prefab(name, [](engine::GameObject& root) {
            root.AddComponent<Level>();
            // Gives the later activeSelf check its meaning: the level is active only if the
            // manager switched it on.
            root.SetActive(false);
        });
    }
    engine::Ref<LevelsManager> Place(const std::function<void(LevelsManager&)>& configure) {
        return MakeConfigured<LevelsManager>("LevelsManager", [&](LevelsManager& m) {
            m.Players = {CarTemplate("CarA"), CarTemplate("CarB")};
            m.Levels = {LevelTemplate("LevelA"), LevelTemplate("LevelB")};
            configure(m);
        });
    }
};

TEST_F(LevelsManagerTest, PicksByStoredKeysOrByOneBasedTestNumbers) {
    struct Case {
        bool playerTest;
        int playerId, storedPlayer;
        bool levelTest;
        int levelId, storedLevel;
        const char* car;
        const char* level;
    };
    // In the first row test number 1 gives index 0, CarA, despite the stored 1; in the third,
    // playerId 2 is ignored because playerTest is off, and the stored 1 gives CarB.
    const Case cases[] = {
        {true, 1, 1, false, 0, 0, "CarA", "LevelA"},
        {false, 0, -1, false, 0, -1, "CarA", "LevelA"},  // -1: the key is absent
        {false, 2, 1, true, 2, 0, "CarB", "LevelB"},
        {true, 2, 0, false, 1, 1, "CarB", "LevelB"},
    };
    for (const Case& c : cases) {
        // A new store per case, or keys written by one row would still be there for the row that
        // needs them absent.
        store = engine::PrefsStore::InMemory();
        engine::PlayerPrefs::Use(store.get());
        if (c.storedPlayer >= 0) engine::PlayerPrefs::SetInt("playerId", c.storedPlayer);
        if (c.storedLevel >= 0) engine::PlayerPrefs::SetInt("lvl", c.storedLevel);
        engine::Ref<LevelsManager> manager = Place([&](LevelsManager& m) {
            m.playerTest = c.playerTest;
            m.playerId = c.playerId;
            m.levelTest = c.levelTest;
            m.levelId = c.levelId;
        });
        EXPECT_TRUE(engine::GameObject::Find(c.car)) << c.car;
        ASSERT_EQ(manager->transform()->childCount(), 1);
        engine::Transform* level = manager->transform()->GetChild(0);
        EXPECT_EQ(level->name(), c.level);
        EXPECT_TRUE(level->gameObject()->activeSelf());
        EXPECT_EQ(manager->currentLevel, level->GetComponent<Level>());
        // Both names are cleared and a frame is stepped, so the next case's Find cannot meet a car
        // from this one.
        for (const char* name : {"CarA", "CarB"}) engine::Destroy(engine::GameObject::Find(name));
        engine::Destroy(manager->gameObject());
        Step();
    }
}

TEST_F(LevelsManagerTest, AnIndexOutsideTheListsStopsThePlacement) {
    engine::Ref<LevelsManager> noCar = Place([](LevelsManager& m) {
        m.playerTest = true;
        // Test number 3 becomes index 2; the failed car also keeps the level from being placed.
        m.playerId = 3;
    });
    EXPECT_FALSE(engine::GameObject::Find("CarA") || engine::GameObject::Find("CarB"));
    EXPECT_EQ(noCar->transform()->childCount(), 0);
    EXPECT_TRUE(log.Contains("LevelsManager: index 2 is outside Players (2 entries)"));

    // The stored number is used as an index unchanged. The car is placed before the level is
    // looked up, so CarA remains.
    engine::PlayerPrefs::SetInt("lvl", 5);
    engine::Ref<LevelsManager> noLevel = Place([](LevelsManager&) {});
    EXPECT_TRUE(engine::GameObject::Find("CarA"));
    EXPECT_EQ(noLevel->transform()->childCount(), 0);
    EXPECT_FALSE(noLevel->currentLevel);
    EXPECT_TRUE(log.Contains("LevelsManager: index 5 is outside Levels (2 entries)"));
}

}  // namespace
