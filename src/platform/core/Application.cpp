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

bool SpawnBrowser(const std::string& url) {
    ReapOpeners();
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Write("OpenURL: could not start xdg-open: " + std::string(std::strerror(error)));
        return false;
    }
    Openers().push_back(pid);
    return true;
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
    return SpawnBrowser(address);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    UrlOpener() = std::move(opener);
}

}  // namespace engine
