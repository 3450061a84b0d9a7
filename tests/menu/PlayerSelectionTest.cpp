// The garage: the car on show, coin purchases, rewarded views, upgrades up to the cap and the
// choice of car with its specs.
#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "menu/GarageFixture.h"
#include "menu/PlayerSelection.h"
#include "platform/store/PrefsStore.h"

namespace {

class PlayerSelectionTest : public GarageFixture {};

TEST_F(PlayerSelectionTest, FreshInstallShowsCarZeroUnlockedAndTheOthersLocked) {
    MakeGarage({CarSpec{}, CarSpec{700, 3}, CarSpec{900, 5}});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Car0", -1), 1);
    EXPECT_FALSE(LockShown(0));
    EXPECT_TRUE(LockShown(1));
    EXPECT_TRUE(LockShown(2));
    EXPECT_TRUE(models[0]->activeSelf());
    EXPECT_TRUE(HighlightShown(0));
    EXPECT_EQ(Buttons(), "-++");
    EXPECT_EQ(ui().upgradeFectorTxt[1]->text(), "+10");
    EXPECT_EQ(ui().priceTxt->text(), "500");
    EXPECT_EQ(ui().playerNameTxt->text(), "Cab 0");
    EXPECT_EQ(ui().menuPlayerNameTxt->text(), "Model0");
    EXPECT_EQ(ui().qualityTxt->text(), "Q0");
    for (const auto& label : {ui().healthTxt, ui().damageTxt, ui().attackSpeedTxt, ui().rangeTxt}) {
        EXPECT_EQ(label->text(), "40");
    }
}

TEST_F(PlayerSelectionTest, ShowingALockedCarSwapsModelAndHighlightAndHidesTheUpgradeButton) {
    MakeGarage({CarSpec{}, CarSpec{700, 3}});
    ASSERT_TRUE(car(1).GetComponent<engine::Button>()->Click());  // the car's own button
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[1]->activeSelf());
    EXPECT_FALSE(HighlightShown(0));
    EXPECT_TRUE(HighlightShown(1));
    EXPECT_EQ(ui().adsTxt->text(), "0/3");
    EXPECT_EQ(ui().priceTxt->text(), "700");
    // The upgrade button car 0 showed would spend coins on a car the player does not own.
    EXPECT_EQ(Buttons(), "+--");
    EXPECT_EQ(ui().upgradeFectorTxt[0]->text(), "");
    garage->ShowPlayer(0);
    EXPECT_EQ(Buttons(), "-++");

    // A fully upgraded car 0 hides the button; the locked car keeps it hidden.
    engine::PlayerPrefs::SetInt("health_pref0", 100);
    garage->ShowPlayer(0);
    EXPECT_EQ(Buttons(), "-+-");
    garage->ShowPlayer(1);
    EXPECT_EQ(Buttons(), "+--");
    EXPECT_EQ(ui().upgradeFectorTxt[0]->text(), "");
}

TEST_F(PlayerSelectionTest, TheCarOnShowShowsItsPriceAndItsUpgradePriceAsAPlayerReadsThem) {
    MakeGarage({CarSpec{0, 0, 150}, CarSpec{1500, 3, 2500}});
    EXPECT_EQ(ui().upgradePriceTxt->text(), "150");
    garage->ShowPlayer(1);
    EXPECT_EQ(ui().priceTxt->text(), "1,500");
    EXPECT_EQ(ui().upgradePriceTxt->text(), "2,500");
}

struct Purchase {
    int coins;
    bool bought;
    int left;
};

class CoinPurchaseTest : public GarageFixture, public ::testing::WithParamInterface<Purchase> {};

TEST_P(CoinPurchaseTest, NeedsTheWholePrice) {
    const Purchase c = GetParam();
    GlobalData::Coins(c.coins);
    MakeGarage({CarSpec{}, CarSpec{700, 3}});
    garage->ShowPlayer(1);
    garage->BuyUsing_Coins();
    EXPECT_EQ(GlobalData::Coins(), c.left);
    EXPECT_EQ(ui().coinsTxt[0]->text(), std::to_string(c.left));
    EXPECT_EQ(car(1).unlocked(), c.bought ? 1 : 0);
    EXPECT_EQ(LockShown(1), !c.bought);
    EXPECT_EQ(Buttons(), c.bought ? "-++" : "+--");  // no upgrade for a car not owned
    EXPECT_EQ(PlaysOf("unlock"), c.bought ? 1 : 0);
    // A purchase counts for the daily tasks and the profile.
    EXPECT_EQ(GlobalData::SoftPurchase_Any(), c.bought ? 1 : 0);
    EXPECT_EQ(GlobalData::TotalPlayerPurchased(), c.bought ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Balances, CoinPurchaseTest,
                         ::testing::Values(Purchase{700, true, 0}, Purchase{699, false, 699},
                                           Purchase{1000, true, 300}, Purchase{-50, false, -50}));

TEST_F(PlayerSelectionTest, TheViewThatCompletesTheAdvertPriceUnlocksWithoutBeingCounted) {
    MakeGarage({CarSpec{}, CarSpec{700, 3}, CarSpec{700, 1}});
    garage->ShowPlayer(1);
    for (int view = 1; view <= 2; ++view) {
        PlayerSelection::ins->OnVideo_Watched();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CarVideos_watched1"), view);
        EXPECT_EQ(ui().adsTxt->text(), std::to_string(view) + "/3");
        EXPECT_EQ(car(1).unlocked(), 0);
    }
    PlayerSelection::ins->OnVideo_Watched();
    EXPECT_EQ(car(1).unlocked(), 1);
    EXPECT_EQ(car(1).videos_watched(), 2);
    EXPECT_EQ(ui().adsTxt->text(), "2/3");
    EXPECT_EQ(Buttons(), "-++");
    EXPECT_FALSE(LockShown(1));

    garage->ShowPlayer(2);
    PlayerSelection::ins->OnVideo_Watched();
    EXPECT_EQ(car(2).unlocked(), 1);
    EXPECT_EQ(car(2).videos_watched(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CarVideos_watched2"));
}

TEST_F(PlayerSelectionTest, ACountAlreadyAtOrAboveThePriceOnlyGrows) {
    engine::PlayerPrefs::SetInt("CarVideos_watched1", 3);
    MakeGarage({CarSpec{}, CarSpec{700, 3}});
    garage->ShowPlayer(1);
    garage->OnVideo_Watched();
    garage->OnVideo_Watched();
    EXPECT_EQ(car(1).videos_watched(), 5);
    EXPECT_EQ(car(1).unlocked(), 0);
    EXPECT_EQ(ui().adsTxt->text(), "5/3");
}

TEST_F(PlayerSelectionTest, SixUpgradesReachTheCapAndHideTheButton) {
    GlobalData::Coins(1000);
    MakeGarage({CarSpec{500, 3, 100, 40, 100}});
    for (int step = 1; step <= 6; ++step) {
        garage->UpgradePlayer();
        const std::string spec = std::to_string(40 + 10 * step);
        for (const char* key :
             {"health_pref0", "damage_pref0", "attackSpeed_pref0", "range_pref0"}) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt(key), 40 + 10 * step) << key;
        }
        EXPECT_EQ(ui().rangeTxt->text(), spec);
        EXPECT_EQ(ui().upgradeBtn->activeSelf(), step < 6) << step;
        EXPECT_EQ(ui().upgradeFectorTxt[0]->text(), step < 6 ? "+10" : "") << step;
    }
    EXPECT_EQ(GlobalData::Coins(), 400);
    EXPECT_EQ(ui().coinsTxt[0]->text(), "400");
    EXPECT_EQ(PlaysOf("upgrade"), 6);
    EXPECT_EQ(GlobalData::SoftPurchase_Upgrade(), 6);  // for the daily tasks
    EXPECT_EQ(GlobalData::TotalUpgrades(), 6);         // for the profile
    Step();
    EXPECT_EQ(anim->GetCurrentStateName(), "Upgrade");
}

TEST_F(PlayerSelectionTest, UpgradeShortOfCoinsChangesNothing) {
    GlobalData::Coins(99);
    MakeGarage({CarSpec{500, 3, 100, 40, 100}});
    garage->UpgradePlayer();
    EXPECT_EQ(GlobalData::Coins(), 99);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("health_pref0"));
    EXPECT_EQ(PlaysOf("upgrade"), 0);
    Step();
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
}

TEST_F(PlayerSelectionTest, ACapOffTheTenStepIsOnlyCaughtWhenTheCarIsShownAgain) {
    GlobalData::Coins(1000);
    MakeGarage({CarSpec{500, 3, 10, 40, 95}, CarSpec{}});
    for (int step = 0; step < 6; ++step) garage->UpgradePlayer();
    EXPECT_EQ(car(0).health_pref(), 100);
    EXPECT_TRUE(ui().upgradeBtn->activeSelf());
    garage->ShowPlayer(0);
    EXPECT_FALSE(ui().upgradeBtn->activeSelf());
    EXPECT_EQ(ui().upgradeFectorTxt[1]->text(), "");
}

TEST_F(PlayerSelectionTest, ChoosingACarStoresItAndCopiesItsSpecsIntoItsOwnKeys) {
    for (const char* text : {"health_pref2", "damage_pref2", "attackSpeed_pref2", "range_pref2"}) {
        engine::PlayerPrefs::SetInt(text, 60);
    }
    engine::PlayerPrefs::SetInt("attackSpeed_pref2", 70);
    engine::PlayerPrefs::SetInt("Car2", 1);
    MakeGarage({CarSpec{}, CarSpec{}, CarSpec{}});
    garage->ShowPlayer(2);
    garage->SelectPlayer();
    EXPECT_EQ(GlobalData::PlayerID(), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Health2"), 60);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Damage2"), 60);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AttackSpeed2"), 70);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Range2"), 60);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Health0"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerId"));
    EXPECT_EQ(PlaysOf("click"), 1);
    EXPECT_EQ(ui().periodTxt->text(), "period of 2");
}

TEST_F(PlayerSelectionTest, TheStoredChosenCarIsShownFirst) {
    GlobalData::PlayerID(1);
    MakeGarage({CarSpec{}, CarSpec{700, 4}});
    EXPECT_TRUE(models[1]->activeSelf());
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_EQ(ui().adsTxt->text(), "0/4");
    garage->SelectPlayer();  // the lock is the play button's business, not this call's
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Health1"), 40);
}

// A stored car outside the garage (an old or edited store) shows the nearest car, with one log
// line; the stored value stays until a car is chosen. The parameter: stored car, car shown.
class StoredCarOutsideTheGarageTest : public GarageFixture,
                                      public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StoredCarOutsideTheGarageTest, IsReportedAndTheNearestCarIsShown) {
    const auto [stored, shown] = GetParam();
    const auto other = static_cast<std::size_t>(1 - shown);
    GlobalData::PlayerID(stored);
    MakeGarage({CarSpec{}, CarSpec{}});
    EXPECT_EQ(log.Count("PlayerSelection: stored car " + std::to_string(stored) + " is outside the garage; car " +
                        std::to_string(shown) + " is shown"),
              1);
    EXPECT_TRUE(models[static_cast<std::size_t>(shown)]->activeSelf());
    EXPECT_FALSE(models[other]->activeSelf());
    EXPECT_EQ(GlobalData::PlayerID(), stored);
    garage->ShowPlayer(1 - shown);
    EXPECT_TRUE(models[other]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(PlayerSelectionTest, StoredCarOutsideTheGarageTest,
                         testing::Values(std::pair{5, 1}, std::pair{2147483647, 1}, std::pair{-1, 0},
                                         std::pair{-2147483647 - 1, 0}));

TEST_F(PlayerSelectionTest, PurchaseWithoutASoundManagerStillUnlocksAndSaysSo) {
    GlobalData::Coins(500);
    MakeGarage({CarSpec{}, CarSpec{500}});
    engine::Destroy(SoundManager::ins->gameObject());
    Step();
    garage->ShowPlayer(1);
    garage->BuyUsing_Coins();
    EXPECT_EQ(car(1).unlocked(), 1);
    EXPECT_EQ(log.Count("no live SoundManager; the sound is skipped"), 1);
}

TEST_F(PlayerSelectionTest, BuyUsingAdsDoesNothing) {
    MakeGarage({CarSpec{}, CarSpec{700, 1}});
    garage->ShowPlayer(1);
    garage->BuyUsing_Ads();
    EXPECT_EQ(car(1).unlocked(), 0);
    EXPECT_EQ(car(1).videos_watched(), 0);
}

}  // namespace
