// The reward confirmation: the amount and picture while waiting, the credit on confirmation.
#include <gtest/gtest.h>

#include <memory>

#include "data/GlobalData.h"
#include "menu/MenuFixture.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/RewardPanel.h"
#include "menu/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {

class RewardPanelTest : public MenuFixture {
  protected:
    RewardPanelTest() { engine::Audio::UseNullBackend(); }

    engine::Ref<RewardPanel> MakePanel() {
        panel = MakeObject("Panel");
        panel->SetActive(false);
        amount = MakeWidget<engine::Text>("Amount");
        icon = engine::CreateUIObject("Icon", nullptr)->AddComponent<engine::Image>();
        return MakeConfigured<RewardPanel>("Reward", [&](RewardPanel& p) {
            p.rewardPanel = panel;
            p.rewardTxt = amount;
            p.rewardIcon = icon;
            p.defaultSprite = coinsSprite;
        });
    }
    static engine::SpriteRef MakeSprite(const char* name, int size) {
        return std::make_shared<const engine::Sprite>(
            engine::Sprite::Solid(name, size, size, engine::Color::yellow()));
    }

    engine::SpriteRef coinsSprite = MakeSprite("coins", 64);
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> amount;
    engine::Ref<engine::Image> icon;
};

TEST_F(RewardPanelTest, FreeCoinsWaitWithTheDefaultPictureAndAreCreditedOnConfirmation) {
    engine::Ref<RewardPanel> reward = MakePanel();
    reward->ShowConfirmReward(200, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(amount->text(), "200");
    EXPECT_EQ(icon->sprite(), coinsSprite);
    EXPECT_EQ(icon->rectTransform()->sizeDelta, engine::Vector2(64.0f, 64.0f));
    EXPECT_EQ(GlobalData::Coins(), 0);
    reward->ConfirmReward();
    EXPECT_EQ(GlobalData::Coins(), 200);
    EXPECT_TRUE(panel->activeSelf());  // closing is the confirm button's wiring
}

TEST_F(RewardPanelTest, ALaterRewardReplacesTheWaitingOneAndItsPicture) {
    engine::Ref<RewardPanel> reward = MakePanel();
    engine::SpriteRef gem = MakeSprite("gem", 32);
    reward->ShowConfirmReward(500, gem);
    EXPECT_EQ(icon->sprite(), gem);
    reward->ShowConfirmReward(75, nullptr);
    EXPECT_EQ(amount->text(), "75");
    EXPECT_EQ(icon->sprite(), coinsSprite);
    reward->ConfirmReward();
    EXPECT_EQ(GlobalData::Coins(), 75);
}

TEST_F(RewardPanelTest, ConfirmationAddsToANegativeBalanceAndRefreshesTheMenu) {
    GlobalData::Coins(-300);
    engine::Ref<engine::Text> coins = MakeWidget<engine::Text>("Coins");
    MakeConfigured<Menu_UI_Manager>("Menu", [&](Menu_UI_Manager& m) { m.coinsTxt = {coins}; });
    engine::Ref<engine::GameObject> sound = MakeObject("Sound");
    sound->AddComponent<engine::AudioSource>();
    sound->AddComponent<SoundManager>()->unlock_clip =
        std::make_shared<const engine::AudioClip>("unlock", 1000, std::vector<float>(10, 0.1f));
    engine::Ref<RewardPanel> reward = MakePanel();
    Step();
    reward->ShowConfirmReward(200, nullptr);
    reward->ConfirmReward();
    EXPECT_EQ(GlobalData::Coins(), -100);
    EXPECT_EQ(coins->text(), "-100");
    ASSERT_EQ(engine::Audio::Recorder()->Plays().size(), 1u);
    EXPECT_EQ(engine::Audio::Recorder()->Plays().back().clip, "unlock");
}

TEST_F(RewardPanelTest, FirstLivePanelIsTheInstance) {
    engine::Ref<RewardPanel> first = MakePanel();
    MakePanel();
    EXPECT_EQ(RewardPanel::ins, first);
}

}  // namespace
