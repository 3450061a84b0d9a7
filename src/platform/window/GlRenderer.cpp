// The renderer: the scene pass into a scaled target when the quality asks for it, then the UI
// at full size, and the checks that no GL call failed.
#include "platform/window/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/window/FrameSignature.h"
#include "platform/window/ProgramCache.h"
#include "platform/window/RedrawPolicy.h"
#include "platform/window/RendererImpl.h"

namespace engine {

// Draws each frame in two passes, the 3D scene and then the UI, with settings chosen by a quality
// level that is clamped, so -1 gives level 0 and 7 gives level 2. Render starts the scene pass's
// frame, lets WorthDrawing decide whether a calm screen needs a new picture, and only then draws.
// At reduced resolution the scene goes into an offscreen target that is spread over the surface
// before the UI is drawn at full size. SetCalm describes just the next Render, so it has to come
// before it. Impl holds the state these steps share: passes, quality, target, statistics and error
// count.
RenderQuality QualityFor(int level) {
    switch (std::clamp(level, 0, 2)) {
        case 0: return {0.6f, 0, 0.0f, false, 220.0f, 6};
        case 1: return {0.8f, 1024, 45.0f, false, 400.0f, 10};
        default: return {1.0f, 2048, 70.0f, true, 600.0f, 16};
    }
}

namespace {

// An RGBA texture to draw into, filtered when it is spread over a larger surface.
GLuint TargetTexture(int w, int h) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and GL's default minifying filter needs them; without this line
    // the texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the linear filter from blending the picture's edges with the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

struct GlRenderer::Impl {
    gl::ScenePass scene;
    gl::UiPass ui;
    RenderQuality quality = QualityFor(2);
    RenderStats stats;
    int width = 1280, height = 720;
    bool ready = false;
    int errors = 0;
    std::string firstError;
    // The scaled target of the scene pass (quality below full resolution); its colour is a
    // texture that the UI pass spreads over the surface.
    GLuint framebuffer = 0, colorTexture = 0, depthBuffer = 0;
    int targetWidth = 0, targetHeight = 0;
    // Calm screens drawn only when they change.
    RedrawPolicy policy;
    // What SetCalm said about the coming frame; WorthDrawing takes it and resets it.
    RedrawPolicy::Frame next;
    gl::FrameSignature signature;
    bool drew = false;

    bool WorthDrawing(Scene& scene);
    void CheckErrors(const char* where);
    void UseTarget(int w, int h);
    void DropTarget();
    void DrawScene(Scene& scene, int w, int h);
};

void GlRenderer::Impl::CheckErrors(const char* where) {
    // GL can hold several error flags and glGetError hands back one at a time, so it is asked
    // until none is left. Each is counted, but only the first is put into words and logged, so an
    // error repeated every frame does not flood the log.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (errors++ == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "GL error 0x%04x in the %s", e, where);
            firstError = text;
            Log::Write(firstError);
        }
    }
}

void GlRenderer::Impl::DropTarget() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colorTexture) glDeleteTextures(1, &colorTexture);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    // Zeroed names make a second call do nothing and make UseTarget build a new target.
    framebuffer = colorTexture = depthBuffer = 0;
    targetWidth = targetHeight = 0;
}

// Leaves the target bound for DrawScene. It is kept between frames and rebuilt only when the size
// differs, as after a resize or a change of quality.
void GlRenderer::Impl::UseTarget(int w, int h) {
    if (framebuffer && w == targetWidth && h == targetHeight) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        return;
    }
    DropTarget();
    glGenFramebuffers(1, &framebuffer);
    colorTexture = TargetTexture(w, h);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    // An offscreen framebuffer does not share the surface's depth buffer, so the scene's depth
    // test needs one of its own here.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    targetWidth = w;
    targetHeight = h;
}

void GlRenderer::Impl::DrawScene(Scene& scene, int w, int h) {
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    // The sky shader places its triangle at depth 1, equal to the usual cleared depth; a strict
    // GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    std::vector<Ref<Camera>> cameras = Camera::allCameras();
    // With no camera there is no scene drawing, so the target is cleared here; otherwise an older
    // picture would stay under the UI.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    float aspect = static_cast<float>(w) / static_cast<float>(std::max(h, 1));
    for (const Ref<Camera>& camera : cameras)
        if (camera && camera->isActiveAndEnabled()) this->scene.Draw(scene, *camera, aspect, quality, stats);
}

GlRenderer::GlRenderer(std::string& error, const std::string& programCache) : impl(std::make_unique<Impl>()) {
    // The cache is needed only while the programs are built, so it lives no longer than this
    // constructor.
    gl::ProgramCache cache(programCache);
    // The && stops at the first pass that fails, so error keeps that pass's reason. The cache file
    // is written only when both passes were built.
    impl->ready = impl->scene.Init(error, &cache) && impl->ui.Init(error, &cache);
    if (impl->ready) cache.Save();
    impl->CheckErrors("renderer's set-up");
}

// The GL objects are deleted by explicit calls while impl still holds their names, so the context
// must still be current here.
GlRenderer::~GlRenderer() {
    impl->DropTarget();
    impl->scene.Destroy();
    impl->ui.Destroy();
}

void GlRenderer::SetViewport(int width, int height) {
    // A size of zero, as a minimised window may report, becomes 1, which keeps the aspect ratio
    // and the target's size valid.
    impl->width = std::max(width, 1);
    impl->height = std::max(height, 1);
}

void GlRenderer::SetQuality(int level) { impl->quality = QualityFor(level); }
const RenderQuality& GlRenderer::quality() const { return impl->quality; }
const RenderStats& GlRenderer::lastFrame() const { return impl->stats; }
int GlRenderer::errorCount() const { return impl->errors; }
std::string GlRenderer::firstError() const { return impl->firstError; }

// Only a calm frame is looked at: the look costs a walk of the UI, which play frames need not pay.
bool GlRenderer::Impl::WorthDrawing(Scene& scene) {
    // The note is used once: without another SetCalm, the following frame goes by the defaults of
    // RedrawPolicy::Frame.
    RedrawPolicy::Frame frame = next;
    next = {};
    if (frame.calm) {
        frame.changed = this->scene.Observe();
        // Take stands first in the || so that it runs even when Observe has already found a
        // change; skipping it would leave the signature stale.
        frame.changed = signature.Take(scene, width, height) || frame.changed;
    }
    return policy.ShouldDraw(frame);
}

void GlRenderer::SetCalm(bool calm, bool input) { impl->next = {calm, input, false}; }
bool GlRenderer::drewLastFrame() const { return impl->drew; }

void GlRenderer::Render(Scene& scene) {
    // Cleared first, so that each early return below reports that nothing was drawn.
    impl->drew = false;
    if (!impl->ready) return;
    impl->scene.BeginFrame();
    if (!enabled) {
        // The result is not needed; the call keeps the scene pass following what moves while
        // drawing is off.
        impl->scene.Observe();
        return;
    }
    if (!impl->WorthDrawing(scene)) return;
    impl->drew = true;
    // Reset only once the frame is sure to be drawn, so after a skipped frame lastFrame still
    // describes the last picture.
    impl->stats = {};
    int w = impl->width, h = impl->height;
    float scale = impl->quality.resolutionScale;
    // At scale 0.6 a 1280 x 720 surface gives a 768 x 432 target; the lower bound of 1 keeps a
    // tiny surface from rounding to nothing.
    int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    bool scaled = sw != w || sh != h;
    if (scaled) impl->UseTarget(sw, sh);
    impl->DrawScene(scene, sw, sh);
    if (scaled) {
        // Back to the surface before the target's texture is sampled, since a texture must not be
        // read while it is being drawn into.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl->ui.DrawScaledScene(impl->colorTexture, w, h);
    }
    // Checking between the passes lets the message name the pass that failed.
    impl->CheckErrors("scene pass");
    impl->ui.Draw(w, h, impl->stats);
    impl->stats.drawCalls = impl->stats.sceneDrawCalls + impl->stats.uiDrawCalls;
    impl->CheckErrors("UI pass");
}

void GlRenderer::SceneUnloading(Scene& scene) {
    (void)scene;
    impl->scene.SceneUnloaded();
}

std::vector<unsigned char> GlRenderer::ReadPixels(int& width, int& height) const {
    width = impl->width;
    height = impl->height;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Binds the surface, in case another framebuffer is still the one being read.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    // GL returns the bottom row first. With a height of 720, output row 0 is copied from row 719
    // and output row 719 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    impl->CheckErrors("read-back");
    return flipped;
}

}  // namespace engine
