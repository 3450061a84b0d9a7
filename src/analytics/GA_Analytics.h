// The analytics facade: named game events that record and send nothing. The game still calls
// each hook where the event happens, so a backend can be put behind them later.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

class GA_Analytics : public engine::Behaviour {
public:
    enum class EventClick {
        winStreak = 0,
        avatartChange = 1,
        nameChange = 2,
        taskClaim = 3,
        menuEnter = 4,
        menuExit = 5,
    };

    // The facade callers use. Never cleared: it may hold a destroyed facade until a newer one
    // wakes, so every hook stays harmless on a destroyed instance.
    static engine::Ref<GA_Analytics> ins;

    // The menu-exit event has not been taken since this facade was created.
    bool canCall = true;

    void Awake() override;
    void OnDestroy() override;

    void LevelStart(int levelID);
    void LevelUp(int levelID);
    void LevelFailed(int levelID);
    void GameRestart(int levelID);
    // Lets one menu-exit event through per facade; every other event does nothing.
    void MenuProgress(EventClick eventClick);
    void DailyReward(int DayNumber);
    void ButtonClick(EventClick eventClick);
    void SoftPurchase(const std::string& currency, float amount, const std::string& itemType,
                      const std::string& itemId);
};
