// A self-contained way to place one car and one level from lists set on a scene object, keyed by
// its own two preferences ("playerId", "lvl") unless a test switch picks them.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"

class Level;

class LevelsManager : public engine::Behaviour {
public:
    bool playerTest = false;
    // 1-based position in Players used with playerTest.
    int playerId = 0;
    std::vector<engine::Prefab> Players;
    bool levelTest = false;
    // 1-based position in Levels used with levelTest.
    int levelId = 0;
    // Level templates (each root carries a Level).
    std::vector<engine::Prefab> Levels;
    engine::Ref<Level> currentLevel;

    LevelsManager();
    ~LevelsManager() override;

    void Awake() override;

private:
    bool PlacePlayer();
    bool PlaceLevel();
};
