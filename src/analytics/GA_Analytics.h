// The analytics facade: named game events, called by the game where each event happens. They
// send nothing anywhere; a recorder set by the program (a local event log) hears each one.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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

    // One event as a hook reports it: the hook's name and its arguments by name.
    using Value = std::variant<int, double, std::string>;
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, Value>> fields;
    };
    // Hears every event of every facade; none by default (nothing is recorded).
    static void SetRecorder(std::function<void(const Event&)> recorder);
    static const char* EventClickName(EventClick eventClick);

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
