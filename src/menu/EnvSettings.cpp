// Applying the stored day or night look to the scene's render settings and sun light.
#include "menu/EnvSettings.h"

#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"

void EnvSettings::Start() { SetSettings(); }

void EnvSettings::SetSettings() {
    const bool day = GlobalData::IsDayTime() == 1;
    // The look belongs to this behaviour's own scene, whichever scene is active.
    engine::Scene* own = gameObject()->scene();
    engine::SceneRenderSettings& look =
        own ? engine::RenderSettings::Of(*own) : engine::RenderSettings::Active();
    look.skybox = day ? daySky : nightSky;
    look.ambientLight = day ? dayAmbientColor : nightAmbientColor;
    if (scene_fields::Require(dLight, *this, "EnvSettings", "dLight")) {
        dLight->color = day ? dayDLColor : nightDLColor;
    }
}
