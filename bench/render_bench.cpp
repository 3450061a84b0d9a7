// Drawing the busiest city view: the gameplay scene seen from above the taxi with most of the
// city's buildings, road dashes, parks and water in sight, offscreen at 1280 x 720. Reports draw
// calls and triangles per frame next to the renderers they come from (renderers_per_draw_call
// is what batching saves), once for each quality level (the argument: 0 low, 1 medium, 2 high).
// goal_ratio under 1 meets that level's draw-call goal: at most 200 a frame at High and Medium,
// at most 100 at Low. Beside it, the renderer against a raw GL twin of its own frame, the level
// swap with the renderer drawing, and the idle menu's CPU with and without the frame limit.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <memory>

#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/Content.h"
#include "content/Driving.h"
#include "data/GlobalData.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UI.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/Window.h"

#include "GlTrace.h"

extern char** environ;

namespace {

double GoalDrawCalls(int quality) { return quality == 0 ? 100 : 200; }
constexpr double kIdleSeconds = 6;
// The loading screen takes about three seconds, then the menu's camera settles.
constexpr double kSettleSeconds = 6;

// The busiest city view, ready to draw: an offscreen window, the renderer, the game's content
// and the gameplay scene with the camera high over the taxi, its still objects in their batches.
struct CityView {
    std::string error;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    std::unique_ptr<engine::Engine> engine;

    explicit CityView(int quality) {
        engine::WindowOptions options;
        options.offscreen = true;
        window = engine::Window::Open(options, error);
        if (!window) return;
        renderer = std::make_unique<engine::GlRenderer>(error);
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::Log::ToNothing();
        engine::PlayerPrefs::Use(store.get());
        engine = std::make_unique<engine::Engine>();
        engine->AddSystem(renderer.get());
        renderer->SetViewport(window->drawableWidth(), window->drawableHeight());
        renderer->SetQuality(quality);
        engine::UI::SetScreenSize(window->drawableWidth(), window->drawableHeight());
        engine::SceneManager::LoadScene("MainScene");
        engine->RunFrames(2);
        // High over the taxi, looking down the city: every block from here to the far edge.
        engine::Transform* eye = engine::Camera::main()->transform();
        eye->SetLocalPosition(engine::Vector3(0, 90, -40));
        eye->SetLocalRotation(engine::Quaternion::Euler(35, 0, 0));
        engine->RunFrames(40);  // still objects join their static batches
    }
    ~CityView() {
        if (engine) engine->RemoveSystem(renderer.get());
        engine.reset();
        engine::PlayerPrefs::Use(nullptr);
    }
    bool ready() const { return window && renderer && error.empty(); }
};

// Main-thread CPU seconds so far (the driver's own threads left out).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds of the whole process so far: the main thread and the driver's rasteriser threads.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A whole frame of the game (behaviours, physics and the renderer) in the busiest view. The CPU
// column is the main thread's time; the wall time waits for the frame to be drawn (glFinish), so
// it holds the software rasteriser's threads too, and frame_cpu_ms is what all the process's
// threads spent on a frame (steadier than the wall time on a busy machine).
void BM_BusiestCityView(benchmark::State& state) {
    CityView view(static_cast<int>(state.range(0)));
    if (!view.ready()) {
        state.SkipWithError(("no offscreen OpenGL ES 3.0: " + view.error).c_str());
        return;
    }
    const double cpuBefore = ProcessSeconds();
    for (auto _ : state) {
        view.engine->Step();
        glFinish();
    }
    state.counters["frame_cpu_ms"] = (ProcessSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    const engine::RenderStats& s = view.renderer->lastFrame();
    int renderers = 0;
    for (const auto& r : engine::FindObjectsOfType<engine::MeshRenderer>()) renderers += r->isActiveAndEnabled() ? 1 : 0;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["scene_draw_calls"] = s.sceneDrawCalls;
    state.counters["ui_draw_calls"] = s.uiDrawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["renderers"] = renderers;
    state.counters["renderers_per_draw_call"] = static_cast<double>(renderers) / std::max(s.sceneDrawCalls, 1);
    state.counters["goal_ratio"] = s.drawCalls / GoalDrawCalls(static_cast<int>(state.range(0)));
    state.counters["gl_errors"] = view.renderer->errorCount();
}
BENCHMARK(BM_BusiestCityView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(60);

// The surface as RGBA bytes once what was issued has been drawn.
std::vector<unsigned char> Picture(CityView& view) {
    int w = 0, h = 0;
    return view.renderer->ReadPixels(w, h);
}

// The renderer's frame against a raw twin of it, side by side in each iteration: the GL calls
// of one of its frames recorded (GlTrace.h) and issued again straight to GL, the same draws
// into the same buffers. Both are timed on the main thread's CPU clock, each after the engine's
// other work of a frame and with the GL queue drained; the twin's picture must be the
// renderer's, pixel for pixel. goal_ratio under 1 meets the goal of at most 1.3x the twin.
void BM_RendererAgainstRawGl(benchmark::State& state) {
    CityView view(static_cast<int>(state.range(0)));
    if (!view.ready()) {
        state.SkipWithError(("no offscreen OpenGL ES 3.0: " + view.error).c_str());
        return;
    }
    engine::Engine& engine = *view.engine;
    engine::GlRenderer& renderer = *view.renderer;
    engine.RemoveSystem(&renderer);  // drawn by hand below, apart from the engine's other work
    gltrace::calls.clear();
    gltrace::recording = true;
    renderer.Render(engine.ActiveScene());
    gltrace::recording = false;
    const std::vector<unsigned char> ours = Picture(view);
    gltrace::Replay();
    if (Picture(view) != ours) {
        state.SkipWithError("the raw twin's picture is not the renderer's");
        engine.AddSystem(&renderer);
        return;
    }
    std::vector<double> oursMs, rawMs;
    for (auto _ : state) {
        engine.Step();
        glFinish();
        const double t0 = ThreadSeconds();
        renderer.Render(engine.ActiveScene());
        const double t1 = ThreadSeconds();
        glFinish();
        const double t2 = ThreadSeconds();
        gltrace::Replay();
        const double t3 = ThreadSeconds();
        glFinish();
        oursMs.push_back((t1 - t0) * 1e3);
        rawMs.push_back((t3 - t2) * 1e3);
    }
    engine.AddSystem(&renderer);
    const double ratio = Median(oursMs) / std::max(Median(rawMs), 1e-9);
    state.counters["ours_ms"] = Median(oursMs);
    state.counters["raw_ms"] = Median(rawMs);
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = ratio / 1.3;
    state.counters["gl_calls"] = static_cast<double>(gltrace::calls.size());
}
BENCHMARK(BM_RendererAgainstRawGl)
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });


// ---- the level swap with the renderer drawing ----

constexpr int kThreePassengerLevel = 7;

// The level swap as the windowed game meets it, offscreen at 1280 x 720 at the store's quality:
// the frame that unloads the level played, loads the next and draws its first picture, timed 20
// times beside ride frames of the same run, each frame waited for until drawn (glFinish), on the
// wall clock and on the main thread's CPU. static_vertices_per_swap is what the swap frames wrote
// into still batches, on average: the city kept across levels is not sent to GL again. The
// growth counters put what the renderer holds after the last level against after the first.
void BM_WindowLevelSwap(benchmark::State& state) {
    engine::WindowOptions options;
    options.offscreen = true;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, error);
    auto renderer = window ? std::make_unique<engine::GlRenderer>(error) : nullptr;
    if (!window || !error.empty()) {
        state.SkipWithError(("no offscreen OpenGL ES 3.0: " + error).c_str());
        return;
    }
    static bool registered = (RegisterContent(), true);
    (void)registered;
    engine::Log::ToNothing();
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    engine::PlayerPrefs::Use(store.get());
    GlobalData::UnlockedLevels(kThreePassengerLevel);
    {
        engine::Engine engine;
        engine.SetFrameDelta(0.02f);
        engine.AddSystem(renderer.get());
        renderer->SetViewport(window->drawableWidth(), window->drawableHeight());
        renderer->SetQuality(GlobalData::qualityLevel());
        engine::UI::SetScreenSize(window->drawableWidth(), window->drawableHeight());
        AutoDriver driver(LoadCity(CityFile()), true);
        driving::UseSource(&driver);
        auto frame = [&] {
            driver.Think([](const LevelOutcome&) {});
            engine.Step();
            glFinish();
        };
        engine::SceneManager::LoadScene("MainScene");
        for (int i = 0; i < 120; ++i) frame();
        std::vector<double> rideMs, swapMs, swapCpuMs;
        double uploaded = 0;
        std::vector<engine::RenderStats> held;  // after each level's first second
        for (auto _ : state) {
            for (int i = 0; i < 20; ++i) {
                const auto start = std::chrono::steady_clock::now();
                frame();
                rideMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            GlobalData::UnlockedLevels(kThreePassengerLevel);
            engine::SceneManager::LoadScene("MainScene");  // as Next and Retry do
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ThreadSeconds();
            engine.Step();
            glFinish();
            swapCpuMs.push_back((ThreadSeconds() - cpu) * 1e3);
            swapMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            uploaded += renderer->lastFrame().staticVerticesUploaded;
            for (int i = 0; i < 60; ++i) frame();  // back under way
            held.push_back(renderer->lastFrame());
        }
        driving::UseSource(nullptr);
        engine.RemoveSystem(renderer.get());
        state.counters["ride_frame_ms"] = Median(rideMs);
        state.counters["swap_median_ms"] = Median(swapMs);
        state.counters["swap_worst_ms"] = *std::max_element(swapMs.begin(), swapMs.end());
        state.counters["swap_cpu_median_ms"] = Median(swapCpuMs);
        state.counters["static_vertices_per_swap"] = uploaded / static_cast<double>(swapMs.size());
        state.counters["gl_errors"] = renderer->errorCount();
        // What the renderer holds after the last level against after the first: flat, not growing.
        state.counters["batches_held_growth"] = held.back().batchesHeld / std::max(1.0, double(held.front().batchesHeld));
        state.counters["renderers_tracked_growth"] =
            held.back().renderersTracked / std::max(1.0, double(held.front().renderersTracked));
    }
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_WindowLevelSwap)->Iterations(20)->Unit(benchmark::kMillisecond);


// ---- an idle menu in a window: process CPU with the frame pacing on and off ----

// CPU seconds (user and system, every thread) of process `pid` so far, from /proc; negative
// when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The fields after the command (which may hold blanks) in brackets: utime is the 12th, stime the 13th.
    const char* after = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long user = 0, system = 0;
    if (!after || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds (user and system, every thread) that the windowed game spends over `seconds` on
// its menu, once the loading screen is over (`settle` seconds after its start), with its data
// folder in `home`; negative when it could not be run.
double WindowCpuSeconds(const std::vector<std::string>& extra, const std::string& home, double settle,
                        double seconds) {
    std::vector<std::string> args = {TAXI_BINARY};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // This environment (the display and its authority) with a data folder of the bench's own.
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("XDG_DATA_HOME=", 0) && entry.rfind("SDL_VIDEODRIVER=", 0) && entry.rfind("SDL_AUDIODRIVER=", 0))
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    const double start = ProcessCpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double end = ProcessCpuSeconds(pid);
    kill(pid, SIGTERM);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || start < 0 || end < 0) return -1;
    return end - start;
}

// The game started in a window and left on its menu for the same time twice, side by side: with
// its frame pacing (and calm screens drawn only when they change), and with --no-frame-limit.
// Needs a display (run under xvfb-run); goal_ratio under 1 meets the goal of at most a third of
// the unpaced CPU.
void BM_IdleMenuCpu(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    std::string pattern = std::filesystem::temp_directory_path().string() + "/idle-bench-XXXXXX";
    const std::string home = mkdtemp(pattern.data()) ? pattern : "/tmp";
    double paced = 0, unpaced = 0;
    for (auto _ : state) {
        paced += WindowCpuSeconds({}, home, kSettleSeconds, kIdleSeconds);
        unpaced += WindowCpuSeconds({"--no-frame-limit"}, home, kSettleSeconds, kIdleSeconds);
    }
    std::filesystem::remove_all(home);
    const double n = static_cast<double>(state.iterations());
    state.counters["paced_cpu_s"] = paced / n;
    state.counters["unpaced_cpu_s"] = unpaced / n;
    state.counters["ratio"] = paced / unpaced;
    state.counters["goal_ratio"] = paced / unpaced * 3.0;
}
BENCHMARK(BM_IdleMenuCpu)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
