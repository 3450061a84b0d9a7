// Parsing of the program's arguments into Options.
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/StoredKind.h"
#include "platform/core/StdCompat.h"

namespace app {
namespace {

using engine::PrefsStore;

// Turns the argument list into Options or an error text, leaving printing and exit statuses to the
// caller. ParseArgs chooses between help, the prefs command and a run; a run feeds its options one
// by one through an ArgReader to HeadlessOption and checks combinations once all are known. Errors
// made by this helper ask for the usage text as well, while a prefs value that is malformed or of
// the wrong kind is reported without it. ParseValue, KindName and FormatValue convert stored
// preferences to and from text.
ParseResult BadArguments(std::string error) {
    ParseResult result;
    result.error = std::move(error);
    result.showUsage = true;
    return result;
}

// Parses the whole of `text` as a number; false for anything else (signs where T has none,
// blanks, trailing characters, out of range).
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::FromChars(text.data(), end, out);
    // Parsing stops at the first character that does not fit, so the end must be reached: "12x"
    // and, for an int, "3.5" are refused. `out` may have been written even when this returns
    // false, so callers must not use it then.
    return !text.empty() && ec == std::errc() && ptr == end;
}

// "WIDTHxHEIGHT" with each side from 64 to 4096 pixels, as a screenshot can be drawn.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves "720x2",
    // which is no number.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // Parsed into locals so that width and height keep their old values when either side is
    // refused.
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 64 || h < 64 || w > 4096 || h > 4096) return false;
    width = w, height = h;
    return true;
}

// Walks the arguments of one command; each option's value is the argument after it.
class ArgReader {
public:
    // Holds a reference to the list, which must outlive the reader; `first` is the index where
    // reading starts.
    explicit ArgReader(const std::vector<std::string>& args, size_t first) : args(args), at(first) {}
    bool Done() const { return at >= args.size(); }
    // Does not check the range, so callers must know that an argument is left. The reference
    // points into the caller's list and stays valid after later calls.
    const std::string& Next() { return args[at++]; }
    // Lets the prefs actions demand an exact number of operands, so that surplus arguments are
    // refused too.
    size_t Left() const { return args.size() - at; }
    // Takes the value of `option`; false when it is missing (or is itself an option).
    bool Value(std::string& out) {
        // Nothing is consumed on failure. Only a leading "--" marks an option: in "--prefs --log"
        // the value is missing, whereas "-5" is taken and left to the number checks.
        if (Done() || args[at].rfind("--", 0) == 0) return false;
        out = Next();
        return true;
    }

private:
    const std::vector<std::string>& args;
    size_t at;
};

// Handles one option of the headless run; returns the error, or empty on success.
std::string HeadlessOption(const std::string& option, ArgReader& reader, Options& o) {
    std::string value;
    // An option that uses `value` below must be listed here too, or it would see an empty string
    // and its argument would be read as the next option.
    bool takesValue = option == "--frames" || option == "--seed" || option == "--prefs" ||
                      option == "--log" || option == "--script" || option == "--levels" || option == "--assets" ||
                      option == "--ads" || option == "--screenshot" || option == "--scene" ||
                      option == "--level" || option == "--when" || option == "--quality" || option == "--size" ||
                      option == "--analytics" || option == "--close-up";
    if (takesValue && !reader.Value(value)) return "option " + option + " needs a value";
    // Both --headless and --screenshot set the command, so the later of the two decides it.
    if (option == "--headless") o.command = Command::Headless;
    else if (option == "--fps") o.showFps = true;
    else if (option == "--screenshot") o.command = Command::Screenshot, o.screenshotFile = value;
    else if (option == "--scene") o.sceneName = value;
    else if (option == "--when") o.whenObject = value;
    else if (option == "--close-up") o.closeUp = value;
    else if (option == "--level") {
        // ParseRun reads a level of 0 or more as "given", so negative numbers must stay out of the
        // player's reach. On an error the half-filled options are discarded by ParseRun, so
        // parsing straight into them does no harm.
        if (!ParseNumber(value, o.level) || o.level < 0)
            return "--level needs a whole level number from 0, not \"" + value + "\"";
    } else if (option == "--quality") {
        if (!ParseNumber(value, o.quality) || o.quality < 0 || o.quality > 2)
            return "--quality needs 0, 1 or 2, not \"" + value + "\"";
    }
    else if (option == "--size") {
        if (!ParseSize(value, o.width, o.height))
            return "--size needs WIDTHxHEIGHT in pixels, each from 64 to 4096, not \"" + value + "\"";
    } else if (option == "--demo") o.demo = true;
    else if (option == "--prefs") o.prefsPath = value;
    else if (option == "--log") o.logFile = value;
    else if (option == "--script") o.scriptFile = value;
    else if (option == "--autoplay") o.autoplay = true;
    else if (option == "--assets") o.assetsFolder = value;
    else if (option == "--unbelted") o.unbelted = true;
    else if (option == "--ads") {
        // Any value other than exactly "off" or "test" is taken as a scenario path, so "Test"
        // names a file. It is not opened here; PrepareAds reads it.
        o.ads = value == "off" ? AdsMode::Off : value == "test" ? AdsMode::Test : AdsMode::Scenario;
        // Cleared for the other modes, so "--ads a.json --ads off" keeps no leftover path.
        o.adsFile = o.ads == AdsMode::Scenario ? value : "";
    }
    else if (option == "--analytics") o.analyticsFile = value;
    else if (option == "--levels") {
        if (!ParseNumber(value, o.levels) || o.levels < 1)
            return "--levels needs a whole number of levels from 1, not \"" + value + "\"";
    }
    else if (option == "--frames") {
        if (!ParseNumber(value, o.frames) || o.frames < 0)
            return "--frames needs a whole number of frames, not \"" + value + "\"";
        // Tells an explicit --frames from the default count, even when both are the same number.
        o.framesGiven = true;
    } else if (option == "--seed") {
        // The unsigned 32-bit type sets the range: "-1" has a sign it does not take and 4294967296
        // does not fit, so both are refused.
        std::uint32_t seed = 0;
        if (!ParseNumber(value, seed))
            return "--seed needs a whole number from 0 to 4294967295, not \"" + value + "\"";
        o.seed = seed;
    } else {
        // An unknown option never takes a value, so the error names the option itself and not what
        // follows it.
        return "unknown option \"" + option + "\"";
    }
    return "";
}

ParseResult ParseRun(const std::vector<std::string>& args) {
    ParseResult result;
    // Accepted only as the sole argument. Next to others it reaches HeadlessOption, which does not
    // list it, and is reported as unknown.
    if (args.size() == 1 && args[0] == "--no-frame-limit") {
        result.options.frameLimit = false;
        return result;
    }
    ArgReader reader(args, 0);
    bool windowOptionsOnly = true;  // the window takes the store, the adverts and the log
    while (!reader.Done()) {
        const std::string option = reader.Next();
        // Once one other option is seen this stays false. It is judged only after the loop,
        // because a later --headless or --screenshot can still make that option valid.
        windowOptionsOnly = windowOptionsOnly && (option == "--prefs" || option == "--ads" || option == "--log" ||
                                                 option == "--fps");
        std::string error = HeadlessOption(option, reader, result.options);
        if (!error.empty()) return BadArguments(error);
    }
    // The combination checks come after all options are read, so their order does not matter:
    // "--frames 10 --headless" is as good as the reverse.
    const Options& o = result.options;
    if (o.command == Command::Window && !windowOptionsOnly)
        return BadArguments("the window takes only --prefs PATH, --ads off|test, --log FILE and --fps; the other options need "
                            "--headless or --screenshot FILE");
    if (o.command != Command::Window && o.showFps) return BadArguments("--fps goes with the window");
    // An option counts as given when its value differs from the default, so "--headless --size
    // 1280x720" passes. The numbers here must stay equal to the defaults in Options.
    bool shotOnly = !o.sceneName.empty() || o.level >= 0 || !o.whenObject.empty() || o.quality >= 0 ||
                    o.width != 1280 || o.height != 720 || !o.closeUp.empty();
    if (o.command == Command::Headless && shotOnly)
        return BadArguments("--scene, --level, --when, --quality, --size and --close-up go with --screenshot FILE");
    // Compared with the default of one level, so "--levels 1" is accepted with a screenshot.
    if (o.command == Command::Screenshot && (o.demo || o.levels != 1))
        return BadArguments("--demo and --levels go with --headless");
    if (o.unbelted && !o.autoplay) return BadArguments("--unbelted goes with --autoplay");
    if (result.options.autoplay && !result.options.scriptFile.empty())
        return BadArguments("--autoplay and --script cannot go together");
    return result;
}

// What is wrong with storing `value` under `key`: empty, or the kind the game keeps there when
// `value` is of another, which the game would read as absent.
std::string KindClash(const std::string& key, const PrefsStore::Value& value) {
    // No kind is known for a key the game does not list, and then a value of any kind is accepted.
    std::optional<PrefsStore::Kind> stored = StoredKind(key);
    // Relies on the variant's alternatives standing in the same order as the enumerators of Kind;
    // reordering either would compare the wrong kinds.
    const auto given = static_cast<PrefsStore::Kind>(value.index());
    if (!stored || *stored == given) return "";
    return "the game keeps " + key + " as " + KindName(*stored) + ", not " + KindName(given);
}

// Reads the action of `prefs` and its operands from `reader`.
ParseResult ParsePrefsAction(ArgReader& reader, ParseResult result) {
    Options& o = result.options;
    // With no action the empty string matches no branch and ends in the error that lists the
    // actions.
    const std::string action = reader.Done() ? "" : reader.Next();
    // The action has been taken already, so Left() counts its operands alone: "get" needs 1 and
    // "set" needs 3.
    if (action == "list" && reader.Left() == 0) {
        o.prefsAction = PrefsAction::List;
    } else if (action == "get" && reader.Left() == 1) {
        o.prefsAction = PrefsAction::Get;
        o.key = reader.Next();
    } else if (action == "set" && reader.Left() == 3) {
        o.prefsAction = PrefsAction::Set;
        o.key = reader.Next();
        // The two initialisers run from left to right, so the kind is read before the text.
        std::string kind = reader.Next(), text = reader.Next();
        // Checked first because ParseValue returns nothing both for an unknown kind and for bad
        // text, and the two need different messages.
        if (kind != "int" && kind != "float" && kind != "string")
            return BadArguments("unknown kind \"" + kind + "\" (int, float or string)");
        std::optional<PrefsStore::Value> value = ParseValue(kind, text);
        if (!value) {
            // The command line has the right shape here, so showUsage is left unset and only this
            // message is printed.
            result.error = "\"" + text + "\" is not a valid " + kind + " value";
            return result;
        }
        o.value = *value;
        if (std::string clash = KindClash(o.key, *value); !clash.empty()) {
            result.error = clash;
            return result;
        }
    } else {
        return BadArguments("prefs needs list, get KEY or set KEY KIND VALUE");
    }
    return result;
}

ParseResult ParsePrefs(const std::vector<std::string>& args) {
    ParseResult result;
    result.options.command = Command::Prefs;
    // Starts at 1 to skip the word "prefs" itself.
    ArgReader reader(args, 1);
    // The store's path is recognised only directly after "prefs". In "prefs list --prefs P" the
    // action finds two surplus operands and is refused.
    if (!reader.Done() && args[1] == "--prefs") {
        reader.Next();
        if (!reader.Value(result.options.prefsPath))
            return BadArguments("option --prefs needs a value");
    }
    return ParsePrefsAction(reader, result);
}

}  // namespace

ParseResult ParseArgs(const std::vector<std::string>& args) {
    // No arguments is a valid command line and leaves every option at its default.
    if (args.empty()) return {};
    if (args[0] == "prefs") return ParsePrefs(args);
    // Help is recognised only alone; with further arguments it goes to ParseRun and is reported as
    // an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        ParseResult result;
        result.options.command = Command::Help;
        return result;
    }
    return ParseRun(args);
}

// Written by hand, so a change to the options, their ranges or defaults in the parsers has to be
// repeated here.
std::string Usage() {
    return "usage:\n"
           "  taxi [--no-frame-limit]\n"
           "                       play in a window (frames paced to the display unless told not)\n"
           "  taxi [--prefs PATH] [--ads off|test|FILE] [--log FILE] [--fps]\n"
           "                       play in a window on that store, with those adverts, logging to FILE\n"
           "                       (default: taxi.log in the game's data folder), printing the frames drawn\n"
           "                       in each second with --fps\n"
           "  taxi --headless [--frames N] [--seed S] [--prefs PATH] [--log FILE] [--demo]\n"
           "                       run N frames (default 600) without a window\n"
           "  taxi --headless --autoplay [--levels N] [--unbelted] [--seed S] [--prefs PATH]\n"
           "                       let the autopilot play N levels (default 1) from the progress\n"
           "  taxi --headless --script FILE [--prefs PATH] [--seed S] [--log FILE]\n"
           "                       play a script of clicks, waits and checks without a window\n"
           "  (headless runs also take --assets DIR: read the cars, city and levels from DIR,\n"
           "   --ads off|test|FILE: no adverts, simulated test adverts (the default), or adverts\n"
           "   that answer as the scenario FILE says, and --analytics FILE: write each\n"
           "   analytics event to FILE as a line of JSON)\n"
           "  taxi --screenshot FILE [--scene NAME] [--level N] [--frames N] [--when OBJECT]\n"
           "       [--autoplay [--unbelted]] [--script FILE] [--quality 0-2] [--size WxH] [--prefs PATH]\n"
           "       [--seed S] [--close-up OBJECT]\n"
           "                       draw the game offscreen and write the last frame as a PNG\n"
           "                       (with --close-up, seen from just in front of OBJECT)\n"
           "                       (a fresh store unless --prefs is given)\n"
           "  taxi prefs [--prefs PATH] list | get KEY | set KEY int|float|string VALUE\n"
           "                       show or change the stored preferences\n"
           "  taxi --help          show this text\n";
}

std::optional<PrefsStore::Value> ParseValue(const std::string& kind, const std::string& text) {
    // Any text is a valid string value, the empty one included, so this kind cannot fail.
    if (kind == "string") return PrefsStore::Value(text);
    if (kind == "int") {
        int v = 0;
        if (ParseNumber(text, v)) return PrefsStore::Value(v);
    } else if (kind == "float") {
        float v = 0;
        // The number parser can accept words such as "inf" and "nan", so the finite check is what
        // keeps them out of the store.
        if (ParseNumber(text, v) && std::isfinite(v)) return PrefsStore::Value(v);
    }
    return std::nullopt;
}

const char* KindName(PrefsStore::Kind kind) {
    switch (kind) {
        case PrefsStore::Kind::Int: return "int";
        case PrefsStore::Kind::Float: return "float";
        case PrefsStore::Kind::String: return "string";
    }
    // Reached only when the number cast to Kind matches none of its enumerators.
    return "?";
}

std::string FormatValue(const PrefsStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char text[32];
        // Nine significant digits are enough to read any float back exactly, so 0.1f prints as
        // 0.100000001. The longest such text is well within the 32 characters.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
        return text;
    }
    // With int and float ruled out the value must hold a string; std::get would throw for any
    // other alternative added to the variant.
    return std::get<std::string>(value);
}

}  // namespace app
