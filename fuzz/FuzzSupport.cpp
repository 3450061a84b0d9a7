// What every harness shares, whichever driver runs it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "FuzzDriver.h"

void FuzzFail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

const std::string& FuzzTempFolder() {
    static const std::string path = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        const char* tmp = std::getenv("TMPDIR");
        // Memory-backed when the system has it: the store syncs every write.
        std::string base = tmp ? tmp : (fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp");
        std::string folder = base + "/taxi-fuzz-" + std::to_string(getpid());
        fs::create_directories(folder, ec);
        return folder;
    }();
    static const int removed = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    });
    (void)removed;
    return path;
}
