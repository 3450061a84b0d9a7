// Peak memory of the program: runs the built `taxi --headless --frames 600` and reports its
// maximum resident set size against the 30 MB goal (goal_ratio under 1 meets it), beside that
// of a program that does nothing, started the same way; and the peak after many autoplayed
// levels against the peak after 18.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalMb = 30.0;

// Runs `args` to its end; returns its peak resident set in MB, or a negative number when it
// could not be started or failed.
double PeakMb(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
}

void BM_HeadlessRunPeakMemory(benchmark::State& state) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/memory-bench-XXXXXX";
    std::string folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    double taxiMb = 0, trueMb = 0;
    for (auto _ : state) {
        double run = PeakMb({TAXI_BINARY, "--headless", "--frames", "600", "--prefs",
                             folder + "/prefs.sqlite", "--log", "/dev/null"});
        if (run < 0) {
            state.SkipWithError("taxi could not be run: " TAXI_BINARY);
            break;
        }
        taxiMb = std::max(taxiMb, run);
        trueMb = std::max(trueMb, PeakMb({"/bin/true"}));
    }
    std::filesystem::remove_all(folder);
    state.counters["peak_mb"] = taxiMb;
    state.counters["vs_empty_program"] = trueMb > 0 ? taxiMb / trueMb : 0;
    state.counters["goal_ratio"] = taxiMb / kGoalMb;
}
BENCHMARK(BM_HeadlessRunPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Memory over hours of play: the peak after 400 autoplayed levels against the peak after 18,
// each on a fresh store. goal_ratio under 1 meets the goal of at most 10% more.
void BM_AutoplayPeakMemoryOverLevels(benchmark::State& state) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/memory-bench-XXXXXX";
    std::string folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    auto peakAfter = [&](int levels) {
        std::filesystem::remove(folder + "/levels.sqlite");
        return PeakMb({TAXI_BINARY, "--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", "1",
                       "--prefs", folder + "/levels.sqlite", "--log", "/dev/null"});
    };
    double few = 0, many = 0;
    for (auto _ : state) {
        few = peakAfter(18);
        many = peakAfter(static_cast<int>(state.range(0)));
        if (few < 0 || many < 0) {
            state.SkipWithError("taxi could not be run: " TAXI_BINARY);
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["peak_mb_18"] = few;
    state.counters["peak_mb_many"] = many;
    state.counters["ratio"] = many / few;
    state.counters["goal_ratio"] = many / few / 1.1;
}
BENCHMARK(BM_AutoplayPeakMemoryOverLevels)->Arg(54)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
