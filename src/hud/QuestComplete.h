// Animation-state hook on the completion fade: leaving the state opens the complete panel.
#pragma once

#include "platform/animation/AnimatorController.h"

class QuestComplete : public engine::StateMachineHook {
public:
    void OnStateExit(engine::Animator& animator) override;
};
