// GlobalData against a fresh in-memory store: keys, defaults and composite keys.
#include "data/GlobalData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/store/PrefsStore.h"

using engine::PlayerPrefs;
using engine::PrefsStore;

// Puts an in-memory store behind PlayerPrefs, so that a value set through GlobalData can be read
// back from the store under its raw key, and the other way round. GoogleTest builds a new fixture
// for each test, so no value carries over from one to the next. PlayerPrefs gets a plain pointer
// while the fixture keeps ownership; TearDown clears that pointer before the fixture's members are
// destroyed.
class GlobalDataTest : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Use(store.get()); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    std::unique_ptr<PrefsStore> store = PrefsStore::InMemory();
};

struct IntProperty {
    const char* key;
    std::function<int()> get;
    std::function<void(int)> set;
};

TEST_F(GlobalDataTest, IntegerPropertiesUseTheirKeysAndDefaultToZero) {
    const IntProperty rows[] = {
        {"GameCoins", [] { return GlobalData::Coins(); }, [](int v) { GlobalData::Coins(v); }},
        {"QuestOverAllId", [] { return GlobalData::QuestId_Global(); },
         [](int v) { GlobalData::QuestId_Global(v); }},
        {"PlayerUpgrades", [] { return GlobalData::TotalUpgrades(); },
         [](int v) { GlobalData::TotalUpgrades(v); }},
        {"PlayerPurchases", [] { return GlobalData::TotalPlayerPurchased(); },
         [](int v) { GlobalData::TotalPlayerPurchased(v); }},
        {"SoftPurchase", [] { return GlobalData::SoftPurchase_Any(); },
         [](int v) { GlobalData::SoftPurchase_Any(v); }},
        {"UnlockedLevels", [] { return GlobalData::UnlockedLevels(); },
         [](int v) { GlobalData::UnlockedLevels(v); }},
        {"WinStreak_Global", [] { return GlobalData::WinStreak_Global(); },
         [](int v) { GlobalData::WinStreak_Global(v); }},
        {"SoftPurchase_Upgrade", [] { return GlobalData::SoftPurchase_Upgrade(); },
         [](int v) { GlobalData::SoftPurchase_Upgrade(v); }},
        {"qualityLevel", [] { return GlobalData::qualityLevel(); },
         [](int v) { GlobalData::qualityLevel(v); }},
        {"Currentmode", [] { return GlobalData::Currentmode(); },
         [](int v) { GlobalData::Currentmode(v); }},
    };
    for (const IntProperty& row : rows) {
        SCOPED_TRACE(row.key);
        // Earlier rows leave 12 in the same store, so a 0 here also shows that this getter shares
        // no key with them.
        EXPECT_EQ(row.get(), 0);
        row.set(-75);
        // The fallback 1 differs from -75, so a value written under another key cannot pass.
        EXPECT_EQ(store->GetInt(row.key, 1), -75);
        // Writing past GlobalData shows that the getter reads the store again: a remembered -75
        // would fail.
        store->SetInt(row.key, 12);
        EXPECT_EQ(row.get(), 12);
    }
}

TEST_F(GlobalDataTest, StatsFollowPlayerIdOnEveryAccess) {
    EXPECT_EQ(GlobalData::Health(), 40);
    GlobalData::PlayerID(2);
    GlobalData::Health(70);
    GlobalData::Range(55);
    EXPECT_EQ(store->GetInt("Health2", 0), 70);
    EXPECT_EQ(store->GetInt("Range2", 0), 55);

    GlobalData::PlayerID(3);
    // Nothing is stored for player 3, so the default 40 comes back although player 2 holds 70.
    EXPECT_EQ(GlobalData::Health(), 40);
    EXPECT_EQ(GlobalData::Damage(), 40);
    store->SetInt("AttackSpeed3", 0);
    EXPECT_EQ(GlobalData::AttackSpeed(), 0) << "a stored 0 is not the default";

    GlobalData::PlayerID(2);
    EXPECT_EQ(GlobalData::Health(), 70);
}

TEST_F(GlobalDataTest, FloatSettingsDefaultToHalf) {
    EXPECT_FLOAT_EQ(GlobalData::sfxVolume(), 0.5f);
    EXPECT_FLOAT_EQ(GlobalData::musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(GlobalData::sensitivity(), 0.5f);
    GlobalData::sfxVolume(0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat("sfxVolume", 1.0f), 0.25f);
    // Converted to a float this would read as 1.0, so 0.5 below can only be the default.
    store->SetInt("musicVolume", 1);
    EXPECT_FLOAT_EQ(GlobalData::musicVolume(), 0.5f) << "an integer under a float key reads the default";
}

TEST_F(GlobalDataTest, KillCountersAreKeyedNameFirstAndMayGoNegative) {
    GlobalData::SetKillByName("Raptor", 3);
    // The setter adds to the stored count instead of replacing it: 3 + (-5) = -2, with no stop at
    // zero.
    GlobalData::SetKillByName("Raptor", -5);
    EXPECT_EQ(store->GetInt("RaptorKilled", 0), -2);
    EXPECT_FALSE(store->HasKey("KilledRaptor"));
    EXPECT_EQ(GlobalData::GetKillByName("Raptor"), -2);
    EXPECT_EQ(GlobalData::GetKillByName("Rex"), 0);
}

TEST_F(GlobalDataTest, CoinsMayGoBelowZero) {
    GlobalData::Coins(150);
    // 150 - 200 = -50 is stored as it is, not raised to 0.
    GlobalData::Coins(GlobalData::Coins() - 200);
    EXPECT_EQ(GlobalData::Coins(), -50);
}

TEST_F(GlobalDataTest, CompositeKeysArePlainDecimal) {
    EXPECT_EQ(GlobalData::Key(PrefKeys::Car, 3), "Car3");
    EXPECT_EQ(GlobalData::Key("Health", 0), "Health0");
    EXPECT_EQ(GlobalData::Key(PrefKeys::HealthPref, 12), "health_pref12");
    EXPECT_EQ(GlobalData::Key("Car", -1), "Car-1");
}

TEST_F(GlobalDataTest, SelectedCarKeyAndLevelsCarKeyAreDistinct) {
    GlobalData::PlayerID(4);
    EXPECT_EQ(store->GetInt("PlayerID", 0), 4);
    // Choosing a car writes PlayerID alone and must leave the levels' key absent.
    EXPECT_FALSE(store->HasKey(PrefKeys::LevelsPlayerId));
}
