// Fuzz harness for the play-script reader: any bytes either give an error naming the file and a
// line, or steps that the player can honour (a wait that ends, a tap at a point, names without
// control characters).
#include <cmath>
#include <string>

#include "FuzzDriver.h"
#include "app/Script.h"

namespace {

bool HasControlCharacter(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) return true;
    }
    return false;
}

void CheckStep(const app::ScriptStep& step) {
    using Kind = app::ScriptStep::Kind;
    if (step.line < 1) FuzzFail("a step without its line");
    if (step.kind == Kind::Wait && !(std::isfinite(step.seconds) && step.seconds >= 0 && step.seconds <= 600))
        FuzzFail("a wait that is negative, endless or over 600 s");
    if (step.kind == Kind::Tap && !(std::isfinite(step.x) && std::isfinite(step.y) && step.x >= 0 && step.y >= 0))
        FuzzFail("a tap off any canvas point");
    const bool named = step.kind == Kind::Click || step.kind == Kind::Press || step.kind == Kind::Scene ||
                       step.kind == Kind::Print || step.kind == Kind::Type;
    if (named && step.name.empty())
        FuzzFail("a step that needs a name has none");
    if (HasControlCharacter(step.name) || HasControlCharacter(step.text)) FuzzFail("a control character in a step");
}

}  // namespace

std::vector<std::string> FuzzSeeds() { return {}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::ParsedScript script = app::ParseScript(text, "fuzz.txt");
    if (!script.error.empty()) {
        if (script.error.rfind("fuzz.txt:", 0) != 0) FuzzFail("an error that does not name the file");
        if (!script.steps.empty()) FuzzFail("steps kept beside an error");
        return 0;
    }
    for (const app::ScriptStep& step : script.steps) CheckStep(step);
    return 0;
}
