// The program's command line: what each invocation asks for, parsed without running anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/PrefsStore.h"

namespace app {

enum class Command { Window, Headless, Screenshot, Prefs, Help };
enum class PrefsAction { List, Get, Set };
// `--ads off`: no ad manager; `--ads test`: the simulated networks with test settings;
// `--ads FILE`: the networks answer as the scenario file says.
enum class AdsMode { Off, Test, Scenario };

struct Options {
    Command command = Command::Window;
    std::string prefsPath;  // empty: the default store file

    // Headless run.
    int frames = 600;
    std::optional<std::uint32_t> seed;
    std::string logFile;  // empty: standard error
    bool demo = false;
    std::string scriptFile;  // empty: run frames instead of a play script
    bool autoplay = false;   // the autopilot plays `levels` levels
    int levels = 1;
    bool unbelted = false;   // the autopilot leaves the seat belt open
    std::string assetsFolder;  // empty: the game's own assets
    AdsMode ads = AdsMode::Test;
    std::string adsFile;        // the scenario file of AdsMode::Scenario
    std::string analyticsFile;  // empty: analytics events are not written anywhere

    // Window: pace frames to the display where its vsync does not (off: as fast as it goes).
    bool frameLimit = true;
    // Window: print the frames drawn in each second to standard output.
    bool showFps = false;

    // Screenshot run (also takes frames, seed, prefs, script, autoplay and assets).
    std::string screenshotFile;
    std::string sceneName;  // empty: start at the first scene, as the game does
    int level = -1;         // >= 0: play this level (stored as the unlocked-levels counter)
    std::string whenObject;  // run until an active object of this name exists, then `frames`
    std::string closeUp;     // the last frame seen from just in front of this object
    int quality = -1;        // 0..2; -1: the stored quality setting
    int width = 1280, height = 720;  // the picture's size in pixels (--size WxH)
    bool framesGiven = false;

    // `prefs` command.
    PrefsAction prefsAction = PrefsAction::List;
    std::string key;
    engine::PrefsStore::Value value;  // for Set: already converted to its kind
};

struct ParseResult {
    Options options;
    // Empty when the command line is good; else what is wrong with it.
    std::string error;
    // True when the usage should follow the error (bad arguments, as opposed to a bad value).
    bool showUsage = false;
};

// Parses the arguments after the program name.
ParseResult ParseArgs(const std::vector<std::string>& args);

// The usage text, ending in a newline.
std::string Usage();

// Converts the text of a `prefs set` value to `kind` ("int", "float" or "string"); returns
// nothing when the text is not a whole value of that kind (ints are 32-bit, floats finite and
// within float range).
std::optional<engine::PrefsStore::Value> ParseValue(const std::string& kind,
                                                    const std::string& text);

// The printable name of a kind: "int", "float" or "string".
const char* KindName(engine::PrefsStore::Kind kind);

// A value as `prefs get` prints it; floats with enough digits to read back the same float.
std::string FormatValue(const engine::PrefsStore::Value& value);

}  // namespace app
