// Animation-state hook on the failure fade: leaving the state opens the failed panel.
#pragma once

#include "platform/animation/AnimatorController.h"

class QuestFail : public engine::StateMachineHook {
public:
    void OnStateExit(engine::Animator& animator) override;
};
