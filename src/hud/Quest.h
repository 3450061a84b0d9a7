// A level's quest hooks on its root: marks a bonus level with its coin total and opens the
// right instruction panel on the level's first frame. The enemy hooks do nothing here.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

class Quest : public engine::Behaviour {
public:
    bool isBossLevel = false;
    bool isBonusLevel = false;
    int bonusLevelTotalCoins = 0;

    void Start() override;

    void InstructionSetting();
    void EnemiesOnComplete();
    void EnemiesOnFail();
    void ActivateEnemeies();
    void EleminateEnemyOnDeath(const std::string& name);
};
