// Build facts, the platform name, and opening web addresses without a shell.
#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern char** environ;

namespace engine {
namespace {

std::string& PlatformName() {
    static std::string name = "Headless";
    return name;
}

std::function<void(const std::string&)>& UrlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

std::vector<pid_t>& Openers() {
    static std::vector<pid_t> pids;
    return pids;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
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

Application::Launcher& CurrentLauncher() {
    static Application::Launcher launcher;
    return launcher;
}

}  // namespace

const std::string& Application::version() {
    static const std::string v = TAXI_VERSION;
    return v;
}

const std::string& Application::identifier() {
    static const std::string id = TAXI_APP_IDENTIFIER;
    return id;
}

const std::string& Application::platform() { return PlatformName(); }
void Application::SetPlatform(std::string name) { PlatformName() = std::move(name); }

void Application::Quit() {
    if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

bool Application::OpenURL(std::string_view url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        Log::Write("OpenURL: refused \"" + std::string(url) + "\" (only http and https addresses open)");
        return false;
    }
    const std::string address(url);
    if (UrlOpener()) {
        UrlOpener()(address);
        return true;
    }
    const std::vector<std::string> argv = {"xdg-open", address};
    return CurrentLauncher() ? CurrentLauncher()(argv) : Spawn(argv);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    UrlOpener() = std::move(opener);
}

void Application::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

}  // namespace engine
