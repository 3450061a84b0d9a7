// Drawing the busiest city view: the gameplay scene seen from above the taxi with most of the
// city's buildings, road dashes, parks and water in sight, offscreen at 1280 x 720 and the
// highest quality. Reports draw calls and triangles per frame next to the renderers they come
// from (renderers_per_draw_call is what batching saves); goal_ratio under 1 meets the goal of
// at most 200 draw calls a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "content/Content.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UI.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/Window.h"

namespace {

constexpr double kGoalDrawCalls = 200;

void BM_BusiestCityView(benchmark::State& state) {
    std::string error;
    engine::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, error);
    if (!window) {
        state.SkipWithError(("no offscreen OpenGL ES 3.0: " + error).c_str());
        return;
    }
    engine::GlRenderer renderer(error);
    static bool registered = (RegisterContent(), true);
    (void)registered;
    engine::Log::ToNothing();
    auto store = engine::PrefsStore::InMemory();
    engine::PlayerPrefs::Use(store.get());
    {
        engine::Engine engine;
        engine.AddSystem(&renderer);
        renderer.SetViewport(window->drawableWidth(), window->drawableHeight());
        renderer.SetQuality(2);
        engine::UI::SetScreenSize(window->drawableWidth(), window->drawableHeight());
        engine::SceneManager::LoadScene("MainScene");
        engine.RunFrames(2);
        // High over the taxi, looking down the city: every block from here to the far edge.
        engine::Transform* eye = engine::Camera::main()->transform();
        eye->SetLocalPosition(engine::Vector3(0, 90, -40));
        eye->SetLocalRotation(engine::Quaternion::Euler(35, 0, 0));
        engine.RunFrames(40);  // still objects join their static batches
        for (auto _ : state) engine.Step();
        const engine::RenderStats& s = renderer.lastFrame();
        int renderers = 0;
        for (const auto& r : engine::FindObjectsOfType<engine::MeshRenderer>()) renderers += r->isActiveAndEnabled() ? 1 : 0;
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["scene_draw_calls"] = s.sceneDrawCalls;
        state.counters["ui_draw_calls"] = s.uiDrawCalls;
        state.counters["triangles"] = s.triangles;
        state.counters["renderers"] = renderers;
        state.counters["renderers_per_draw_call"] = static_cast<double>(renderers) / std::max(s.sceneDrawCalls, 1);
        state.counters["goal_ratio"] = s.drawCalls / kGoalDrawCalls;
        state.counters["gl_errors"] = renderer.errorCount();
        engine.RemoveSystem(&renderer);
    }
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_BusiestCityView)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
