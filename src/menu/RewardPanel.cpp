// Showing and confirming a coin reward.
#include "menu/RewardPanel.h"

#include <string>
#include <utility>

#include "data/GlobalData.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/SoundManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

// Holds one waiting coin amount between two calls. ShowConfirmReward displays and remembers it,
// and ConfirmReward adds it to the stored coins. The new total is stored before the menu's coin
// text is refreshed.
engine::Ref<RewardPanel> RewardPanel::ins;

RewardPanel::RewardPanel() = default;
RewardPanel::~RewardPanel() = default;

void RewardPanel::Awake() {
    if (!ins) ins = this;
}

void RewardPanel::ShowConfirmReward(int amount, engine::SpriteRef rewardSprite) {
    if (!rewardSprite) rewardSprite = defaultSprite;
    if (rewardPanel) rewardPanel->SetActive(true);
    if (rewardTxt) rewardTxt->SetText(std::to_string(amount));
    rewardAmount = amount;
    if (rewardIcon) {
        rewardIcon->SetSprite(std::move(rewardSprite));
        rewardIcon->SetNativeSize();
    }
}

void RewardPanel::ConfirmReward() {
    // The sum stops at the integer limit, so a very large balance cannot wrap round to a negative
    // one.
    GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), rewardAmount));
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
    if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->unlock_clip);
}
