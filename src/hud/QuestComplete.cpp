// Leaving the completion fade's state opens the complete panel.
#include "hud/QuestComplete.h"

#include "hud/UIManager.h"
#include "platform/core/Log.h"

void QuestComplete::OnStateExit(engine::Animator& animator) {
    (void)animator;
    if (UIManager* hud = UIManager::instance.Get()) {
        hud->OnQuestComplete();
    } else {
        engine::Log::Write(
            "QuestComplete: no UIManager in the scene; the complete panel stays shut");
    }
}
