// Pieces every scene of the game builds the same way: objects whose behaviours are filled in
// while inactive, the sun with the day and night looks, and the sound manager.
#pragma once

#include <string>

#include "platform/core/Core.h"

class EnvSettings;
class SoundManager;

namespace content {

// A new object that stays inactive until its behaviours are filled in and the caller activates
// it, as a scene file would load it (Awake then sees the fields set).
engine::Ref<engine::GameObject> Inactive(const std::string& name, engine::Transform* parent = nullptr);
// The sun, turned to `sunRotation`, and EnvSettings with the day and night looks.
engine::Ref<EnvSettings> AddDayNight(engine::Quaternion sunRotation);
// The scene's sound manager with every clip of the game on its looping source.
engine::Ref<SoundManager> AddSoundManager();
// The scene's analytics facade; made before the behaviours that report, so that it is there
// when they wake.
void AddAnalytics();

}  // namespace content
