// The renderer over OpenGL ES 3.0: the active scene through each camera (sky, lit meshes merged
// by material, sun shadows, particles), then the UI canvases on top, scaled from 1280 x 720. It is
// an engine system: the engine calls Render at step 8 of every frame. It needs the window's GL
// context current on the calling thread.
//
// Batching: renderers that share a material are merged into one vertex buffer in world space
// and drawn with one call. Those that stand still form a static batch, built when the scene is
// first drawn and rebuilt only when a member moves, joins or leaves; moving ones (and those that
// moved lately) are merged again each frame. Shadows: a shadow map of the sun around the view
// at Medium and High, soft blobs under cars and people at Low.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;  // scene and UI together
    int sceneDrawCalls = 0;
    int uiDrawCalls = 0;
    int shadowDrawCalls = 0;  // of the scene's, those drawing the shadow map
    int triangles = 0;
    int staticBatches = 0;
    int dynamicBatches = 0;
    // Vertices written into still batches this frame: what was built again (a batch whose
    // members changed) or for the first time.
    int staticVerticesUploaded = 0;
    // What the renderer holds after the frame: batches with their GL buffers, and renderers
    // whose stillness it follows (after a scene change, only those of the scenes still loaded).
    int batchesHeld = 0;
    int renderersTracked = 0;
};

// What a graphics quality level (0 low to 2 high) changes.
struct RenderQuality {
    float resolutionScale = 1.0f;  // of the 3D scene; the UI is always drawn sharp
    int shadowMapSize = 2048;      // texels a side; 0: soft blobs under cars and people instead
    float shadowReach = 70.0f;     // metres around the view that the shadow map covers
    bool softShadows = true;       // nine filtered taps a pixel rather than one
    float drawDistance = 600.0f;   // metres; beyond it moving objects are left out and fog closes
    int lights = 16;               // point lights (lamps) lighting a frame, nearest first
};
// Levels outside 0..2 are clamped.
RenderQuality QualityFor(int level);

class GlRenderer final : public EngineSystem {
public:
    // Builds the shaders; on failure `error` says why and the renderer draws nothing.
    // `programCache` names a file that keeps the built programs for the next start (empty: none).
    explicit GlRenderer(std::string& error, const std::string& programCache = "");
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The pixel size of the surface drawn into.
    void SetViewport(int width, int height);
    void SetQuality(int level);
    const RenderQuality& quality() const;
    // Off: Render only notes what moves (a screenshot run draws only its last frame).
    bool enabled = true;
    // Before a frame: whether it shows a calm screen (a menu, the pause) and whether the player
    // gave input. A calm frame that would look like the last picture may go undrawn (see
    // RedrawPolicy); drewLastFrame then says there is nothing new to present.
    void SetCalm(bool calm, bool input);
    bool drewLastFrame() const;

    void Render(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;

    const RenderStats& lastFrame() const;
    // GL errors seen since the renderer was made, and the first of them in words.
    int errorCount() const;
    std::string firstError() const;
    // The surface as RGBA bytes, top row first.
    std::vector<unsigned char> ReadPixels(int& width, int& height) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// Writes RGBA pixels (top row first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace engine
