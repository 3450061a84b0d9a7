// One car of the garage: its button, its prices and spec bounds, and its stored lock state,
// rewarded-view count and four specs (keyed by the car's number).
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

class Menu_UI_Manager;

class Player : public engine::Behaviour {
  public:
    // The car's display name.
    std::string name;
    // The car's number, from 0; equal to its index in the garage's lists.
    int playerID = 0;
    int price_Coins = 0;
    // Rewarded views that unlock the car.
    int price_Ads = 0;
    // Coins for one upgrade step.
    int price_upgrade = 0;
    // Each spec before any upgrade.
    int minSpecs = 0;
    // The health spec at which upgrading ends.
    int maxSpecs = 0;

  private:
    // The children "Highlighter" (shown while the car is on show) and "Lock" (while locked).
    engine::Ref<engine::GameObject> highlighter;
    engine::Ref<engine::GameObject> locker;

  public:
    std::string quality;

    // Stored per car under the fixed text followed by playerID. An absent spec reads minSpecs.
    int unlocked() const;
    void unlocked(int value);
    int videos_watched() const;
    void videos_watched(int value);
    int health_pref() const;
    void health_pref(int value);
    int damage_pref() const;
    void damage_pref(int value);
    int attackSpeed_pref() const;
    void attackSpeed_pref(int value);
    int range_pref() const;
    void range_pref(int value);

    // Finds the highlighter and lock children; a click on the car's button puts it on show.
    void Awake() override;
    // Car 0 is unlocked for good; the lock shows while the car is locked.
    void Start() override;

    void Unlock();
    // The lock, the menu's buy and play buttons and, for an unlocked car, the upgrade button
    // and step labels follow the car's state. Car 0 is unlocked first.
    void UpdateLockUI();
    // The menu's four spec labels show the stored specs.
    void UpdateStats();
    // Adds 10 to every spec; at exactly maxSpecs the upgrade button hides.
    void Upgrade();
    // Highlights the car or not, fills the menu's price, advert and name labels, then the lock.
    void OnPlayerClick(bool status);

  private:
    int Stored(const char* text, int fallback) const;
    void Store(const char* text, int value) const;
    // The live menu manager, or null after reporting its absence.
    Menu_UI_Manager* Menu() const;
};
