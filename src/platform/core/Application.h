// Facts about the running program, and opening web addresses.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

    // Opens an http:// or https:// address in the system's browser (xdg-open, started without a
    // shell and not waited for). Any other address writes a log line and opens nothing.
    // Returns whether it was handed on.
    static bool OpenURL(std::string_view url);
    // Tests install an opener in place of the browser; an empty function restores it.
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
};

}  // namespace engine
