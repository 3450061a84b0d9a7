// The 3D pass, frame by frame: camera and lights, the shadow map, batches, sky and particles.
#include <algorithm>
#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/window/RendererImpl.h"

namespace engine::gl {
namespace {

// The arrays go up at full length whatever the counts say. As with DrawBatch, the scene program
// must already be in use.
void SetLighting(const SceneUniforms& u, const Lighting& light) {
    glUniform3f(u.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3f(u.sunDirection, light.sunDirection.x, light.sunDirection.y, light.sunDirection.z);
    glUniform3f(u.sunColor, light.sunColor.r, light.sunColor.g, light.sunColor.b);
    glUniform1f(u.night, light.night);
    glUniform1i(u.pointCount, light.points);
    glUniform4fv(u.points, kMaxPointLights, light.pointData);
    glUniform3fv(u.pointColors, kMaxPointLights, light.pointColors);
    glUniform1i(u.spotCount, light.spots);
    glUniform4fv(u.spots, kMaxSpotLights, light.spotData);
    glUniform4fv(u.spotAxes, kMaxSpotLights, light.spotAxes);
    glUniform3fv(u.spotColors, kMaxSpotLights, light.spotColors);
}

// The ground the shadow map covers: ahead of the camera, where the eye looks.
Vector3 ShadowFocus(const Camera& camera, float reach) {
    Vector3 forward = camera.transform()->forward();
    // Height is dropped so that looking up or down does not shorten the way ahead.
    Vector3 flat(forward.x, 0, forward.z);
    Vector3 eye = camera.transform()->position();
    // With a reach of 40, an eye at (10, 5, 0) looking along z gives (10, 0, 20). Looking straight
    // down leaves no direction to normalize, and the point under the eye is used.
    Vector3 focus = Vector3(eye.x, 0, eye.z) + (flat.sqrMagnitude() > 1e-6f ? flat.normalized() * (reach * 0.5f) : Vector3());
    return focus;
}

// Fog closes in at the draw distance in the colour of the horizon.
Color HorizonColor(Scene& scene, const Camera& camera) {
    // The choice follows ClearView: the sky counts only when the camera clears to it, and a plain
    // sky gives its one colour, so far geometry fades into what is behind it.
    MaterialRef sky = RenderSettings::Of(scene).skybox;
    if (camera.clearFlags == CameraClearFlags::Skybox && sky)
        return sky->isSkyGradient ? sky->gradientBottom : sky->color;
    return camera.backgroundColor;
}

void AppendParticle(const Particle& p, const Vector3& right, const Vector3& up,
                    std::vector<ColorVertex>& out) {
    // Alpha falls in a straight line with age: at 3 of 4 seconds a quarter is left. A lifetime of
    // zero or less means no fade, and avoids the division.
    float fade = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = p.color;
    Vector3 r = right * (p.size * 0.5f), v = up * (p.size * 0.5f);
    Vector3 corners[4] = {p.position - r - v, p.position + r - v, p.position + r + v, p.position - r + v};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2. Six full vertices are written
    // because DrawSoftQuads draws without indices.
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a * fade});
}

}  // namespace

void ScenePass::Draw(Scene& scene, Camera& camera, float aspect, const RenderQuality& quality,
                     RenderStats& stats) {
    // The nearer of the camera's far plane and the quality's draw distance also ends the fog and
    // limits the moving meshes, so all three meet at one distance.
    float farPlane = std::min(camera.farClipPlane, quality.drawDistance);
    // The near plane must stay in front of the far one for the projection to work. A near plane of
    // 8 with a far one of 10 is pulled in to 5.
    float nearPlane = std::min(camera.nearClipPlane, farPlane * 0.5f);
    Matrix4x4 projection = Matrix4x4::Perspective(camera.fieldOfView, aspect, nearPlane, farPlane);
    Matrix4x4 viewProjection = projection * camera.worldToCameraMatrix();
    // PrepareBatches reads this member when it measures distances, so it must be set first.
    eyePosition = camera.transform()->position();
    fogEnd = farPlane;
    fogColor = HorizonColor(scene, camera);
    // The batches come before the shadow map, which is drawn from the same list.
    std::map<Key, Batch*> drawn = PrepareBatches(farPlane, stats);
    Lighting light = GatherLights(scene, eyePosition, viewProjection, quality.lights);
    bool shadowed = DrawShadowMap(drawn, light, ShadowFocus(camera, quality.shadowReach), quality, stats);
    const bool sky = ClearView(scene, camera);
    glUseProgram(program);
    SetMatrix(u.viewProjection, viewProjection);
    SetLighting(u, light);
    glUniform3f(u.cameraPosition, eyePosition.x, eyePosition.y, eyePosition.z);
    glUniform1f(u.fogEnd, fogEnd);
    glUniform3f(u.fogColor, fogColor.r, fogColor.g, fogColor.b);
    // The number of shadow samples: 9 for soft shadows, 1 for hard ones, and 0 when no map was
    // drawn this frame.
    glUniform1i(u.shadowTaps, shadowed ? (quality.softShadows ? 9 : 1) : 0);
    glUniform1i(u.shadowMap, 1);
    if (shadowed) {
        // The map sits on unit 1, matching the uniform above. Unit 0 is made active again so that
        // later texture binds do not replace it.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow.texture);
        glActiveTexture(GL_TEXTURE0);
        SetMatrix(u.lightViewProjection, shadow.viewProjection);
        glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadow.size));
    }
    // Opaque batches, the sky where they leave room, the blob shadows, then the see-through ones.
    DrawOpaque(drawn, stats);
    if (sky) DrawSky(scene, viewProjection, light, stats);
    // Blob shadows stand in when there is no shadow map. They need the opaque geometry in the
    // depth buffer, and come before the see-through batches.
    if (!shadowed) DrawBlobShadows(viewProjection, stats);
    // The sky and the soft quads switch to programs of their own, and DrawBatch would send its
    // uniforms there. The values set earlier need no repeat, since a program keeps its uniforms.
    glUseProgram(program);
    for (const auto& [key, batch] : drawn)
        if (batch->material->color.a < 0.999f) DrawBatch(*batch, stats);
    DrawParticles(camera, viewProjection, stats);
    glBindVertexArray(0);
}

// Runs before the sky so that the depth buffer already tells which pixels are covered. The list is
// a member, reused to spare an allocation each frame.
void ScenePass::DrawOpaque(const std::map<Key, Batch*>& drawn, RenderStats& stats) {
    opaque.clear();
    for (const auto& [key, batch] : drawn)
        if (batch->material->color.a >= 0.999f) opaque.push_back(batch);
    // Only the painted ground (roads, grass, water) moves, and each part keeps its order, so that
    // faces flush with one another (a rim on its tyre, a light on its body) meet as they did.
    std::stable_partition(opaque.begin(), opaque.end(), [](const Batch* b) { return !IsGround(*b->material); });
    for (const Batch* batch : opaque) DrawBatch(*batch, stats);
}

// Brings the held batches in line with what Collect found: all are marked unseen, those with items
// are marked and filled, and the rest are removed. The returned pointers lead into `batches` and
// hold only until their entry is erased.
std::map<ScenePass::Key, ScenePass::Batch*> ScenePass::PrepareBatches(float distance, RenderStats& stats) {
    std::map<Key, std::vector<Item>> groups;
    std::map<Key, MaterialRef> materials;
    Collect(eyePosition, distance, groups, materials);
    for (auto& [key, batch] : batches) batch.seen = false;
    std::map<Key, Batch*> drawn;
    for (auto& [key, items] : groups) {
        // An existing batch is found again with its buffers and member list, which is what lets
        // Build skip an unchanged static one. Only a fresh one needs its buffers created.
        auto [it, fresh] = batches.try_emplace(key);
        Batch& batch = it->second;
        if (fresh) batch.buffer.Create(true);
        batch.material = materials[key];
        batch.seen = true;
        Build(batch, items, std::get<1>(key), stats);
        // The address stays good while other entries come and go, because a std::map does not move
        // its elements. The entries erased below are unseen ones, which are not in `drawn`.
        drawn[key] = &batch;
        ++(std::get<1>(key) ? stats.staticBatches : stats.dynamicBatches);
    }
    // Batches whose material no longer shows go, with their buffers.
    for (auto it = batches.begin(); it != batches.end();) {
        // A renderer that starts to move changes its key, so a static batch that loses its last
        // member goes here as well.
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The buffer is released while the entry still exists; erase then gives the next iterator,
        // as the old one is no longer valid.
        it->second.buffer.Destroy();
        it = batches.erase(it);
    }
    stats.batchesHeld = static_cast<int>(batches.size());
    stats.renderersTracked = static_cast<int>(tracks.size());
    return drawn;
}

// Returns true only when a gradient sky is still to be drawn. A plain sky needs no draw call, as
// its colour becomes the clear colour.
bool ScenePass::ClearView(Scene& scene, Camera& camera) {
    MaterialRef sky = RenderSettings::Of(scene).skybox;
    Color clear = camera.backgroundColor;
    if (camera.clearFlags == CameraClearFlags::Nothing) return false;
    if (camera.clearFlags == CameraClearFlags::Depth) {
        // The colours already on the target stay, while new geometry is no longer hidden by the
        // old depths.
        glClear(GL_DEPTH_BUFFER_BIT);
        return false;
    }
    bool drawSky = camera.clearFlags == CameraClearFlags::Skybox && sky;
    if (drawSky && !sky->isSkyGradient) clear = sky->color;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return drawSky && sky->isSkyGradient;
}

// Drawn after the opaque geometry, on the far plane: only the pixels nothing covers are shaded.
void ScenePass::DrawSky(Scene& scene, const Matrix4x4& viewProjection, const Lighting& light, RenderStats& stats) {
    // Must be called only after ClearView returned true, which guarantees that there is a skybox;
    // it is used here without a test.
    MaterialRef sky = RenderSettings::Of(scene).skybox;
    glUseProgram(skyProgram);
    SetMatrix(glGetUniformLocation(skyProgram, "uInverseViewProjection"), viewProjection.inverse());
    SetColor(glGetUniformLocation(skyProgram, "uTop"), sky->color);
    SetColor(glGetUniformLocation(skyProgram, "uBottom"), sky->gradientBottom);
    const Vector3& sun = light.sunDirection;
    glUniform3f(glGetUniformLocation(skyProgram, "uSunDirection"), sun.x, sun.y, sun.z);
    glUniform1f(glGetUniformLocation(skyProgram, "uNight"), light.night);
    glBindVertexArray(emptyVao);
    glDepthMask(GL_FALSE);
    // No vertex buffer feeds this draw, so the shader has just the vertex number to place the
    // three corners of one triangle.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes must come back on: glClear obeys the mask too, and the next frame's depth clear
    // would otherwise do nothing.
    glDepthMask(GL_TRUE);
    ++stats.sceneDrawCalls;
    ++stats.triangles;
}

void ScenePass::DrawParticles(Camera& camera, const Matrix4x4& viewProjection, RenderStats& stats) {
    std::vector<ColorVertex> quads;
    // Spanning each quad along the camera's own axes turns it to face the view. The particles of
    // all systems go into one list and one draw call.
    Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    ParticleSystem::Live().ForEach([&](const ParticleSystem& system) {
        for (const Particle& p : system.particles()) AppendParticle(p, right, up, quads);
    });
    DrawSoftQuads(quads, viewProjection, stats);
}

void ScenePass::DrawSoftQuads(const std::vector<ColorVertex>& quads, const Matrix4x4& viewProjection,
                              RenderStats& stats) {
    if (quads.empty()) return;
    glUseProgram(particleProgram);
    SetMatrix(glGetUniformLocation(particleProgram, "uProjection"), viewProjection);
    glUniform1i(glGetUniformLocation(particleProgram, "uRound"), 1);
    particles.Fill(quads.data(), quads.size() * sizeof(ColorVertex), false);
    particles.Bind();
    glEnable(GL_BLEND);
    // The quads are tested against depth but do not write it, so the clear edge of one cannot cut
    // a hole in another behind it.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats.sceneDrawCalls;
    stats.triangles += static_cast<int>(quads.size() / 3);
}

}  // namespace engine::gl
