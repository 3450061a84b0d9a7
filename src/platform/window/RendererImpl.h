// The renderer's passes: the 3D scene with its batches, particles, and the UI with its text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/GlInternal.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/LabelCache.h"
#include "platform/window/TextLayout.h"

namespace engine {

class Camera;
class Graphic;
class Image;
class Selectable;
struct IconCell;
class Mesh;
class Scene;
class Text;

namespace gl {

// The uniform locations of the lit scene program.
struct SceneUniforms {
    GLint viewProjection, color, texture, offset, scale, ambient, sunDirection, sunColor, night,
        pointCount, points, pointColors, spotCount, spots, spotAxes, spotColors, cameraPosition, fogEnd,
        fogColor, emission, nightEmission, shadowTaps, shadowTexel, lightViewProjection, shadowMap;
};

constexpr int kMaxPointLights = 16;
constexpr int kMaxSpotLights = 2;

// What lights the scene this frame.
struct Lighting {
    Vector3 sunDirection{0, 1, 0};  // towards the sun
    Color sunColor;
    Color ambient;
    float night = 0;
    int points = 0;
    float pointData[kMaxPointLights * 4] = {};  // position and range
    float pointColors[kMaxPointLights * 3] = {};
    int spots = 0;
    float spotData[kMaxSpotLights * 4] = {};  // position and range
    float spotAxes[kMaxSpotLights * 4] = {};  // direction and cosine of the half opening
    float spotColors[kMaxSpotLights * 3] = {};
};

// The sun's shadow map: a depth texture drawn from the sun over the ground around the view.
struct ShadowMap {
    GLuint framebuffer = 0, texture = 0;
    int size = 0;
    Matrix4x4 viewProjection;
};

class ProgramCache;

// Whether a material paints the ground (asphalt, grass, water), which everything else stands on.
bool IsGround(const Material& material);

class ScenePass {
public:
    // Builds the programs, through `cache` when there is one.
    bool Init(std::string& error, ProgramCache* cache);
    void Destroy();
    // Draws the scene's meshes and particles as seen by `camera`.
    void Draw(Scene& scene, Camera& camera, float aspect, const RenderQuality& quality,
              RenderStats& stats);
    // Notes what moved in a frame (one not drawn, or before it is drawn), so that the next drawn
    // frame knows; true when a renderer moved, changed its mesh, came or went since last noted.
    bool Observe();
    // Starts a frame: what Observe and Draw note of each renderer is noted once a frame.
    void BeginFrame() { ++frame; }
    // Drops every batch and what it knows of each renderer (the pass is going).
    void Forget();
    // A scene went: the batches stay, so that what outlives it (the city kept across levels) is
    // not sent to GL again, and are built again or dropped as their members change; what is
    // known of renderers that are gone is dropped at the next look at the live ones.
    void SceneUnloaded() { dropGoneTracks = true; }

private:
    struct Item {
        std::uint64_t id;
        const Mesh* mesh;
        Matrix4x4 world;
    };
    struct Batch {
        MaterialRef material;
        std::vector<std::pair<std::uint64_t, const Mesh*>> members;
        VertexBuffer buffer;
        int indices = 0;
        bool seen = false;
    };
    struct Track {
        Matrix4x4 world;
        const Mesh* mesh = nullptr;
        int stillFrames = 0;
        unsigned frame = 0;  // when last noted
    };
    // A batch: its material, whether its members stand still, whether they cast shadows.
    using Key = std::tuple<const Material*, bool, bool>;

    void Collect(const Vector3& eye, float distance, std::map<Key, std::vector<Item>>& groups,
                 std::map<Key, MaterialRef>& materials);
    // Notes where the renderer is this frame; `moved` is set when it moved since last noted.
    bool IsStill(std::uint64_t id, const Mesh* mesh, const Matrix4x4& world, bool& moved);
    // After a look at every live renderer: once a scene has gone, forgets the renderers that
    // were not seen in it.
    void DropGoneTracks();
    void Build(Batch& batch, const std::vector<Item>& items, bool isStatic, RenderStats& stats);
    std::map<Key, Batch*> PrepareBatches(float distance, RenderStats& stats);
    void DrawBatch(const Batch& batch, RenderStats& stats);
    // The opaque batches, the ground last: its pixels hidden by buildings, cars and people then
    // fail the depth test before they are shaded.
    void DrawOpaque(const std::map<Key, Batch*>& drawn, RenderStats& stats);
    // Clears what the camera's clear flags ask for; true when the sky gradient is still to be drawn.
    bool ClearView(Scene& scene, Camera& camera);
    void DrawSky(Scene& scene, const Matrix4x4& viewProjection, const Lighting& light, RenderStats& stats);
    void DrawParticles(Camera& camera, const Matrix4x4& viewProjection, RenderStats& stats);
    Lighting GatherLights(Scene& scene, const Vector3& eye, const Matrix4x4& viewProjection, int maxPoints);
    // Draws what casts shadows into the shadow map, from the sun over the ground `reach` metres
    // around `focus`; false when the quality has no shadow map.
    bool DrawShadowMap(const std::map<Key, Batch*>& drawn, const Lighting& light, const Vector3& focus,
                       const RenderQuality& quality, RenderStats& stats);
    void UseShadowMap(int size);
    void DropShadowMap();
    // Soft dark patches under the objects with a blob shadow (the quality without a shadow map).
    void DrawBlobShadows(const Matrix4x4& viewProjection, RenderStats& stats);
    // Soft round quads (particles, blob shadows): blended, no depth writes, one draw call.
    void DrawSoftQuads(const std::vector<ColorVertex>& quads, const Matrix4x4& viewProjection, RenderStats& stats);

    GLuint program = 0, skyProgram = 0, particleProgram = 0, depthProgram = 0;
    ShadowMap shadow;
    SceneUniforms u{};
    VertexBuffer particles;
    GLuint emptyVao = 0;
    std::map<Key, Batch> batches;
    std::unordered_map<std::uint64_t, Track> tracks;
    unsigned frame = 0;
    std::size_t observed = 0;  // renderers live when last noted
    bool dropGoneTracks = false;
    std::vector<SceneVertex> scratch;
    std::vector<const Batch*> opaque;
    std::vector<std::uint32_t> scratchIndices;
    Vector3 eyePosition;
    float fogEnd = 600;
    Color fogColor;
};

// Text pictures from the fonts; the lines the pass writes itself (adverts, banners) are kept
// while they are drawn and dropped after a while unused.
class TextCache final : public TextPictures {
public:
    struct Entry {
        TextPicture picture;
        int lastUsed = 0;
    };
    bool Init(std::string& error);
    void Destroy();
    // The white picture of `text` at `pixels` size, or null for empty text or without a font.
    const Entry* Get(const std::string& text, int pixels, bool bold);
    TextPicture Make(const std::string& text, int pixels, bool bold) override;
    void Drop(const TextPicture& picture) override;
    // Width in pixels of `text` at that size (0 without a font).
    int Width(const std::string& text, int pixels, bool bold) override;
    int LineHeight(int pixels) override;
    void EndFrame();

private:
    void* FontFor(int pixels, bool bold);
    std::map<std::pair<int, bool>, void*> fonts;
    std::map<std::tuple<std::string, int, bool>, Entry> entries;
    int frame = 0;
    bool ready = false;
};

// The tint each widget's state (pressed, highlighted, disabled) puts on its target graphic.
std::unordered_map<const Graphic*, Color> StateTints();

class UiPass {
public:
    // How far a held button sinks onto its edge, in canvas units.
    static constexpr float kPressDrop = 5;

    bool Init(std::string& error, ProgramCache* cache);
    void Destroy();
    void Draw(int width, int height, RenderStats& stats);
    // Spreads `texture`, the scene drawn at a lower resolution, over the whole surface.
    void DrawScaledScene(GLuint texture, int width, int height);

private:
    void Begin(int width, int height);
    void Quad(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    void Use(GLuint texture, RenderStats& stats);
    void Flush(RenderStats& stats);
    // A rectangle in plain colour (the atlas's white cell).
    void Plain(float x0, float y0, float x1, float y1, const Color& top, const Color& bottom);
    // `widget`: the widget whose state the image shows, or null.
    void DrawImage(const Image& image, const Rect& rect, const Selectable* widget, RenderStats& stats);
    void DrawRaised(const Image& image, const Rect& rect, const IconCell& icon, const Selectable* widget,
                    const Color& color);
    void NineSlice(const Rect& r, float corner, const IconCell& icon, const Color& color);
    Rect CellUv(const IconCell& cell) const;
    void DrawText(const Text& text, const Rect& rect, RenderStats& stats);
    void DrawRim(float x, float y, float w, float h, float rim, const Color& color);
    void DrawRadial(const Image& image, const Rect& rect, Color color);
    void DrawAdvert(float width, float height, RenderStats& stats);
    void DrawBanners(float width, float height, RenderStats& stats);
    void DrawCaret(const Text& label, const LabelCache::Layout& layout, const Rect& rect, int pixels,
                   RenderStats& stats);
    void DrawLine(const std::string& line, int pixels, float centreX, float y, RenderStats& stats,
                  Color ink = Color::white());

    GLuint program = 0;
    GLuint atlas = 0;
    Vector2 whiteUv;
    GLuint current = 0;
    VertexBuffer buffer;
    std::vector<ColorVertex> vertices;
    TextCache text;
    LabelCache labels{text};
};

}  // namespace gl
}  // namespace engine
