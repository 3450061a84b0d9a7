// Facts about the running program, and opening web addresses.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
public:
    // The project version from the build, e.g. "0.1.0".
    static const std::string& version();
    // The application identifier from the build, e.g. "com.citytaxi.driver".
    static const std::string& identifier();
    // "Headless" unless the program says otherwise (the window sets "LinuxPlayer").
    static const std::string& platform();
    static void SetPlatform(std::string name);
    // Asks the current engine to quit after this frame.
    static void Quit();

    // Opens an http:// or https:// address in the system's browser: the launcher is started
    // with the argument vector {"xdg-open", url}, never through a shell. Any other address
    // writes a log line and opens nothing. Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    // Tests install an opener in place of the browser; an empty function restores it.
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // Starts a program from an argument vector (argv[0] is looked up on PATH) without waiting
    // for it; returns whether it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // Replaces the launcher OpenURL uses (tests); an empty function restores the real one.
    static void SetLauncher(Launcher launcher);
};

}  // namespace engine
