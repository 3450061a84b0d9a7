// The level's quest hooks: the instruction panel on the first frame; the enemy hooks are empty.
#include "hud/Quest.h"

#include "hud/UIManager.h"
#include "platform/core/Log.h"

void Quest::Start() {
    if (!UIManager::instance.Get()) {
        engine::Log::Write("Quest on '" + name() +
                           "': no UIManager in the scene; no instructions shown");
        return;
    }
    if (isBonusLevel) {
        UIManager::instance->ShowForBonusLevel();
    } else {
        InstructionSetting();
    }
}

void Quest::InstructionSetting() {
    if (UIManager::instance.Get()) UIManager::instance->SetInstructions();
}

void Quest::EnemiesOnComplete() {}
void Quest::EnemiesOnFail() {}
void Quest::ActivateEnemeies() {}
void Quest::EleminateEnemyOnDeath(const std::string& name) { (void)name; }
