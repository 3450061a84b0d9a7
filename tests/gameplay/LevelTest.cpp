// The level's first frame: the car back at the start, the zones listed (and hidden outside a
// trophy level), the active passengers counted; and the draw of distinct random numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/FlowFixture.h"
#include "gameplay/Level.h"

namespace {

// Builds levels from a LevelShape and checks what their first frame leaves behind, then calls the
// random draw and the police switch directly. PlayLevel registers the shape and runs that frame;
// tests that must alter the scene beforehand use BuildScene and call Step themselves. The level is
// reached through the manager's currentQuest, except where one is instantiated without a manager
// to show that the set-up depends on it.
class LevelTest : public FlowFixture {
protected:
    // The flow's level 0 built from `shape`, after its first frame.
    engine::Ref<Level> PlayLevel(LevelShape shape) {
        // Registered before the scene is made, because the scene builds its level from this entry.
        RegisterLevel(0, shape);
        engine::Ref<GameManager> manager = MakeScene();
        return manager->currentQuest->GetComponent<Level>();
    }
    static bool ZoneShown(const Level& level, int i) {
        return level.dropLocationsContainer->GetChild(i)->gameObject()->activeSelf();
    }
};

TEST_F(LevelTest, ListsAndHidesEveryZoneOutsideATrophyLevel) {
    for (const bool trophy : {false, true}) {
        // The exact count of 3 below would otherwise include the lines of the previous pass.
        log.Clear();
        engine::Ref<Level> level = PlayLevel({.zones = 3, .trophy = trophy});
        ASSERT_EQ(level->dropLocations.size(), 3u) << trophy;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(level->dropLocations[i]->transform(),
                      level->dropLocationsContainer->GetChild(i));
            EXPECT_EQ(ZoneShown(*level, i), trophy) << i;
        }
        EXPECT_EQ(log.Count("Locations Loaded"), 3);
    }
}

TEST_F(LevelTest, AChildWithoutAZoneStillGetsAnEmptyEntry) {
    RegisterLevel(0, {.zones = 1});
    engine::Ref<GameManager> manager = BuildScene();
    engine::Ref<Level> level = manager->currentQuest->GetComponent<Level>();
    // Added before the first frame so the listing sees it; its empty entry keeps list indices
    // equal to child indices.
    MakeObject("Decoration", level->dropLocationsContainer.Get());
    Step();
    ASSERT_EQ(level->dropLocations.size(), 2u);
    EXPECT_TRUE(level->dropLocations[0]);
    EXPECT_FALSE(level->dropLocations[1]);
}

TEST_F(LevelTest, CountsOnlyActivePassengers) {
    engine::Ref<Level> level = PlayLevel({.activePassengers = 2, .inactivePassengers = 1});
    EXPECT_EQ(level->passengersCount, 2);
}

TEST_F(LevelTest, PutsTheCarBackAtTheStartAndLogsWhere) {
    RegisterLevel(0, {.start = {1.5f, 0.25f, -2.0f}});
    engine::Ref<GameManager> manager = BuildScene();
    // Moved off first, so only a real reset can bring it to the start.
    manager->currentPlayer->SetPosition({40.0f, 0.0f, 40.0f});
    Step();
    EXPECT_EQ(manager->currentPlayer->position(), engine::Vector3(1.5f, 0.25f, -2.0f));
    EXPECT_TRUE(log.Contains("Car0's Location Set (1.50, 0.25, -2.00)"));
    EXPECT_EQ(manager->currentQuest->GetComponent<Level>()->playerObject(),
              manager->currentPlayer->gameObject());
}

TEST_F(LevelTest, WithoutTheLevelFlowTheSetUpStops) {
    RegisterLevel(0, {.zones = 2, .activePassengers = 1});
    engine::Ref<engine::GameObject> root =
        engine::Instantiate(engine::Resources::Load("Levels/Level0"));
    Step();
    engine::Ref<Level> level = root->GetComponent<Level>();
    EXPECT_TRUE(level->dropLocations.empty());
    EXPECT_EQ(level->passengersCount, 0);
    // Zones are hidden by the same set-up, so here the first one stays shown.
    EXPECT_TRUE(level->dropLocationsContainer->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(log.Count("Locations Loaded"), 0);
}

TEST_F(LevelTest, UniqueRandomIntNeverRepeatsWithinItsRange) {
    engine::Ref<Level> level = PlayLevel({});
    for (int seed = 0; seed < 10; ++seed) {
        // Without this, the three values drawn for the first seed would leave nothing to draw for
        // the next nine.
        level->usedValues.clear();
        engine::Random::InitState(static_cast<std::uint32_t>(seed));
        std::vector<int> drawn;
        for (int i = 0; i < 3; ++i) drawn.push_back(level->UniqueRandomInt(0, 3));
        std::vector<int> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        // The upper bound is excluded: three draws from 0 to 3 use up 0, 1 and 2 exactly, in
        // whatever order.
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(level->usedValues, drawn);
    }
    EXPECT_TRUE(log.Contains("Unique Random Val: 2"));
}

// A range with nothing left would draw for ever; the level hands back a repeat instead.
TEST_F(LevelTest, UniqueRandomIntOnAnExhaustedRangeReturnsARepeatInsteadOfHanging) {
    engine::Ref<Level> level = PlayLevel({});
    // Uses up the whole range from 5 to 7, since 7 is excluded; the repeat must not be appended to
    // the list.
    level->usedValues = {5, 6};
    const int value = level->UniqueRandomInt(5, 7);
    EXPECT_TRUE(value == 5 || value == 6);
    EXPECT_EQ(level->usedValues, (std::vector<int>{5, 6}));
    EXPECT_TRUE(log.Contains("UniqueRandomInt: every value from 5 to 7 (excluded) is used"));
    level->usedValues = {4};
    EXPECT_EQ(level->UniqueRandomInt(4, 4), 4);  // an empty range holds only its lower bound
}

TEST_F(LevelTest, ActivateAIShowsThePoliceCars) {
    engine::Ref<Level> level = PlayLevel({});
    engine::Ref<engine::GameObject> police = MakeObject("PoliceCars");
    // Hidden first, so that the check depends on ActivateAI.
    police->SetActive(false);
    level->policeAIContainer = police->transform();
    level->ActivateAI();
    EXPECT_TRUE(police->activeSelf());
}

}  // namespace
