// A flying coin: its flight towards the coin counter, and its landing on time with 20 coins,
// counted towards a bonus level's total.
#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "gameplay/FlowFixture.h"
#include "hud/CoinMover.h"

namespace {

// Sends coins through the HUD's own CoinCollect and checks their flight, landing and reward.
// MakeLevel has to run first, since it builds the scene and gives the HUD a coin template with a
// known speed and flight time. Flying() then finds a coin that is still in the air.
class CoinMoverTest : public FlowFixture {
protected:
    void MakeLevel(LevelShape shape) {
        RegisterLevel(0, shape);
        MakeScene();
        hud->coinTemplate = engine::Prefab("Coin", [](engine::GameObject& root) {
            root.transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
            engine::Ref<CoinMover> mover = root.AddComponent<CoinMover>();
            mover->speed = 2.0f;
            mover->destroyTime = 1.0f;
        });
        hud->mainControls->SetActive(true);
        hud->mainControls->transform()->SetPosition({-6.0f, 0.0f, 0.0f});
    }
    static engine::Ref<CoinMover> Flying() { return engine::FindObjectOfType<CoinMover>(); }
};

TEST_F(CoinMoverTest, FliesTowardsTheCounterThenLandsAfterItsTimeWithTwentyCoins) {
    MakeLevel({});
    GlobalData::Coins(30);
    hud->CoinCollect();
    engine::Ref<CoinMover> coin = Flying();
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->transform()->position(), engine::Vector3(-6.0f, 0.0f, 0.0f));
    Step();
    // One frame covers 2/60 of the way: of the 16 units to the counter that is about 0.533, so x
    // becomes about -5.467.
    const float fraction = 2.0f / 60.0f;
    EXPECT_EQ(coin->transform()->parent(), hud->coinTarget.Get());
    EXPECT_NEAR(coin->transform()->position().x, -6.0f + 16.0f * fraction, 1e-3f);
    EXPECT_NEAR(coin->transform()->localScale().x, 0.5f + 0.5f * 2.0f * fraction, 1e-3f);
    // That makes 58 frames, about 0.97 s, just short of the 1 s flight; four more reach about 1.03
    // s.
    Step(57);
    EXPECT_TRUE(coin);
    EXPECT_EQ(GlobalData::Coins(), 30);
    Step(4);
    EXPECT_FALSE(coin);
    EXPECT_EQ(GlobalData::Coins(), 50);
    EXPECT_EQ(hud->gameCoinsTxt->text(), "earned $50");
    EXPECT_EQ(hud->bonusCurrentCoins, 0);
}

TEST_F(CoinMoverTest, TheThirdLandedCoinCompletesABonusLevelOfThirty) {
    MakeLevel({.bonus = true, .bonusTotal = 30});
    // Two coins show 20 of 30, so each landing adds 10 to the bonus count, not the 20 it adds to
    // GlobalData::Coins.
    for (int coin = 0; coin < 2; ++coin) hud->CoinCollect();
    StepSeconds(1.1f);
    EXPECT_EQ(hud->bonusCurrentCoinsText->text(), "20/30");
    EXPECT_FALSE(GameManager::instace->levelEnded());
    hud->CoinCollect();
    StepSeconds(1.1f);
    EXPECT_EQ(hud->bonusCurrentCoinsText->text(), "30/30");
    EXPECT_TRUE(GameManager::instace->levelEnded());
    EXPECT_EQ(GlobalData::UnlockedLevels(), 1);
}

TEST_F(CoinMoverTest, ACoinWithNoTimeLeftLandsInItsFirstUpdate) {
    MakeLevel({});
    // Replaces MakeLevel's template, so this coin keeps CoinMover's default fields.
    hud->coinTemplate =
        engine::Prefab("Coin", [](engine::GameObject& root) { root.AddComponent<CoinMover>(); });
    hud->CoinCollect();
    Step();
    EXPECT_FALSE(Flying());
    EXPECT_EQ(GlobalData::Coins(), 20);
}

}  // namespace
