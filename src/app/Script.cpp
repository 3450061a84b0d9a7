// Parsing of play scripts.
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/StdCompat.h"

namespace app {
namespace {

// Carriage returns count as blanks, so files with Windows line endings parse alike: "  wait 2\r"
// gives "wait 2". Text made only of blanks gives an empty string, and past that check the second
// search must find something.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits a trimmed line into its step word and the trimmed rest.
void SplitStep(const std::string& line, std::string& word, std::string& rest) {
    // With no blank in the line, `blank` is npos, so the word is the whole line and the rest is
    // empty. "type Name Bob Lee" gives "type" and "Name Bob Lee"; a second split of that rest
    // gives "Name" and "Bob Lee".
    size_t blank = line.find_first_of(" \t");
    word = line.substr(0, blank);
    rest = blank == std::string::npos ? "" : Trim(line.substr(blank));
}

// A longer wait is surely a mistake; unbounded, `wait 1e30` would never end.
constexpr float kMaxWaitSeconds = 600;

bool ParseSeconds(const std::string& text, float& seconds) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::FromChars(text.data(), end, seconds);
    // The number must fill the whole text, so "5s" fails because parsing stops before the end. The
    // finite test turns away "inf" and "nan", which can parse as floats.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(seconds) &&
           seconds >= 0;
}

// Coordinates follow the same rule as seconds: finite and not negative. "10 20 30" fails because y
// is then "20 30", and "10" alone fails because y is empty.
bool ParsePoint(const std::string& text, ScriptStep& step) {
    std::string x, y;
    SplitStep(text, x, y);
    return ParseSeconds(x, step.x) && ParseSeconds(y, step.y);
}

// No widget name or typed text holds a control character (a tab only separates words).
bool HasControlCharacter(const std::string& line) {
    for (char c : line) {
        // Plain char may be signed; without the cast, the bytes of UTF-8 letters would be negative
        // and pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) return true;
    }
    return false;
}

// Fills `step` from one line; returns what is wrong with it, or empty.
std::string ParseStep(const std::string& word, const std::string& rest, ScriptStep& step) {
    using Kind = ScriptStep::Kind;
    if (word == "tap") {
        step.kind = Kind::Tap;
        return ParsePoint(rest, step) ? "" : "tap needs two canvas coordinates, not \"" + rest + "\"";
    }
    if (word == "wait") {
        step.kind = Kind::Wait;
        if (!ParseSeconds(rest, step.seconds))
            return "wait needs a number of seconds, not \"" + rest + "\"";
        if (step.seconds > kMaxWaitSeconds)
            return "wait takes at most " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                   " seconds, not " + rest;
        return "";
    }
    if (word == "dump" || word == "quit") {
        step.kind = word == "dump" ? Kind::Dump : Kind::Quit;
        return rest.empty() ? "" : word + " takes nothing after it";
    }
    if (word == "focus" || word == "app") {
        const bool focus = word == "focus";
        step.kind = focus ? Kind::Focus : Kind::Pause;
        // `on` is true for "gained" or "pause"; the next test accepts the opposite word and
        // rejects the rest. For "focus lost" `on` is false and the word matches, so it passes;
        // "focus gone" matches neither and is an error.
        step.on = rest == (focus ? "gained" : "pause");
        if (rest != (focus ? "lost" : "resume") && !step.on)
            return focus ? "focus needs lost or gained" : "app needs pause or resume";
        return "";
    }
    if (word == "sounds") {
        step.kind = Kind::Sounds;
        return rest.empty() ? "" : "sounds takes nothing after it";
    }
    if (word == "type") {
        step.kind = Kind::Type;
        // Only the first blank run separates, so the text may hold spaces but the object name may
        // not.
        SplitStep(rest, step.name, step.text);
        return step.text.empty() ? "type needs an object name and a text" : "";
    }
    if (word == "click") step.kind = Kind::Click;
    else if (word == "scene") step.kind = Kind::Scene;
    else if (word == "print") step.kind = Kind::Print;
    else if (word == "press") step.kind = Kind::Press;
    else return "unknown step \"" + word + "\" (tap, press, click, type, wait, scene, print, sounds, focus, app, dump or quit)";
    // The name is the whole rest of the line, so here it may contain spaces.
    step.name = rest;
    return rest.empty() ? word + " needs a name" : "";
}

}  // namespace

// Stops at the first bad line, so `error` names one line even when several are wrong.
ParsedScript ParseScript(const std::string& text, const std::string& file) {
    ParsedScript script;
    std::istringstream lines(text);
    std::string line;
    // The count goes up in the loop header, so lines skipped by `continue` are counted too and
    // messages match the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // The comment is cut before trimming: "wait 2  # rest" becomes "wait 2". A `#` cuts the
        // line wherever it stands, so no name or text can contain one.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptStep step;
        step.line = number;
        std::string word, rest;
        SplitStep(line, word, rest);
        // Checked after trimming, so a carriage return at the line's end is fine but one in the
        // middle is an error.
        std::string error = HasControlCharacter(line) ? "the line holds a control character"
                                                      : ParseStep(word, rest, step);
        if (!error.empty()) {
            script.error = file + ":" + std::to_string(number) + ": " + error;
            // A script with an error carries no steps, so the good lines before the bad one cannot
            // be run by mistake.
            script.steps.clear();
            return script;
        }
        script.steps.push_back(step);
    }
    return script;
}

}  // namespace app
