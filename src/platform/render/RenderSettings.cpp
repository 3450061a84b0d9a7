// Render settings kept per scene, as a scene extension.
#include "platform/render/RenderSettings.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace engine {

// Looks up the scene's settings extension on each call and hands out a reference into it. The
// accessors below reach it through Active() and keep nothing themselves, so after a change of
// active scene the next call reads or writes the new scene's values.
SceneRenderSettings& RenderSettings::Of(Scene& scene) {
    return scene.Extension<SceneRenderSettings>();
}

SceneRenderSettings& RenderSettings::Active() { return Of(SceneManager::GetActiveScene()); }

Color RenderSettings::ambientLight() { return Active().ambientLight; }
void RenderSettings::SetAmbientLight(Color color) { Active().ambientLight = color; }
MaterialRef RenderSettings::skybox() { return Active().skybox; }
void RenderSettings::SetSkybox(MaterialRef material) { Active().skybox = std::move(material); }
bool RenderSettings::fog() { return Active().fog; }
void RenderSettings::SetFog(bool on) { Active().fog = on; }
Color RenderSettings::fogColor() { return Active().fogColor; }
void RenderSettings::SetFogColor(Color color) { Active().fogColor = color; }
float RenderSettings::fogDensity() { return Active().fogDensity; }
// A density of -0.5 is stored as 0, and with 0.0f as the first argument a NaN becomes 0 too.
// Writes made directly through Active() or Of() skip this clamp.
void RenderSettings::SetFogDensity(float density) { Active().fogDensity = std::max(0.0f, density); }

}  // namespace engine
