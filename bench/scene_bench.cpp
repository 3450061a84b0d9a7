// The gameplay scene: loading "MainScene" with a level and its car, and one frame of it with a
// three-passenger level (physics, behaviours and the autopilot driving) against the raw Bullet
// step of the same world in the same run. goal_ratio under 1 meets the goals: a frame at most
// 1.25 times the raw step, a load under 20 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>
#include <memory>

#include "CpuClock.h"
#include "content/AutoDriver.h"
#include "content/City.h"
#include "content/CityBuilder.h"
#include "content/Content.h"
#include "content/Driving.h"
#include "content/PursuitCar.h"
#include "data/GlobalData.h"
#include "gameplay/AIDriving.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/core/Core.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PrefsStore.h"

// Every allocation of the program is counted, Bullet's apart (it allocates through its own
// hooks), so a bench can show what a frame allocates.
namespace {
std::atomic<long> allocations{0};
std::atomic<long> bulletAllocations{0};

void* CountedBulletAlloc(std::size_t size) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }
// Bullet's default allocator is malloc and free too, so blocks made before this runs free alike.
const bool bulletCounted = (btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree), true);
}  // namespace

// The replacements pair malloc with free; GCC sees the free of a block from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Clock = bench::CpuClock;

constexpr int kThreePassengerLevel = 7;
constexpr int kTrophyLevel = 3;
constexpr float kStep = 0.02f;  // one frame is then exactly one physics step
constexpr double kGoalRatio = 1.25;
constexpr double kGoalLoadMs = 20;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// A store holding the level to play, and the content registered once.
class Session {
public:
    explicit Session(int level = kThreePassengerLevel) {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::Log::ToNothing();
        engine::PlayerPrefs::Use(store.get());
        GlobalData::UnlockedLevels(level);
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

// ---- a chase: N pursuit cars after the taxi ----

// The nearest solid hit of a ray that, like a pursuit car's sensor, does not see the car itself
// nor trigger zones.
struct RawSensorRay final : btCollisionWorld::ClosestRayResultCallback {
    RawSensorRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && object->hasContactResponse() &&
               ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// One pursuit car's sensors as a program on Bullet alone would keep them: fixed offsets in the
// car body's frame, placed on the body's pose at each cast.
struct RawSensors {
    const btRigidBody* body = nullptr;
    btVector3 from[3], along[3];
};

constexpr float kSensorLengths[3] = {10.0f, 10.0f, 5.0f};

// The right, left and front sensors of `car` in its Bullet body's frame (which sits at the centre
// of mass). They are fixed to the car, so this is read once, outside the time.
RawSensors SensorsOf(AIDriving& car) {
    RawSensors raw;
    raw.body = engine::bullet::Body(*car.rb);
    const engine::Transform& self = *car.transform();
    const engine::Vector3 centre = car.rb->centerOfMass();
    const engine::Transform* sensors[] = {car.right.Get(), car.left.Get(), car.front.Get()};
    for (int i = 0; i < 3; ++i) {
        raw.from[i] = engine::bullet::ToBt(self.InverseTransformPoint(sensors[i]->position()) - centre);
        raw.along[i] = engine::bullet::ToBt(self.InverseTransformDirection(sensors[i]->forward()));
    }
    return raw;
}

// The same three sensor rays that each pursuit car casts, straight on Bullet, from where the
// car's body stands in the world they are cast in: with Bullet's own rayTest, or with the exact
// box test the game's rays use, a body's boxes included (`exact`), so that a faster test on the
// game's side is not counted as less overhead. (The scene's transforms would be the poses of
// the frame before the raw step: rays from there start inside their own car, or behind it, and
// miss most of what the car's own sensors see.)
double RawRays(engine::Engine& engine, const std::vector<RawSensors>& cars, bool exact) {
    btDiscreteDynamicsWorld& world = engine::bullet::World(engine.ActiveScene());
    Clock::time_point start = Clock::now();
    for (const RawSensors& car : cars) {
        const btTransform& pose = car.body->getWorldTransform();
        for (int i = 0; i < 3; ++i) {
            const btVector3 from = pose * car.from[i];
            const btVector3 to = from + pose.getBasis() * car.along[i] * kSensorLengths[i];
            RawSensorRay ray(from, to, car.body);
            if (exact) {
                engine::bullet::BoxExactRayTest(world, car.body, ray);
            } else {
                world.rayTest(from, to, ray);
            }
            benchmark::DoNotOptimize(ray.m_collisionObject);
        }
    }
    return Since(start);
}

// Pursuit cars in rows behind the taxi, all chasing it.
std::vector<engine::Ref<AIDriving>> StartChase(int count) {
    engine::Transform& taxi = *GameManager::instace->currentPlayer;
    engine::Ref<engine::GameObject> group = engine::GameObject::Create("Chase");
    std::vector<engine::Ref<AIDriving>> cars;
    for (int i = 0; i < count; ++i) {
        const engine::Vector3 offset(((i % 4) - 1.5f) * 3.0f, 0.0f, -8.0f - 6.0f * (i / 4));
        engine::Vector3 at = taxi.TransformPoint(offset);
        at.y = taxi.position().y;
        engine::Ref<engine::GameObject> car =
            MakePursuitCar(group->transform(), at, taxi.eulerAngles().y);
        cars.push_back(car->GetComponent<AIDriving>());
    }
    return cars;
}

// A chase frame (physics, behaviours, the autopilot, every pursuit car steering with its sensor
// rays) against the raw step of the same world plus the same rays cast straight on Bullet with
// the game's exact box test (ratio), and with Bullet's rayTest (ratio_bullet_rays).
// The taxi is never wrecked: its ram count is reset outside the time, so the chase goes on.
// allocs_per_frame counts what the frame allocates after warm-up; bullet_allocs_per_frame what
// Bullet allocates inside it (collision pairs that begin), which its raw step shares.
void BM_ChaseFrame(benchmark::State& state) {
    Session session(kTrophyLevel);
    engine::Engine engine;
    engine.SetFrameDelta(kStep);
    AutoDriver driver(LoadCity(CityFile()), false);
    driving::UseSource(&driver);
    engine::SceneManager::LoadScene("MainScene");
    auto ignore = [](const LevelOutcome&) {};
    for (int i = 0; i < 30; ++i) driver.Think(ignore), engine.Step();
    std::vector<engine::Ref<AIDriving>> cars = StartChase(static_cast<int>(state.range(0)));
    PlayerController* taxi = GameManager::instace->currentPlayer->GetComponent<PlayerController>().Get();
    for (int i = 0; i < 30; ++i) driver.Think(ignore), engine.Step();  // settled on their wheels
    double frameNs = 0, rawNs = 0, bulletRaysNs = 0, exactRaysNs = 0;
    int frames = 0;
    // Both kinds of raw ray after the raw step, in turns first.
    auto rawRays = [&](const std::vector<RawSensors>& all, int i) {
        const bool exactFirst = i % 4 < 2;
        double exact = exactFirst ? RawRays(engine, all, true) : 0;
        bulletRaysNs += RawRays(engine, all, false);
        if (!exactFirst) exact = RawRays(engine, all, true);
        exactRaysNs += exact;
        return exact;
    };
    long allocated = 0, bulletAllocated = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            taxi->hitCounter = 0;
            driver.Think(ignore);
            // The level's own pursuit cars join the chase when the taxi passes a checkpoint.
            std::vector<RawSensors> all;
            for (const engine::Ref<AIDriving>& car : engine::FindObjectsOfType<AIDriving>()) all.push_back(SensorsOf(*car));
            const bool rawFirst = i % 2 == 0;
            double raw = rawFirst ? RawStep(engine) + rawRays(all, i) : 0;
            const long allocatedBefore = allocations.load();
            const long bulletBefore = bulletAllocations.load();
            Clock::time_point start = Clock::now();
            engine.Step();
            frameNs += Since(start);
            allocated += allocations.load() - allocatedBefore;
            bulletAllocated += bulletAllocations.load() - bulletBefore;
            if (!rawFirst) raw = RawStep(engine) + rawRays(all, i);
            rawNs += raw;
            ++frames;
        }
    }
    driving::UseSource(nullptr);
    int chasing = 0;
    for (const engine::Ref<AIDriving>& car : cars) chasing += car && !car->rb->isKinematic();
    (void)bulletCounted;
    state.counters["chasing"] = chasing;
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
    state.counters["bullet_allocs_per_frame"] = static_cast<double>(bulletAllocated) / frames;
    state.counters["cars"] = static_cast<double>(cars.size());
    state.counters["frame_us"] = frameNs / frames / 1000.0;
    state.counters["raw_us"] = rawNs / frames / 1000.0;
    state.counters["per_car_us"] = frameNs / frames / 1000.0 / static_cast<double>(cars.size());
    state.counters["ratio"] = frameNs / rawNs;
    state.counters["goal_ratio"] = frameNs / rawNs / kGoalRatio;
    state.counters["ratio_bullet_rays"] = frameNs / (rawNs - exactRaysNs + bulletRaysNs);
}
BENCHMARK(BM_ChaseFrame)->Arg(3)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Iterations(15)->Repetitions(3)->Unit(benchmark::kMicrosecond);


// ---- level changes ----

// The real level swap as the player meets it: the frame that unloads the level played, loads the
// next and runs its first frame, timed 20 times beside calm ride frames of the same run.
// goal_ratio under 1 meets the goal: the worst swap at most 150 calm frames.
void BM_LevelSwap(benchmark::State& state) {
    Session session;
    engine::Engine engine;
    engine.SetFrameDelta(kStep);
    AutoDriver driver(LoadCity(CityFile()), true);
    driving::UseSource(&driver);
    engine::SceneManager::LoadScene("MainScene");
    auto ignore = [](const LevelOutcome&) {};
    for (int i = 0; i < 120; ++i) driver.Think(ignore), engine.Step();
    std::vector<double> calm, swaps;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {  // calm frames of the ride under way
            driver.Think(ignore);
            Clock::time_point start = Clock::now();
            engine.Step();
            calm.push_back(Since(start));
        }
        GlobalData::UnlockedLevels(kThreePassengerLevel);
        engine::SceneManager::LoadScene("MainScene");  // as Next and Retry do
        Clock::time_point start = Clock::now();
        engine.Step();
        swaps.push_back(Since(start));
        for (int i = 0; i < 120; ++i) driver.Think(ignore), engine.Step();  // back under way
    }
    driving::UseSource(nullptr);
    std::sort(calm.begin(), calm.end());
    std::sort(swaps.begin(), swaps.end());
    const double calmNs = calm[calm.size() / 2];
    state.counters["calm_frame_us"] = calmNs / 1000.0;
    state.counters["swap_median_ms"] = swaps[swaps.size() / 2] / 1e6;
    state.counters["swap_worst_ms"] = swaps.back() / 1e6;
    state.counters["worst_in_calm_frames"] = swaps.back() / calmNs;
    state.counters["goal_ratio"] = swaps.back() / calmNs / 150.0;
}
BENCHMARK(BM_LevelSwap)->Iterations(20)->Unit(benchmark::kMillisecond);

// The game's city tiled to `n` x `n` blocks.
CityLayout TiledCity(int n) {
    const CityLayout base = LoadCity(CityFile());
    CityLayout city = base;
    city.columns = city.rows = n;
    city.blocks.clear();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) city.blocks.push_back(base.Block(c % base.columns, r % base.rows));
    return city;
}

// Building an n x n city into a fresh scene and its first frame (its colliders join the world),
// per object made. growth_vs_6x6 is the time per object against that of the 6 x 6 city built
// in the same run: 1 is linear.
void BM_CityLoad(benchmark::State& state) {
    Session session;
    const int n = static_cast<int>(state.range(0));
    const CityLayout city = TiledCity(n), small = TiledCity(6);
    auto perObject = [](const CityLayout& layout) {
        engine::Engine engine;
        const std::size_t before = engine.ActiveScene().objects().size();
        Clock::time_point start = Clock::now();
        BuildCity(layout);
        engine.Step();
        const double ns = Since(start);
        return std::pair(ns, static_cast<double>(engine.ActiveScene().objects().size() - before));
    };
    double ns = 0, smallNs = 0, objects = 0, smallObjects = 0;
    for (auto _ : state) {
        auto [t, o] = perObject(city);
        auto [ts, os] = perObject(small);
        ns += t, objects = o, smallNs += ts, smallObjects = os;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["blocks"] = n * n;
    state.counters["objects"] = objects;
    state.counters["load_ms"] = ns / iterations / 1e6;
    state.counters["us_per_object"] = ns / iterations / objects / 1000.0;
    state.counters["growth_vs_6x6"] = (ns / objects) / (smallNs / smallObjects);
    state.counters["goal_ratio"] = (ns / objects) / (smallNs / smallObjects) / 1.5;
}
BENCHMARK(BM_CityLoad)->Arg(6)->Arg(12)->Arg(24)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
