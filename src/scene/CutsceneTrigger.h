// Ends the intro cut-scene by loading "MainScene", after 44 s of game time or when skipped.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"

class CutsceneTrigger : public engine::Behaviour {
public:
    // Starts the timed end of the cut-scene.
    void Start() override;
    // Loads "MainScene" now, unconditionally.
    void skipCutScene();

private:
    // After 44 s of game time loads "MainScene", unless the active scene is at build position 2.
    engine::Coroutine EndCutscene();
};
