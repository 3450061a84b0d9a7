// Leaving the failure fade's state opens the failed panel.
#include "hud/QuestFail.h"

#include "hud/UIManager.h"
#include "platform/core/Log.h"

void QuestFail::OnStateExit(engine::Animator& animator) {
    (void)animator;
    if (UIManager* hud = UIManager::instance.Get()) {
        hud->OnQuestFail();
    } else {
        engine::Log::Write("QuestFail: no UIManager in the scene; the failed panel stays shut");
    }
}
