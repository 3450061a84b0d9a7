// The desktop's opener: xdg-open started with the address as its one argument, no shell.
#ifndef __EMSCRIPTEN__
#include "platform/core/SystemOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {
namespace {

std::vector<pid_t>& Openers() {
    static std::vector<pid_t> pids;
    return pids;
}

// Collects openers that have finished, so that none lingers as a zombie.
void ReapOpeners() {
    std::erase_if(Openers(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts argv[0] with the arguments as they are: no shell sees them.
bool Spawn(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    ReapOpeners();
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Write("OpenURL: could not start " + args[0] + ": " + std::string(std::strerror(error)));
        return false;
    }
    Openers().push_back(pid);
    return true;
}

}  // namespace

bool OpenWithSystem(const std::string& address) { return Spawn({"xdg-open", address}); }

}  // namespace engine
#endif
