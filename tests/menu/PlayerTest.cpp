// One garage car: its per-car keys and defaults, car 0's permanent unlock and its lock symbol.
#include <gtest/gtest.h>

#include "menu/GarageFixture.h"
#include "menu/Player.h"
#include "platform/store/PrefsStore.h"

namespace {

class PlayerTest : public GarageFixture {};

TEST_F(PlayerTest, PerCarValuesLiveUnderTheCarsNumberAndSpecsDefaultToMinSpecs) {
    MakeGarage({CarSpec{}, CarSpec{}, CarSpec{}, CarSpec{500, 3, 100, 55, 100}});
    Player& p = car(3);
    EXPECT_EQ(p.health_pref(), 55);
    EXPECT_EQ(p.range_pref(), 55);
    p.health_pref(0);  // a stored 0 is a value, not an absence
    EXPECT_EQ(p.health_pref(), 0);
    p.damage_pref(1);
    p.attackSpeed_pref(2);
    p.range_pref(3);
    p.unlocked(1);
    p.videos_watched(4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("health_pref3", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("damage_pref3"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("attackSpeed_pref3"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("range_pref3"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Car3"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CarVideos_watched3"), 4);
    EXPECT_EQ(car(2).health_pref(), 40);  // another car's keys are untouched
}

TEST_F(PlayerTest, CarZeroCannotBeLockedAndAStoredUnlockIsShownOnTheFirstFrame) {
    engine::PlayerPrefs::SetInt("Car0", 0);
    engine::PlayerPrefs::SetInt("Car2", 1);
    MakeGarage({CarSpec{}, CarSpec{}, CarSpec{}});
    EXPECT_EQ(car(0).unlocked(), 1);
    EXPECT_FALSE(LockShown(0));
    EXPECT_TRUE(LockShown(1));
    EXPECT_FALSE(LockShown(2));
    car(0).unlocked(0);
    car(0).UpdateLockUI();
    EXPECT_EQ(car(0).unlocked(), 1);
    EXPECT_FALSE(LockShown(0));
}

TEST_F(PlayerTest, UnlockStoresTheUnlockAndShowsThePlayButton) {
    MakeGarage({CarSpec{}, CarSpec{}});
    garage->ShowPlayer(1);
    ASSERT_EQ(Buttons(), "+--");
    car(1).Unlock();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Car1"), 1);
    EXPECT_FALSE(LockShown(1));
    EXPECT_EQ(Buttons(), "-++");
}

TEST_F(PlayerTest, WithoutAMenuTheCarStillStoresItsUpgradeAndSaysSo) {
    MakeGarage({CarSpec{}});
    engine::Destroy(Menu_UI_Manager::ins->gameObject());
    Step();
    car(0).Upgrade();
    EXPECT_EQ(car(0).health_pref(), 50);
    EXPECT_EQ(car(0).range_pref(), 50);
    EXPECT_GE(log.Count("no live Menu_UI_Manager; the garage labels are skipped"), 1);
}

}  // namespace
