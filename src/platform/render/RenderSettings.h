// The scene-wide look: ambient light, sky and fog. Each scene has its own settings (a new scene
// starts with the defaults); the static functions read and write those of the active scene, so
// a day/night choice made in one scene does not leak into the next.
#pragma once

#include "platform/core/Color.h"
#include "platform/render/Material.h"

namespace engine {

class Scene;

struct SceneRenderSettings {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    MaterialRef skybox;  // empty: cameras clear to their background colour
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
};

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color color);
    static MaterialRef skybox();
    static void SetSkybox(MaterialRef material);
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color color);
    static float fogDensity();
    static void SetFogDensity(float density);

    // The settings of the active scene, or of any scene (for the renderer).
    static SceneRenderSettings& Active();
    static SceneRenderSettings& Of(Scene& scene);
};

}  // namespace engine
