// The offscreen window shared by the render tests.
#include "RenderFixture.h"

#include <set>
#include <tuple>

#include "content/Content.h"
#include "platform/ui/UI.h"
#include "support/WasmSkip.h"

RenderFixture::Shared* RenderFixture::shared = nullptr;

RenderFixture::Shared& RenderFixture::Open() {
    if (shared) return *shared;
    shared = new Shared();  // lives as long as the test program, like its GL context
    engine::WindowOptions options;
    options.offscreen = true;
    shared->window = engine::Window::Open(options, shared->error);
    if (shared->window) {
        std::string error;
        shared->renderer = std::make_unique<engine::GlRenderer>(error);
        if (!error.empty()) shared->error = error, shared->renderer.reset();
    }
    return *shared;
}

RenderFixture::RenderFixture() {
    // Again for every test: a suite run before it in this program may have put a scene of its
    // own under one of the game's scene names.
    RegisterContent();
    engine::PlayerPrefs::Use(store.get());
}

RenderFixture::~RenderFixture() { engine::PlayerPrefs::Use(nullptr); }

void RenderFixture::SetUp() {
    TAXI_SKIP_IN_WASM("GL context (WebGL needs a browser page)");
    Shared& s = Open();
    if (!s.renderer) GTEST_SKIP() << "offscreen OpenGL ES 3.0 is not available here: " << s.error;
    s.renderer->enabled = false;
    s.renderer->SetViewport(s.window->drawableWidth(), s.window->drawableHeight());
    s.renderer->SetQuality(2);
    engine::UI::SetScreenSize(s.window->drawableWidth(), s.window->drawableHeight());
    engine->AddSystem(s.renderer.get());
}

RenderFixture::Picture RenderFixture::Shoot() {
    renderer().enabled = true;
    Step();
    renderer().enabled = false;
    Picture picture;
    picture.rgba = renderer().ReadPixels(picture.width, picture.height);
    return picture;
}

engine::Color RenderFixture::Picture::At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

int RenderFixture::Picture::DistinctColours() const {
    std::set<std::tuple<int, int, int>> seen;
    for (int y = 0; y < height; y += 16)
        for (int x = 0; x < width; x += 16) {
            engine::Color c = At(x, y);
            seen.emplace(static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255));
        }
    return static_cast<int>(seen.size());
}
