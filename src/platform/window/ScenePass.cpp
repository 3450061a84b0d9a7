// The 3D pass: sky, lit meshes merged by material into static and moving batches, the lights
// of a frame, and particles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/window/CharacterPose.h"
#include "platform/window/RendererImpl.h"

namespace engine::gl {
namespace {

// Frames a renderer must stand still before it joins its material's static batch.
constexpr int kStillFrames = 30;

// The number goes to the scene shader as uTexture, and IsGround relies on 1 to 3 being the ground
// codes, so a new id must respect that range. Any other id, an empty one too, gives 0.
int TextureCode(const std::string& id) {
    if (id == "asphalt") return 1;
    if (id == "grass") return 2;
    if (id == "water") return 3;
    if (id == "windows") return 4;
    return 0;
}

}  // namespace

// DrawOpaque asks this to put ground batches behind the rest. "windows" has code 4 and so falls
// outside the range, as does an unknown id with 0.
bool IsGround(const Material& material) {
    const int code = TextureCode(material.mainTexture);
    return code >= 1 && code <= 3;
}

namespace {

// The weights add up to 1, so a grey of 0.3 has a luminance of 0.3. GatherLights turns this value
// into how far night has come.
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Alpha passes through unscaled, since the factor is a light's intensity and not its opacity.
Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Appends `mesh` moved by `world` with its triangles' indices, which the driver's vertex cache
// then shades once per corner rather than once per triangle.
void AppendMesh(const Mesh& mesh, const Matrix4x4& world, std::vector<SceneVertex>& out,
                std::vector<std::uint32_t>& indices) {
    // The inverse transpose keeps normals square to their faces under uneven scale. With a scale
    // of (2, 1, 1) a normal's x is halved where the positions' x doubles; normalizing afterwards
    // restores unit length.
    Matrix4x4 normalMatrix = world.inverse().transpose();
    // Normals and texture coordinates count only when there is one for each vertex. Otherwise the
    // vertex takes an upward normal or a zero coordinate, which also keeps the loop from reading
    // past a shorter array.
    bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    bool hasUv = mesh.uv.size() == mesh.vertices.size();
    // A mesh numbers its corners from its own first vertex, so they are shifted by what the batch
    // already holds: after 24 vertices, corner 3 becomes 27. It must be read before the loop below
    // adds to `out`.
    auto base = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vector3 p = world.MultiplyPoint3x4(mesh.vertices[i]);
        Vector3 n = hasNormals ? normalMatrix.MultiplyVector(mesh.normals[i]).normalized() : Vector3::up();
        Vector2 uv = hasUv ? mesh.uv[i] : Vector2::zero();
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // One or two indices left over at the end form no triangle and are passed over.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::uint32_t* tri = &mesh.triangles[t];
        // A corner beyond this mesh's vertices would, once shifted, land on another mesh's vertex
        // or past the end of the buffer, so the whole triangle is skipped.
        if (tri[0] >= mesh.vertices.size() || tri[1] >= mesh.vertices.size() || tri[2] >= mesh.vertices.size()) continue;
        indices.insert(indices.end(), {base + tri[0], base + tri[1], base + tri[2]});
    }
}

}  // namespace

// Each program is built only if the one before it was, and a skipped one is set to 0. The last
// handle therefore answers for all four, and `error` keeps the message of the build that failed.
bool ScenePass::Init(std::string& error, ProgramCache* cache) {
    program = BuildProgram(kSceneVertex, kSceneFragment, error, cache);
    skyProgram = program ? BuildProgram(kSkyVertex, kSkyFragment, error, cache) : 0;
    particleProgram = skyProgram ? BuildProgram(kColorVertex, kColorFragment, error, cache) : 0;
    depthProgram = particleProgram ? BuildProgram(kDepthVertex, kDepthFragment, error, cache) : 0;
    if (!depthProgram) return false;
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    // The values are assigned by position, so the names must stand in the same order as the fields
    // of the uniform struct. A swap would compile and feed the wrong uniform.
    u = {at("uViewProjection"), at("uColor"), at("uTexture"), at("uOffset"), at("uScale"), at("uAmbient"),
         at("uSunDirection"), at("uSunColor"), at("uNight"), at("uPointCount"), at("uPoints"),
         at("uPointColors"), at("uSpotCount"), at("uSpots"), at("uSpotAxes"), at("uSpotColors"),
         at("uCameraPosition"), at("uFogEnd"), at("uFogColor"), at("uEmission"), at("uNightEmission"),
         at("uShadowTaps"), at("uShadowTexel"), at("uLightViewProjection"), at("uShadowMap")};
    particles.Create(false);
    // DrawSky draws without vertex data, yet a core profile context still wants a vertex array
    // bound for any draw call.
    glGenVertexArrays(1, &emptyVao);
    return true;
}

// Batches and shadow map go first, then the shared objects. The handles are zeroed at the end, so
// that none of them is deleted again by a second call.
void ScenePass::Destroy() {
    Forget();
    DropShadowMap();
    particles.Destroy();
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    for (GLuint p : {program, skyProgram, particleProgram, depthProgram})
        if (p) glDeleteProgram(p);
    emptyVao = program = skyProgram = particleProgram = depthProgram = 0;
}

// The buffers are destroyed before the map lets go of the batches that name them. With the tracks
// gone too, each renderer is new to IsStill again and counts as still on the next frame it is
// seen.
void ScenePass::Forget() {
    for (auto& [key, batch] : batches) batch.buffer.Destroy();
    batches.clear();
    tracks.clear();
}

// A renderer seen for the first time counts as standing still, so that the scene's static
// geometry is merged on its first frame; one that moves drops out of its batch until it has
// stood still again for a while.
bool ScenePass::IsStill(std::uint64_t id, const Mesh* mesh, const Matrix4x4& world, bool& moved) {
    // The answer comes from a count of unchanged frames kept by renderer id. A move in frame 100
    // sets the count to 0; if the renderer is looked at in each frame after it, frame 130 brings
    // the count to 30 and it is still again. `moved` is only raised here, so a caller can share
    // one flag among many renderers.
    auto [it, fresh] = tracks.try_emplace(id);
    Track& track = it->second;
    if (fresh) {
        // Starting at the full count is what lets a new renderer pass as still straight away.
        track = {world, mesh, kStillFrames, frame};
        moved = true;
        return true;
    }
    // Observe and Collect can both ask within one frame. The second call gets the same answer
    // without counting the frame twice or touching `moved`.
    if (track.frame == frame) return track.stillFrames >= kStillFrames;
    // The matrices are compared bit by bit, with no tolerance: the slightest drift counts as a
    // move and sends the renderer to a moving batch.
    bool same = track.mesh == mesh && std::memcmp(track.world.m, world.m, sizeof world.m) == 0;
    moved = moved || !same;
    track.stillFrames = same ? track.stillFrames + 1 : 0;
    track.world = world;
    track.mesh = mesh;
    track.frame = frame;
    return track.stillFrames >= kStillFrames;
}

// Tracks not stamped with the current frame belong to renderers that were not met in it. This must
// therefore run after the loop over the live renderers, as in Observe and Collect; before it,
// every track from an earlier frame would go.
void ScenePass::DropGoneTracks() {
    if (!dropGoneTracks) return;
    dropGoneTracks = false;
    std::erase_if(tracks, [this](const auto& entry) { return entry.second.frame != frame; });
}

// Tells whether the scene's meshes changed, without drawing: a different number of renderers, a
// new one, a moved one or a swapped mesh. It advances the same tracks that Collect reads.
bool ScenePass::Observe() {
    bool moved = MeshRenderer::Live().size() != observed;
    observed = MeshRenderer::Live().size();
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        const MeshFilter* filter = renderer.filter();
        if (filter && filter->sharedMesh)
            IsStill(renderer.GetInstanceID(), filter->sharedMesh.get(), PosedWorld(*renderer.transform()), moved);
    });
    DropGoneTracks();
    return moved;
}

void ScenePass::Collect(const Vector3& eye, float distance, std::map<Key, std::vector<Item>>& groups,
                        std::map<Key, MaterialRef>& materials) {
    // Renderers without a material share this single one, so that they have the same key and merge
    // into common batches.
    static const MaterialRef plain = Material::Create("Default");
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        const MeshFilter* filter = renderer.filter();
        if (!filter || !filter->sharedMesh) return;
        Transform* t = renderer.transform();
        Matrix4x4 world = PosedWorld(*t);
        const MaterialRef& material = renderer.sharedMaterial() ? renderer.sharedMaterial() : plain;
        bool moved = false;
        // This comes before the distance test so that a mover too far away to draw still has its
        // track stamped and its still frames counted. The local `moved` is not used further.
        bool still = IsStill(renderer.GetInstanceID(), filter->sharedMesh.get(), world, moved);
        const Bounds& bounds = filter->sharedMesh->bounds;
        // The length of the transformed half-size serves as a radius around the mesh. Unscaled
        // extents of (3, 4, 0) give 5, so with a distance of 100 a mover centred 104 away is kept,
        // its near side being at 99.
        float reach = world.MultiplyVector(bounds.extents).magnitude();
        // Only movers are cut by distance. Leaving out a still mesh would change its batch's
        // member list and make Build upload the whole batch again as the camera travels.
        if (!still && Vector3::Distance(world.MultiplyPoint3x4(bounds.center), eye) - reach > distance) return;
        // What the camera carries (the guidance arrow) floats in the view and casts no shadow.
        bool shadows = renderer.castShadows && !Camera::Carries(*t);
        // Meshes merge only when material, stillness and shadow casting all agree, as each batch
        // is drawn or skipped as a whole.
        Key key{material.get(), still, shadows};
        groups[key].push_back({renderer.GetInstanceID(), filter->sharedMesh.get(), world});
        // The key has just the raw pointer; this map carries the reference that PrepareBatches
        // stores in the batch.
        materials[key] = material;
    });
    DropGoneTracks();
}

// Merges the items into one vertex and one index buffer. A moving batch is filled anew each time,
// a static one only when its members change.
void ScenePass::Build(Batch& batch, const std::vector<Item>& items, bool isStatic, RenderStats& stats) {
    std::vector<std::pair<std::uint64_t, const Mesh*>> members;
    members.reserve(items.size());
    for (const Item& item : items) members.emplace_back(item.id, item.mesh);
    // Comparing ids and meshes is enough, without the matrices: a renderer that moves fails
    // IsStill and is then missing from the static list, which makes the lists differ. A batch with
    // no indices yet is always filled.
    if (isStatic && batch.indices > 0 && members == batch.members) return;
    // The scratch vectors are members, so clearing them keeps their memory for the next batch.
    scratch.clear();
    scratchIndices.clear();
    for (const Item& item : items) AppendMesh(*item.mesh, item.world, scratch, scratchIndices);
    batch.members = std::move(members);
    batch.indices = static_cast<int>(scratchIndices.size());
    batch.buffer.Fill(scratch.data(), scratch.size() * sizeof(SceneVertex), isStatic);
    batch.buffer.FillIndices(scratchIndices.data(), scratchIndices.size(), isStatic);
    if (isStatic) stats.staticVerticesUploaded += static_cast<int>(scratch.size());
}

namespace {

// How much of a light shows this frame: night-only lights follow the night.
float Strength(const Light& l, float night) { return l.intensity * (l.onlyAtNight ? night : 1.0f); }

// Lamps lie one after another, four floats of place and range and three of colour: the third lamp
// starts at element 8 and element 6. There is no bounds check here; GatherLights must have cut the
// list to kMaxPointLights.
void PutPoint(Lighting& light, const Light& l, float strength) {
    Vector3 p = l.transform()->position();
    float* d = light.pointData + light.points * 4;
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = std::max(l.range, 0.01f);
    float* c = light.pointColors + light.points * 3;
    c[0] = l.color.r * strength, c[1] = l.color.g * strength, c[2] = l.color.b * strength;
    ++light.points;
}

void PutSpot(Lighting& light, const Light& l, float strength) {
    Vector3 p = l.transform()->position(), axis = l.transform()->forward().normalized();
    float* d = light.spotData + light.spots * 4;
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = std::max(l.range, 0.01f);
    float* a = light.spotAxes + light.spots * 4;
    // The cone is stored as the cosine of half its full angle in degrees: 60 gives cos 30, about
    // 0.866. A direction can then be tested with a dot product against the axis.
    a[0] = axis.x, a[1] = axis.y, a[2] = axis.z, a[3] = std::cos(l.spotAngle * 0.5f * 3.14159265f / 180.0f);
    float* c = light.spotColors + light.spots * 3;
    c[0] = l.color.r * strength, c[1] = l.color.g * strength, c[2] = l.color.b * strength;
    ++light.spots;
}

}  // namespace

namespace {

// Whether a sphere reaches into the view of `viewProjection`: outside every plane of the view
// it cannot light a pixel of the frame.
bool ReachesView(const Matrix4x4& viewProjection, const Vector3& centre, float radius) {
    // In clip space a visible point has x, y and z between -w and w. Adding each of the first
    // three rows to the last row, or taking it away, gives the six planes, with their normals
    // pointing inwards.
    const Vector4 w = viewProjection.GetRow(3);
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 r = viewProjection.GetRow(axis);
        for (float side : {1.0f, -1.0f}) {
            const Vector3 n(w.x + side * r.x, w.y + side * r.y, w.z + side * r.z);
            const float d = w.w + side * r.w;
            // The normals are not of unit length, so the radius is scaled by that length instead.
            // A sphere near a corner may pass though it misses the view, which costs a little work
            // but loses no light.
            if (Vector3::Dot(n, centre) + d < -radius * n.magnitude()) return false;
        }
    }
    return true;
}

}  // namespace

// The sun, and the nearest lamps and headlights up to the quality's count; of those, lights that
// cannot reach into the view are left out, as they would add nothing but work to each pixel.
Lighting ScenePass::GatherLights(Scene& scene, const Vector3& eye, const Matrix4x4& viewProjection, int maxPoints) {
    Lighting light;
    light.ambient = RenderSettings::Of(scene).ambientLight;
    // With no directional light found the sun stays black.
    light.sunColor = Color(0, 0, 0, 1);
    // Night is read from the ambient light: a luminance of 0.45 or more gives 0, 0.325 gives 0.5,
    // and 0.2 or less gives 1. It must be set before the loop, where Strength uses it.
    light.night = std::clamp((0.45f - Luminance(light.ambient)) / 0.25f, 0.0f, 1.0f);
    std::vector<std::pair<float, Light*>> points, spots;
    bool haveSun = false;
    Light::Live().ForEach([&](Light& l) {
        if (Strength(l, light.night) <= 0.001f) return;
        if (l.type == LightType::Directional && !haveSun) {
            haveSun = true;
            // A light's forward is the way it shines; the reverse points towards the sun. The
            // first directional light that is strong enough wins, and later ones are passed over.
            light.sunDirection = (l.transform()->forward() * -1.0f).normalized();
            light.sunColor = Scaled(l.color, l.intensity);
        } else if (l.type != LightType::Directional) {
            float d = Vector3::Distance(l.transform()->position(), eye);
            (l.type == LightType::Point ? points : spots).emplace_back(d, &l);
        }
    });
    auto nearest = [](auto& a, auto& b) { return a.first < b.first; };
    std::sort(points.begin(), points.end(), nearest);
    std::sort(spots.begin(), spots.end(), nearest);
    // The count is cut before the view test, so which lamps are chosen depends on where the eye is
    // and not on where it looks. Lamps out of view leave their places empty, and none pop in as
    // the camera turns.
    points.resize(std::min(points.size(), static_cast<std::size_t>(std::clamp(maxPoints, 0, kMaxPointLights))));
    spots.resize(std::min(spots.size(), static_cast<std::size_t>(kMaxSpotLights)));
    auto seen = [&](const Light& l) { return ReachesView(viewProjection, l.transform()->position(), std::max(l.range, 0.01f)); };
    for (auto& [d, l] : points)
        if (seen(*l)) PutPoint(light, *l, Strength(*l, light.night));
    for (auto& [d, l] : spots)
        if (seen(*l)) PutSpot(light, *l, Strength(*l, light.night));
    return light;
}

// The uniforms go to whichever program is current, so the caller must have the scene program in
// use. Blending is switched off again afterwards, leaving the state as the opaque batches need it.
void ScenePass::DrawBatch(const Batch& batch, RenderStats& stats) {
    const Material& m = *batch.material;
    SetColor(u.color, m.color);
    glUniform1i(u.texture, TextureCode(m.mainTexture));
    glUniform2f(u.offset, m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform2f(u.scale, m.mainTextureScale.x, m.mainTextureScale.y);
    glUniform3f(u.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform3f(u.nightEmission, m.nightEmission.r, m.nightEmission.g, m.nightEmission.b);
    // The same threshold splits the batches in Draw and DrawOpaque; the three must agree, or a
    // batch would be drawn in the wrong pass, twice or not at all.
    bool blend = m.color.a < 0.999f;
    if (blend) glEnable(GL_BLEND);
    batch.buffer.Bind();
    glDrawElements(GL_TRIANGLES, batch.indices, GL_UNSIGNED_INT, nullptr);
    if (blend) glDisable(GL_BLEND);
    ++stats.sceneDrawCalls;
    stats.triangles += batch.indices / 3;
}

}  // namespace engine::gl
