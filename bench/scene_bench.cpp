// The gameplay scene: loading "MainScene" with a level and its car, and one frame of it with a
// three-passenger level (physics, behaviours and the autopilot driving) against the raw Bullet
// step of the same world in the same run. goal_ratio under 1 meets the goals: a frame at most
// 1.25 times the raw step, a load under 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/AutoDriver.h"
#include "content/Content.h"
#include "content/Driving.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "platform/core/Core.h"
#include "platform/physics/BulletAccess.h"
#include "platform/store/PrefsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreePassengerLevel = 7;
constexpr float kStep = 0.02f;  // one frame is then exactly one physics step
constexpr double kGoalRatio = 1.25;
constexpr double kGoalLoadMs = 20;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A store holding the level to play, and the content registered once.
class Session {
public:
    Session() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::Log::ToNothing();
        engine::PlayerPrefs::Use(store.get());
        GlobalData::UnlockedLevels(kThreePassengerLevel);
        GlobalData::Coins(0);
    }
    ~Session() { engine::PlayerPrefs::Use(nullptr); }

private:
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
};

void BM_LoadMainScene(benchmark::State& state) {
    Session session;
    double ns = 0;
    for (auto _ : state) {
        engine::Engine engine;
        Clock::time_point start = Clock::now();
        engine::SceneManager::LoadScene("MainScene");
        engine.Step();
        ns += Since(start);
    }
    const double ms = ns / static_cast<double>(state.iterations()) / 1e6;
    state.counters["load_ms"] = ms;
    state.counters["goal_ratio"] = ms / kGoalLoadMs;
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond);

// One step of the active scene's Bullet world on its own, in nanoseconds.
double RawStep(engine::Engine& engine) {
    btDiscreteDynamicsWorld& world = engine::bullet::World(engine.ActiveScene());
    Clock::time_point start = Clock::now();
    world.stepSimulation(kStep, 0, kStep);
    return Since(start);
}

void BM_MainSceneFrame(benchmark::State& state) {
    Session session;
    engine::Engine engine;
    engine.SetFrameDelta(kStep);
    AutoDriver driver(LoadCity(CityFile()), true);
    driving::UseSource(&driver);
    engine::SceneManager::LoadScene("MainScene");
    auto ignore = [](const LevelOutcome&) {};
    for (int i = 0; i < 120; ++i) driver.Think(ignore), engine.Step();  // under way to a passenger
    double frameNs = 0, rawNs = 0;
    int frames = 0;
    constexpr int kFrames = 20;
    for (auto _ : state) {
        // Each frame is paired with one raw step of the same world, the raw step going first on
        // every other frame so that neither side always finds the caches warmed by the other.
        // The autopilot's choices are the player's, not the frame's: they stay outside the time,
        // and so does a frame that reloads the scene for the next level (with its raw step).
        for (int i = 0; i < kFrames; ++i) {
            driver.Think(ignore);
            const bool rawFirst = i % 2 == 0;
            double raw = rawFirst ? RawStep(engine) : 0;
            const GameManager* before = GameManager::instace.Get();
            Clock::time_point start = Clock::now();
            engine.Step();
            double ns = Since(start);
            if (GameManager::instace.Get() != before) continue;
            if (!rawFirst) raw = RawStep(engine);
            rawNs += raw;
            frameNs += ns;
            ++frames;
        }
    }
    driving::UseSource(nullptr);
    const double n = frames;
    state.counters["frame_us"] = frameNs / n / 1000.0;
    state.counters["raw_us"] = rawNs / n / 1000.0;
    state.counters["ratio"] = frameNs / rawNs;
    state.counters["goal_ratio"] = frameNs / rawNs / kGoalRatio;
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
