// The garage: one car model on show at a time, bought with coins or unlocked by rewarded views,
// upgraded for coins, and stored with its specs as the car to drive.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace engine {
class Animator;
}  // namespace engine

class Player;
class SoundManager;

class PlayerSelection : public engine::Behaviour {
  public:
    // The first live garage; the ad manager credits rewarded views through it.
    static engine::Ref<PlayerSelection> ins;

    // The parent of the car buttons.
    engine::Ref<engine::Transform> btnContainer;
    // Plays "Upgrade" after an upgrade.
    engine::Ref<engine::Animator> selectionAnim;
    // The car buttons under btnContainer, in hierarchy order, gathered on creation.
    engine::RefVector<Player> playerBtn;
    // Entry i is car i's model.
    engine::RefVector<engine::GameObject> playerGo;

    PlayerSelection();
    ~PlayerSelection() override;

    // Claims `ins` when it holds no live garage, then gathers the car buttons.
    void Awake() override;
    // Puts the stored chosen car on show.
    void Start() override;

    // Hides the car on show and shows car `playerID` with its labels, lock state and specs.
    void ShowPlayer(int playerID);
    // Unlocks the car on show if the balance covers its coin price, which is taken.
    void BuyUsing_Coins();
    void UnlockPlayer();
    // One upgrade step of the car on show if the balance covers its upgrade price.
    void UpgradePlayer();
    // Kept for the button that calls it; the rewarded video is requested elsewhere.
    void BuyUsing_Ads();
    // One rewarded view paid out for the car on show: the view that completes its advert
    // price unlocks it (the stored count stays); any other view is counted.
    void OnVideo_Watched();
    // Stores the car on show as the chosen car and copies its specs into the chosen car's keys.
    void SelectPlayer();

  private:
    // The car on show, or null.
    Player* Shown() const;
    bool IsCar(int playerID) const;
    void PlaySound(engine::AudioClipRef SoundManager::*clip) const;

    int activePlayer = 0;
};
