// Speed of the preferences store on a file in a temporary folder: a cached read and a write
// committed to the file, each set against its goal (goal_ratio under 1 meets it) and against
// the plain in-memory work it wraps, measured side by side in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::PrefsStore;

constexpr double kReadGoalNs = 200.0;
constexpr double kWriteGoalNs = 50000.0;

// A temporary folder removed at the end of the benchmark.
struct Folder {
    Folder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/store-bench-XXXXXX";
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

// Nanoseconds per call of `op`, over `count` calls.
template <class Op>
double NsPerCall(int count, Op op) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) op(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

// The ~60 keys a player's file holds after a while.
void Fill(PrefsStore& store, std::map<std::string, int, std::less<>>& plain) {
    for (int i = 0; i < 60; ++i) {
        std::string key = "health_pref" + std::to_string(i);
        store.SetInt(key, i);
        plain[key] = i;
    }
    store.SetInt("GameCoins", 150);
    plain["GameCoins"] = 150;
}

void BM_CachedRead(benchmark::State& state) {
    Folder folder;
    auto store = PrefsStore::Open(folder.path + "/prefs.sqlite");
    std::map<std::string, int, std::less<>> plain;
    Fill(*store, plain);
    const std::string key = "GameCoins";
    double storeNs = 0, mapNs = 0;
    constexpr int kReads = 10000;
    for (auto _ : state) {
        storeNs += NsPerCall(kReads, [&](int) { benchmark::DoNotOptimize(store->GetInt(key, 0)); });
        mapNs += NsPerCall(kReads, [&](int) { benchmark::DoNotOptimize(plain.find(key)->second); });
    }
    double n = static_cast<double>(state.iterations());
    state.counters["read_ns"] = storeNs / n;
    state.counters["map_find_ns"] = mapNs / n;
    state.counters["vs_map_find"] = storeNs / mapNs;
    state.counters["goal_ratio"] = storeNs / n / kReadGoalNs;
}
BENCHMARK(BM_CachedRead);

void BM_CommittedWrite(benchmark::State& state) {
    Folder folder;
    auto store = PrefsStore::Open(folder.path + "/prefs.sqlite");
    auto memory = PrefsStore::InMemory();
    std::map<std::string, int, std::less<>> plain;
    Fill(*store, plain);
    Fill(*memory, plain);
    double fileNs = 0, memoryNs = 0;
    constexpr int kWrites = 200;
    for (auto _ : state) {
        fileNs += NsPerCall(kWrites, [&](int i) { store->SetInt("GameCoins", i); });
        memoryNs += NsPerCall(kWrites, [&](int i) { memory->SetInt("GameCoins", i); });
    }
    if (!store->LastWriteSaved()) state.SkipWithError("writes did not reach the file");
    double n = static_cast<double>(state.iterations());
    state.counters["write_us"] = fileNs / n / 1000.0;
    state.counters["vs_memory_write"] = fileNs / memoryNs;
    state.counters["goal_ratio"] = fileNs / n / kWriteGoalNs;
}
BENCHMARK(BM_CommittedWrite);

}  // namespace

BENCHMARK_MAIN();
