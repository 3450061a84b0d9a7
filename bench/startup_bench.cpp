// Start-up: how long after it is started the windowed game shows its first frame, against a bare
// SDL2 window with an OpenGL ES 3.0 context (bench/twins/bare_window.cpp, built with the same
// flags). Both are started as processes, one after the other, the same number of times; the time
// is taken from just before the start to the moment the program says "first frame shown" (the
// game in its log, sent to a pipe, the twin on its standard output). Needs a display: run under
// xvfb-run. goal_ratio under 1 meets the goal of at most twice the bare window's median.
// The game's own log line splits its wait into phases (window, renderer, first frame, ...):
// their medians are reported beside the totals.
// BM_RendererSetUp times the renderer's set-up with and without its shader program cache.
//
// A later start keeps its data folder between runs, as a player's device does (the store exists,
// caches are warm); a first start gets a fresh data folder every time. TAXI_GAME=PATH times
// another build of the game the same way (for figures before and after a change).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/Log.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/Window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGiveUpSeconds = 30;
constexpr const char* kMarker = "first frame shown";

std::string FreshFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/startup-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// This environment (the display and its authority) with a data folder of the bench's own, X11
// video and no sound device.
std::vector<std::string> Environment(const std::string& home) {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("XDG_DATA_HOME=", 0) && entry.rfind("SDL_VIDEODRIVER=", 0) && entry.rfind("SDL_AUDIODRIVER=", 0))
            env.push_back(entry);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads `fd` into `seen` until a line starting with the marker arrives; false at the end of the
// output or after kGiveUpSeconds.
bool AwaitMarker(int fd, Clock::time_point start, std::string& seen) {
    char chunk[4096];
    while (Clock::now() - start < std::chrono::duration<double>(kGiveUpSeconds)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        seen.append(chunk, static_cast<size_t>(n));
        if (seen.rfind(kMarker, 0) == 0 || seen.find(std::string("\n") + kMarker) != std::string::npos) return true;
    }
    return false;
}

// Starts `args` with its standard output on a pipe and returns the seconds until it said the
// marker (negative when it never did), with what it said until then in `said`; the program is
// then ended.
double SecondsToFirstFrame(std::vector<std::string> args, const std::string& home, std::string& said) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = Environment(home);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    const bool shown = spawned == 0 && AwaitMarker(out[0], start, said);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (spawned == 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return shown ? seconds : -1;
}

std::string GameBinary() {
    const char* other = std::getenv("TAXI_GAME");
    return other && *other ? other : TAXI_BINARY;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {ms.front(), median, ms.back()};
}

void Report(benchmark::State& state, const std::string& name, const Spread& s) {
    state.counters[name + "_min_ms"] = s.min;
    state.counters[name + "_median_ms"] = s.median;
    state.counters[name + "_max_ms"] = s.max;
}

// The phases of the game's log line "start-up: content 1 ms, window 120 ms, ..." added to
// `phases` under their names (spaces as underscores).
void AddPhases(const std::string& said, std::map<std::string, std::vector<double>>& phases) {
    const std::string lead = "start-up: ";
    const size_t at = said.find(lead);
    if (at == std::string::npos) return;
    std::istringstream line(said.substr(at + lead.size(), said.find('\n', at) - at - lead.size()));
    std::string part;
    while (std::getline(line, part, ',')) {
        std::istringstream words(part);
        std::string word, name;
        double ms = 0;
        while (words >> word && !(std::istringstream(word) >> ms)) name += (name.empty() ? "" : "_") + word;
        if (!name.empty()) phases[name].push_back(ms);
    }
}

// One start of each per iteration, the game's and the twin's in turns so that a busy moment of
// the machine falls on both alike. Argument: 1 for a later start, 0 for a first start.
void BM_WindowFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    const bool later = state.range(0) == 1;
    const std::string kept = FreshFolder();
    std::vector<double> game, bare;
    std::map<std::string, std::vector<double>> phases;
    for (auto _ : state) {
        const std::string home = later ? kept : FreshFolder();
        const std::string log = "/dev/stdout";
        std::string said, ignored;
        const double g = SecondsToFirstFrame({GameBinary(), "--log", log}, home, said);
        const double b = SecondsToFirstFrame({BARE_WINDOW_BINARY}, home, ignored);
        AddPhases(said, phases);
        if (!later) std::filesystem::remove_all(home);
        if (g < 0 || b < 0) {
            state.SkipWithError("a program did not show its first frame");
            break;
        }
        game.push_back(g * 1000);
        bare.push_back(b * 1000);
    }
    std::filesystem::remove_all(kept);
    const Spread gs = SpreadOf(game), bs = SpreadOf(bare);
    Report(state, "game", gs);
    Report(state, "bare", bs);
    for (const auto& [name, ms] : phases) state.counters["phase_" + name + "_median_ms"] = SpreadOf(ms).median;
    state.counters["ratio"] = bs.median > 0 ? gs.median / bs.median : 0;
    state.counters["goal_ratio"] = bs.median > 0 ? gs.median / bs.median / 2 : 0;
}
BENCHMARK(BM_WindowFirstFrame)->ArgName("later")->Arg(1)->Arg(0)->Iterations(15)->Unit(benchmark::kMillisecond);

// The renderer's set-up alone, in this process on an offscreen context: with its shader programs
// compiled (argument 0: no cache file; the driver may still keep compiled shaders of its own) and
// handed back from the cache file (1).
void BM_RendererSetUp(benchmark::State& state) {
    std::string error;
    engine::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, error);
    if (!window) {
        state.SkipWithError(("no offscreen OpenGL ES 3.0: " + error).c_str());
        return;
    }
    engine::Log::ToNothing();
    const std::string folder = FreshFolder();
    const std::string cache = state.range(0) == 1 ? folder + "/shader-cache.bin" : "";
    { engine::GlRenderer primed(error, cache); }
    for (auto _ : state) {
        auto renderer = std::make_unique<engine::GlRenderer>(error, cache);
        glFinish();
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_RendererSetUp)->ArgName("cache")->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
