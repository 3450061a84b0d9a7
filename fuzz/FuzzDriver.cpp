// A bounded mutation fuzzer: starts from seed files (and a harness's own seeds), mutates them at
// random and feeds every input to the harness, for a given time or number of runs. CTest runs it
// for a few seconds per harness; longer runs go by hand. An input that crashes, trips a sanitizer,
// aborts or runs longer than the timeout is written to crash-<harness> in the working folder.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzDriver.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#else
#include <sys/resource.h>
#endif

namespace {

struct Options {
    double seconds = 5;
    long long runs = 0;  // 0: until the time is up
    unsigned seed = 1;
    unsigned timeout = 10;  // seconds for one input
    std::size_t maxLength = 1 << 16;
    std::string writeSeeds;  // when set: write every seed there and stop
    std::vector<std::string> seedPaths;
};

// The input being run, kept where a signal handler can write it out, and the runs before it.
std::string current;
char crashFile[4096] = "crash-input";
volatile long long runsBefore = 0;

// Standard error without the stdio buffers, which a signal may have caught half-way.
void Say(const char* text) { [[maybe_unused]] ssize_t n = write(2, text, std::strlen(text)); }

void SayRuns() {
    char digits[24];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    long long n = runsBefore;
    do {
        digits[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && at > 0);
    Say("fuzz: the finding came after ");
    Say(digits + at);
    Say(" runs; its input is in ");
    Say(crashFile);
    Say("\n");
}

void WriteCurrent() {
    int fd = open(crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < current.size();) {
        ssize_t n = write(fd, current.data() + done, current.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    SayRuns();
}

void OnFatalSignal(int signal) {
    WriteCurrent();
    Say(signal == SIGALRM ? "fuzz: an input ran past the timeout\n" : "fuzz: an input crashed\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal == SIGALRM ? SIGABRT : signal);
}

void CatchFindings(const std::string& name) {
    std::snprintf(crashFile, sizeof crashFile, "crash-%s", name.c_str());
    std::signal(SIGALRM, OnFatalSignal);
    std::signal(SIGABRT, OnFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers keep their own handlers for faults; they call this before they exit.
    __sanitizer_set_death_callback(WriteCurrent);
#else
    std::signal(SIGSEGV, OnFatalSignal);
    std::signal(SIGBUS, OnFatalSignal);
    std::signal(SIGFPE, OnFatalSignal);
    // Without the sanitizers' limits, an input that asks for huge memory fails instead of
    // taking the machine.
    rlimit limit{4ull << 30, 4ull << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in);
}

// Every file under the seed paths (folders are walked), then the harness's own seeds.
std::vector<std::string> LoadSeeds(const Options& options) {
    std::vector<std::string> seeds;
    for (const std::string& path : options.seedPaths) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(path);
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::string text;
            if (ReadFile(file, text) && text.size() <= options.maxLength) seeds.push_back(text);
        }
    }
    for (std::string& seed : FuzzSeeds()) seeds.push_back(std::move(seed));
    if (seeds.empty()) seeds.emplace_back();
    return seeds;
}

// Pieces that reach the readers' edges: numbers beyond every type, nesting, separators, the
// script's step words, control characters.
const char* const kTokens[] = {
    "1e999", "-1e999", "1e39", "2147483647", "2147483648", "-2147483649", "18446744073709551615",
    "18446744073709551616", "-0", "0.5", "1e-999", "NaN", "nan", "inf", "-inf", "1e30", "null",
    "true", "[", "]", "{", "}", "\"", ",", ":", "\\u0000", "\\ud800", "[[[[[[[[[[[[[[[[", "{\"a\":",
    "wait ", "click ", "type ", "tap ", "press ", "scene ", "print ", "dump", "quit", "#", "\t", "\r\n", "\n",
    "" /* a NUL byte */, "\x7f", "\xff", "SQLite format 3", "\x01\x00", "\x10\x00",
};

class Mutator {
public:
    explicit Mutator(unsigned seed) : random(seed) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    // One to five stacked changes of `input`, with `other` for splicing.
    void Mutate(std::string& input, const std::string& other, std::size_t maxLength) {
        for (std::size_t n = 1 + Below(5); n > 0; --n) Once(input, other);
        if (input.size() > maxLength) input.resize(maxLength);
    }

private:
    void Once(std::string& s, const std::string& other) {
        const std::size_t at = Below(s.size() + 1);
        switch (Below(9)) {
            case 0: if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8)); break;
            case 1: if (!s.empty()) s[Below(s.size())] = static_cast<char>(Below(256)); break;
            case 2: s.insert(at, Token()); break;
            case 3: s.erase(at, Below(std::min<std::size_t>(s.size() - at, 64) + 1)); break;
            case 4: s.insert(at, s.substr(Below(s.size() + 1), Below(64))); break;
            case 5: s = s.substr(0, at) + other.substr(Below(other.size() + 1)); break;
            case 6: ReplaceNumber(s, at); break;
            case 7: s.resize(at); break;
            default: s.insert(at, other.substr(Below(other.size() + 1), Below(256))); break;
        }
    }
    std::string Token() {
        const char* token = kTokens[Below(std::size(kTokens))];
        return *token ? std::string(token) : std::string(1, '\0');
    }
    // Swaps the run of digits at or after `at` for a token.
    void ReplaceNumber(std::string& s, std::size_t at) {
        std::size_t first = s.find_first_of("0123456789", at);
        if (first == std::string::npos) return;
        std::size_t last = s.find_first_not_of("0123456789.eE+-", first);
        s.replace(first, (last == std::string::npos ? s.size() : last) - first, Token());
    }

    std::mt19937 random;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--seconds" && (v = next())) o.seconds = std::atof(v);
        else if (a == "--runs" && (v = next())) o.runs = std::atoll(v);
        else if (a == "--seed" && (v = next())) o.seed = static_cast<unsigned>(std::atol(v));
        else if (a == "--timeout" && (v = next())) o.timeout = static_cast<unsigned>(std::atol(v));
        else if (a == "--max-len" && (v = next())) o.maxLength = static_cast<std::size_t>(std::atoll(v));
        else if (a == "--write-seeds" && (v = next())) o.writeSeeds = v;
        else if (!a.empty() && a[0] != '-') o.seedPaths.push_back(a);
        else return false;
    }
    return true;
}

int WriteSeeds(const std::vector<std::string>& seeds, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder + "/seed-" + std::to_string(i), std::ios::binary);
        out << seeds[i];
    }
    std::printf("fuzz: wrote %zu seeds to %s\n", seeds.size(), folder.c_str());
    return 0;
}

void Run(const std::string& input, unsigned timeout) {
    current = input;
    alarm(timeout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(current.data()), current.size());
    alarm(0);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Mutants of the pool's inputs until the time or the runs are up; returns the runs made. Without
// coverage to tell which mutants are new, one in sixteen joins the pool so that changes stack.
long long Fuzz(const Options& options, std::vector<std::string>& pool) {
    const std::size_t seedCount = pool.size(), kept = 512;
    Mutator mutator(options.seed);
    const auto start = std::chrono::steady_clock::now();
    long long runs = 0;
    for (;; ++runs) {
        if ((runs & 63) == 0 && SecondsSince(start) >= options.seconds) break;
        if (options.runs > 0 && runs >= options.runs) break;
        std::string input = pool[mutator.Below(pool.size())];
        mutator.Mutate(input, pool[mutator.Below(pool.size())], options.maxLength);
        runsBefore = runs;
        Run(input, options.timeout);
        if (mutator.Below(16) != 0) continue;
        if (pool.size() < seedCount + kept) pool.push_back(std::move(input));
        else pool[seedCount + mutator.Below(kept)] = std::move(input);
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--seconds S] [--runs N] [--seed K] [--timeout T] [--max-len L] "
                             "[--write-seeds DIR] SEED_FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    CatchFindings(name);
    std::vector<std::string> pool = LoadSeeds(options);
    if (!options.writeSeeds.empty()) return WriteSeeds(pool, options.writeSeeds);
    const std::size_t seedCount = pool.size();
    for (const std::string& seed : pool) Run(seed, options.timeout);
    const auto start = std::chrono::steady_clock::now();
    const long long runs = Fuzz(options, pool);
    const double elapsed = SecondsSince(start);
    std::printf("fuzz: %s: %lld runs in %.1f s (%.0f runs/s) from %zu seeds; no findings\n", name.c_str(), runs,
                elapsed, elapsed > 0 ? static_cast<double>(runs) / elapsed : 0.0, seedCount);
    return 0;
}
