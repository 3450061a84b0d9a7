// Build facts, the platform name, and opening web addresses without a shell.
#include "platform/core/Application.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SystemOpener.h"

namespace engine {
namespace {

// Built on first use, so code that runs during static initialisation can call it; the reference
// handed out lets SetPlatform change the very string that platform() returns.
std::string& PlatformName() {
    static std::string name = "Headless";
    return name;
}

std::function<void(const std::string&)>& UrlOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

// The length test must come first, because std::equal reads as many characters of `text` as
// `prefix` has. The casts keep negative char values out of std::tolower, where they are undefined.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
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
    // An installed opener wins over the launcher and counts as success whatever it does; the two
    // branches below report their own result instead.
    if (UrlOpener()) {
        UrlOpener()(address);
        return true;
    }
    if (CurrentLauncher()) return CurrentLauncher()({"xdg-open", address});
    return OpenWithSystem(address);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    UrlOpener() = std::move(opener);
}

void Application::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

}  // namespace engine
