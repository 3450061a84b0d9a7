// Play scripts for `taxi --headless --script FILE`: a plain text file, one step a line, that
// clicks through the game as a player would. Parsing checks the whole file before anything runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace app {

struct ScriptStep {
    enum class Kind { Click, Wait, Scene, Print, Dump, Quit, Type, Tap, Press, Focus, Pause, Sounds };
    Kind kind = Kind::Quit;
    std::string name;    // click, scene and print: the rest of the line, trimmed; type: the first word
    std::string text;    // type: what follows the name, trimmed
    float seconds = 0;   // wait
    float x = 0, y = 0;  // tap: canvas units from the top-left corner, as on a screenshot
    bool on = false;     // focus: gained; app: pause
    int line = 0;        // 1-based line in the file, for messages
};

// The largest script file that is read; a bigger one is refused before it is read whole.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

struct ParsedScript {
    std::vector<ScriptStep> steps;
    // Empty when every line is good; else "FILE:LINE: what is wrong".
    std::string error;
};

// `tap X Y` touches the canvas point (X, Y) as a finger does: the topmost widget there gets
// it. `press NAME` taps the centre of the control NAME and fails when another widget covers it.
// `focus lost` / `focus gained` and `app pause` / `app resume` are the app leaving the player's
// sight and coming back; `sounds` prints the time scale and the sources that sound.
// `type NAME TEXT` replaces the text of the input field on the object NAME with TEXT, as typed
// keys would, and submits it.
// Parses `text`, the content of the file `file` (named in messages). `#` starts a comment; blank
// lines are skipped. Unknown steps, missing names, bad or negative numbers, waits over 600 s and
// control characters are errors.
ParsedScript ParseScript(const std::string& text, const std::string& file);

}  // namespace app
