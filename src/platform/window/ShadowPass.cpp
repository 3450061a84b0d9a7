// Shadows of the sun: a shadow map over the ground around the view (Medium and High), or soft
// blobs under cars and people (Low).
#include <algorithm>
#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/BlobShadow.h"
#include "platform/window/RendererImpl.h"

namespace engine::gl {
namespace {

// The sun's view and projection over a square `reach` metres about `focus`, moved in whole
// texels so that shadows do not crawl as the camera moves.
Matrix4x4 SunViewProjection(const Vector3& towardsSun, Vector3 focus, float reach, int size) {
    // One texel covers 2 * reach / size metres: a reach of 64 and a size of 1024 give steps of
    // 0.125 m, so a focus.x of 10.3 becomes 10.25. The height is left as it comes.
    float texel = 2.0f * reach / static_cast<float>(size);
    focus.x = std::round(focus.x / texel) * texel;
    focus.z = std::round(focus.z / texel) * texel;
    // LookAt needs an up that is not parallel to the line of sight, so a sun almost overhead takes
    // forward instead.
    Vector3 up = std::fabs(towardsSun.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const float back = 200.0f;
    Matrix4x4 pose = Matrix4x4::LookAt(focus + towardsSun.normalized() * back, focus, up);
    Matrix4x4 view = Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.inverse();
    // The eye stands 200 m from the focus, so near 1 and far 320 take in casters up to 199 m
    // towards the sun and ground up to 120 m beyond the focus.
    return Matrix4x4::Ortho(-reach, reach, -reach, reach, 1.0f, back + 120.0f) * view;
}

void AppendBlob(const BlobShadow& blob, std::vector<ColorVertex>& out) {
    const Transform* t = blob.transform();
    // The lift of 4 cm keeps the quad from fighting the ground for depth.
    Vector3 centre = t->TransformPoint(blob.ground) + Vector3(0, 0.04f, 0);
    Vector3 along = t->forward(), across = t->right();
    // Dropping y and normalizing again keeps the quad level and at its full size when the body
    // pitches or rolls. A size of (2, 4) reaches 1 m to each side and 2 m fore and aft.
    along = Vector3(along.x, 0, along.z).normalized() * (blob.size.y * 0.5f);
    across = Vector3(across.x, 0, across.z).normalized() * (blob.size.x * 0.5f);
    Vector3 corners[4] = {centre - across - along, centre + across - along, centre + across + along,
                          centre - across + along};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], 0, 0, 0, blob.darkness});
}

}  // namespace

// Does nothing while the size stays the same; otherwise it rebuilds the map and leaves the new
// framebuffer bound, so a caller must save its own target first.
void ScenePass::UseShadowMap(int size) {
    if (shadow.texture && shadow.size == size) return;
    DropShadowMap();
    glGenTextures(1, &shadow.texture);
    glBindTexture(GL_TEXTURE_2D, shadow.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: each tap is already a soft 2 x 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, the sampler returns how much of the tap is lit, not a depth: a point
    // passes when it is no farther from the sun than the stored surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadow.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.texture, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadow.size = size;
}

void ScenePass::DropShadowMap() {
    if (shadow.framebuffer) glDeleteFramebuffers(1, &shadow.framebuffer);
    if (shadow.texture) glDeleteTextures(1, &shadow.texture);
    // Zeroed handles make a second call harmless and force UseShadowMap to build anew.
    shadow = {};
}

// Returns false, with no GL state touched, when the quality has no shadow map or the sun is at or
// near the horizon; shadow.viewProjection then still holds its earlier value.
bool ScenePass::DrawShadowMap(const std::map<Key, Batch*>& drawn, const Lighting& light, const Vector3& focus,
                              const RenderQuality& quality, RenderStats& stats) {
    if (quality.shadowMapSize <= 0 || light.sunDirection.y <= 0.05f) return false;
    // Read before UseShadowMap, which may change the framebuffer binding.
    GLint target = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_VIEWPORT, viewport);
    UseShadowMap(quality.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
    glViewport(0, 0, shadow.size, shadow.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    shadow.viewProjection = SunViewProjection(light.sunDirection, focus, quality.shadowReach, shadow.size);
    glUseProgram(depthProgram);
    SetMatrix(glGetUniformLocation(depthProgram, "uLightViewProjection"), shadow.viewProjection);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on steep slopes, so that lit surfaces do not
    // shade themselves; too large an offset would part shadows from their casters.
    glPolygonOffset(2.0f, 4.0f);
    for (const auto& [key, batch] : drawn) {
        // Batches whose key has its third part false, and those even slightly see-through, cast no
        // shadow.
        if (!std::get<2>(key) || batch->material->color.a < 0.999f) continue;
        batch->buffer.Bind();
        glDrawElements(GL_TRIANGLES, batch->indices, GL_UNSIGNED_INT, nullptr);
        // A shadow call counts in both totals, so sceneDrawCalls includes shadowDrawCalls.
        ++stats.sceneDrawCalls;
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Target and viewport go back as they were, but depthProgram stays in use, so later drawing
    // must choose its own program.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

void ScenePass::DrawBlobShadows(const Matrix4x4& viewProjection, RenderStats& stats) {
    std::vector<ColorVertex> quads;
    // All quads are gathered first so that they are handed over for drawing together.
    BlobShadow::Live().ForEach([&](const BlobShadow& blob) { AppendBlob(blob, quads); });
    DrawSoftQuads(quads, viewProjection, stats);
}

}  // namespace engine::gl
