// Drawing the busiest city view: the gameplay scene seen from above the taxi with most of the
// city's buildings, road dashes, parks and water in sight, offscreen at 1280 x 720. Reports draw
// calls and triangles per frame next to the renderers they come from (renderers_per_draw_call is what batching saves), once for each quality level (the
// argument: 0 low, 1 medium, 2 high). goal_ratio under 1 meets that level's draw-call goal: at
// most 200 a frame at High and Medium, at most 100 at Low.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <memory>

#include "content/Content.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UI.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/Window.h"

extern char** environ;

namespace {

double GoalDrawCalls(int quality) { return quality == 0 ? 100 : 200; }
constexpr double kIdleSeconds = 6;
// The loading screen takes about three seconds, then the menu's camera settles.
constexpr double kSettleSeconds = 6;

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
        renderer.SetQuality(static_cast<int>(state.range(0)));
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
        state.counters["goal_ratio"] = s.drawCalls / GoalDrawCalls(static_cast<int>(state.range(0)));
        state.counters["gl_errors"] = renderer.errorCount();
        engine.RemoveSystem(&renderer);
    }
    engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_BusiestCityView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(60);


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
