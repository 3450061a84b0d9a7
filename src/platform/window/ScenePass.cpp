// The 3D pass: sky, lit meshes merged by material into static and moving batches, planar
// shadows of the moving ones, and particles.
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

int TextureCode(const std::string& id) {
    if (id == "asphalt") return 1;
    if (id == "grass") return 2;
    if (id == "water") return 3;
    if (id == "windows") return 4;
    return 0;
}

float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Appends `mesh` moved by `world`, its triangles unrolled.
void AppendMesh(const Mesh& mesh, const Matrix4x4& world, std::vector<SceneVertex>& out) {
    Matrix4x4 normalMatrix = world.inverse().transpose();
    bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    bool hasUv = mesh.uv.size() == mesh.vertices.size();
    for (std::uint32_t index : mesh.triangles) {
        if (index >= mesh.vertices.size()) continue;
        Vector3 p = world.MultiplyPoint3x4(mesh.vertices[index]);
        Vector3 n = hasNormals ? normalMatrix.MultiplyVector(mesh.normals[index]).normalized() : Vector3::up();
        Vector2 uv = hasUv ? mesh.uv[index] : Vector2::zero();
        out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
}

Matrix4x4 Flatten(const Vector3& towardsSun, float height) {
    Matrix4x4 m = Matrix4x4::identity();
    float ly = std::max(towardsSun.y, 0.2f);
    m(0, 1) = -towardsSun.x / ly;
    m(1, 1) = 0;
    m(2, 1) = -towardsSun.z / ly;
    m(0, 3) = towardsSun.x / ly * height;
    m(1, 3) = height;
    m(2, 3) = towardsSun.z / ly * height;
    return m;
}

}  // namespace

bool ScenePass::Init(std::string& error) {
    program = BuildProgram(kSceneVertex, kSceneFragment, error);
    skyProgram = program ? BuildProgram(kSkyVertex, kSkyFragment, error) : 0;
    particleProgram = skyProgram ? BuildProgram(kColorVertex, kColorFragment, error) : 0;
    if (!particleProgram) return false;
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    u = {at("uViewProjection"), at("uFlatten"), at("uColor"), at("uTexture"), at("uOffset"),
         at("uScale"), at("uAmbient"), at("uSunDirection"), at("uSunColor"), at("uNight"),
         at("uPointCount"), at("uPointPosition"), at("uPointColor"), at("uPointRange"),
         at("uCameraPosition"), at("uFogEnd"), at("uFogColor"), at("uShadow"), at("uEmission"), at("uNightEmission")};
    particles.Create(false);
    glGenVertexArrays(1, &emptyVao);
    return true;
}

void ScenePass::Destroy() {
    Forget();
    particles.Destroy();
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    for (GLuint p : {program, skyProgram, particleProgram})
        if (p) glDeleteProgram(p);
    emptyVao = program = skyProgram = particleProgram = 0;
}

void ScenePass::Forget() {
    for (auto& [key, batch] : batches) batch.buffer.Destroy();
    batches.clear();
    tracks.clear();
}

// A renderer seen for the first time counts as standing still, so that the scene's static
// geometry is merged on its first frame; one that moves drops out of its batch until it has
// stood still again for a while.
bool ScenePass::IsStill(std::uint64_t id, const Mesh* mesh, const Matrix4x4& world) {
    auto [it, fresh] = tracks.try_emplace(id);
    Track& track = it->second;
    if (fresh) {
        track = {world, mesh, kStillFrames};
        return true;
    }
    bool same = track.mesh == mesh && std::memcmp(track.world.m, world.m, sizeof world.m) == 0;
    track.stillFrames = same ? track.stillFrames + 1 : 0;
    track.world = world;
    track.mesh = mesh;
    return track.stillFrames >= kStillFrames;
}

void ScenePass::Observe() {
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        const MeshFilter* filter = renderer.filter();
        if (filter && filter->sharedMesh)
            IsStill(renderer.GetInstanceID(), filter->sharedMesh.get(), PosedWorld(*renderer.transform()));
    });
}

void ScenePass::Collect(const Vector3& eye, float distance, std::map<Key, std::vector<Item>>& groups,
                        std::map<Key, MaterialRef>& materials) {
    static const MaterialRef plain = Material::Create("Default");
    MeshRenderer::Live().ForEach([&](MeshRenderer& renderer) {
        const MeshFilter* filter = renderer.filter();
        if (!filter || !filter->sharedMesh) return;
        Transform* t = renderer.transform();
        Matrix4x4 world = PosedWorld(*t);
        const MaterialRef& material = renderer.sharedMaterial() ? renderer.sharedMaterial() : plain;
        bool still = IsStill(renderer.GetInstanceID(), filter->sharedMesh.get(), world);
        const Bounds& bounds = filter->sharedMesh->bounds;
        float reach = world.MultiplyVector(bounds.extents).magnitude();
        if (!still && Vector3::Distance(world.MultiplyPoint3x4(bounds.center), eye) - reach > distance) return;
        // What the camera carries (the guidance arrow) floats in the view and casts no shadow.
        bool shadows = renderer.castShadows && !Camera::Carries(*t);
        Key key{material.get(), still, shadows};
        groups[key].push_back({renderer.GetInstanceID(), filter->sharedMesh.get(), world});
        materials[key] = material;
    });
}

void ScenePass::Build(Batch& batch, const std::vector<Item>& items, bool isStatic) {
    std::vector<std::pair<std::uint64_t, const Mesh*>> members;
    members.reserve(items.size());
    for (const Item& item : items) members.emplace_back(item.id, item.mesh);
    if (isStatic && batch.vertices > 0 && members == batch.members) return;
    scratch.clear();
    for (const Item& item : items) AppendMesh(*item.mesh, item.world, scratch);
    batch.members = std::move(members);
    batch.vertices = static_cast<int>(scratch.size());
    batch.buffer.Fill(scratch.data(), scratch.size() * sizeof(SceneVertex), isStatic);
}

Lighting ScenePass::GatherLights(Scene& scene, const Vector3& eye) {
    Lighting light;
    light.ambient = RenderSettings::Of(scene).ambientLight;
    light.sunColor = Color(0, 0, 0, 1);
    light.night = std::clamp((0.45f - Luminance(light.ambient)) / 0.25f, 0.0f, 1.0f);
    std::vector<std::pair<float, Light*>> points;
    bool haveSun = false;
    Light::Live().ForEach([&](Light& l) {
        if (l.type == LightType::Directional && !haveSun) {
            haveSun = true;
            light.sunDirection = (l.transform()->forward() * -1.0f).normalized();
            light.sunColor = Scaled(l.color, l.intensity);
        } else if (l.type == LightType::Point) {
            points.emplace_back(Vector3::Distance(l.transform()->position(), eye), &l);
        }
    });
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [d, l] : points) {
        if (light.points == 4) break;
        light.pointPosition[light.points] = l->transform()->position();
        light.pointColor[light.points] = Scaled(l->color, l->intensity);
        light.pointRange[light.points++] = std::max(l->range, 0.01f);
    }
    return light;
}

void ScenePass::DrawBatch(const Batch& batch, RenderStats& stats) {
    const Material& m = *batch.material;
    SetColor(u.color, m.color);
    glUniform1i(u.texture, TextureCode(m.mainTexture));
    glUniform2f(u.offset, m.mainTextureOffset.x, m.mainTextureOffset.y);
    glUniform2f(u.scale, m.mainTextureScale.x, m.mainTextureScale.y);
    glUniform3f(u.emission, m.emission.r, m.emission.g, m.emission.b);
    glUniform3f(u.nightEmission, m.nightEmission.r, m.nightEmission.g, m.nightEmission.b);
    bool blend = m.color.a < 0.999f;
    if (blend) glEnable(GL_BLEND);
    batch.buffer.Bind();
    glDrawArrays(GL_TRIANGLES, 0, batch.vertices);
    if (blend) glDisable(GL_BLEND);
    ++stats.sceneDrawCalls;
    stats.triangles += batch.vertices / 3;
}

void ScenePass::DrawShadows(const std::map<Key, Batch*>& drawn, const Lighting& light, RenderStats& stats) {
    SetMatrix(u.flatten, Flatten(light.sunDirection, 0.04f));
    glUniform1i(u.shadow, 1);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const auto& [key, batch] : drawn) {
        // Static geometry stands on the ground already.
        if (std::get<1>(key) || !std::get<2>(key)) continue;
        batch->buffer.Bind();
        glDrawArrays(GL_TRIANGLES, 0, batch->vertices);
        ++stats.sceneDrawCalls;
        stats.triangles += batch->vertices / 3;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUniform1i(u.shadow, 0);
    SetMatrix(u.flatten, Matrix4x4::identity());
}

}  // namespace engine::gl
