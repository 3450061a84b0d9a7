// The day or night look of a scene (skybox, ambient colour, sun colour), chosen by the stored
// day/night setting of the menu.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

class EnvSettings : public engine::Behaviour {
public:
    engine::Ref<engine::Light> dLight;
    engine::MaterialRef daySky;
    engine::Color dayAmbientColor;
    engine::Color dayDLColor;
    engine::MaterialRef nightSky;
    engine::Color nightAmbientColor;
    engine::Color nightDLColor;

    void Start() override;
    // A stored day/night choice of 1 gives the day look; any other value the night look.
    void SetSettings();
};
