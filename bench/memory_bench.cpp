// Peak memory of the program: runs the built `taxi --headless --frames 600` and reports its
// maximum resident set size against the 30 MB goal (goal_ratio under 1 meets it), beside that
// of a program that does nothing, started the same way.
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

}  // namespace

BENCHMARK_MAIN();
