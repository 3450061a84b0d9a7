// The reward confirmation: shows an amount of coins with its picture and credits it when the
// player confirms. Serves claimed daily tasks and the free-coins rewarded video.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class RewardPanel : public engine::Behaviour {
  public:
    // The first live panel; never cleared.
    static engine::Ref<RewardPanel> ins;

    engine::Ref<engine::GameObject> rewardPanel;
    engine::Ref<engine::Text> rewardTxt;
    engine::Ref<engine::Image> rewardIcon;
    // Shown when no picture is given.
    engine::SpriteRef defaultSprite;

    RewardPanel();
    ~RewardPanel() override;

    void Awake() override;

    // Opens the panel for `rewardAmount` coins; a later call replaces the waiting amount.
    void ShowConfirmReward(int rewardAmount, engine::SpriteRef rewardSprite = nullptr);
    // Adds the waiting amount to the coins. The panel stays open and the amount stays waiting:
    // closing the panel is the confirm button's own wiring.
    void ConfirmReward();

  private:
    int rewardAmount = 0;
};
