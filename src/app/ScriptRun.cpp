// `taxi --headless --script FILE`: runs a play script against the game from its first scene.
// Waits count frames of the fixed delta (unscaled time), so a paused game cannot hang a script.
#include <cstdio>
#include <fstream>

#include "app/App.h"
#include "app/AppFocus.h"
#include "app/Script.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace app {
namespace {

constexpr double SceneTimeout = 120;

class ScriptPlayer {
public:
    ScriptPlayer(engine::Engine& engine, std::string file) : engine(engine), file(std::move(file)) {}

    // Runs the steps in order; returns the exit status (0 done or quit, 1 a step failed).
    int Play(const std::vector<ScriptStep>& steps) {
        for (const ScriptStep& step : steps) {
            if (step.kind == ScriptStep::Kind::Quit || engine.QuitRequested()) return 0;
            if (!Run(step)) return 1;
        }
        return 0;
    }

private:
    bool Run(const ScriptStep& step) {
        using Kind = ScriptStep::Kind;
        switch (step.kind) {
            case Kind::Click: return Click(step);
            case Kind::Type: return Type(step);
            case Kind::Tap: Tap(step.x, step.y); return true;
            case Kind::Press: return Press(step);
            case Kind::Wait: Wait(step.seconds); return true;
            case Kind::Scene: return AwaitScene(step);
            case Kind::Print: return Print(step);
            case Kind::Dump: Dump(); return true;
            case Kind::Focus: SetAppFocus(engine, step.on); engine.Step(); return true;
            case Kind::Pause: SetAppPaused(engine, step.on); engine.Step(); return true;
            case Kind::Sounds: Sounds(); return true;
            case Kind::Quit: return true;
        }
        return true;
    }

    bool Fail(const ScriptStep& step, const std::string& what) {
        std::fprintf(stderr, "taxi: %s:%d: %s\n", file.c_str(), step.line, what.c_str());
        return false;
    }

    // A player's click lands between frames; the frame after it lets the click take effect.
    bool Click(const ScriptStep& step) {
        if (!engine::UI::ClickButton(step.name))
            return Fail(step, "no active, interactable button named \"" + step.name + "\"");
        engine.Step();
        return true;
    }

    // Screen pixels per canvas unit: every canvas is laid out on the same reference size.
    static float CanvasScale() {
        std::vector<engine::Canvas*> canvases = engine::Canvas::ActiveCanvases();
        return canvases.empty() ? 1.0f : canvases.back()->scaleFactor();
    }

    // A finger lands between frames; the frame after it lets the tap take effect.
    void Tap(float x, float y) {
        const float scale = CanvasScale();
        engine::UI::Tap(x * scale, y * scale);
        engine.Step();
    }

    // Taps the centre of the named control, which must be the topmost widget there.
    bool Press(const ScriptStep& step) {
        engine::Ref<engine::Selectable> control = engine::UI::FindControl(step.name);
        if (!control) return Fail(step, "no active control named \"" + step.name + "\"");
        if (!control->IsInteractable()) return Fail(step, "\"" + step.name + "\" is not interactable");
        const std::string problem = engine::UI::WhyAFingerMisses(*control);
        if (!problem.empty()) return Fail(step, "cannot press \"" + step.name + "\": " + problem);
        const engine::Vector2 centre = control->GetComponent<engine::RectTransform>()->ScreenRect().center();
        engine::UI::Tap(centre.x, centre.y);
        engine.Step();
        return true;
    }

    // The first input field on an object of that name that a player could type into: active,
    // enabled, interactable and on a canvas that is on.
    static engine::Ref<engine::InputField> FindField(const std::string& name) {
        for (const engine::Ref<engine::InputField>& field : engine::FindObjectsOfType<engine::InputField>()) {
            if (field->name() != name || !field->IsInteractable()) continue;
            engine::Ref<engine::Canvas> canvas = field->GetComponentInParent<engine::Canvas>();
            if (canvas && canvas->isActiveAndEnabled()) return field;
        }
        return {};
    }

    // Focuses the field, deletes its text key by key, types the new text and presses enter.
    bool Type(const ScriptStep& step) {
        engine::Ref<engine::InputField> field = FindField(step.name);
        if (!field) return Fail(step, "no active input field named \"" + step.name + "\"");
        field->ActivateInputField();
        if (engine::UI::focusedInputField() != field)
            return Fail(step, "the input field \"" + step.name + "\" does not take the focus");
        while (!field->text().empty()) engine::UI::Backspace();
        engine::UI::TypeText(step.text);
        engine::UI::Submit();
        engine.Step();
        return true;
    }

    void Wait(double seconds) {
        double until = engine::Time::unscaledTimeAsDouble() + seconds - 1e-9;
        while (engine::Time::unscaledTimeAsDouble() < until && !engine.QuitRequested()) engine.Step();
    }

    bool AwaitScene(const ScriptStep& step) {
        double until = engine::Time::unscaledTimeAsDouble() + SceneTimeout;
        while (engine.ActiveScene().name() != step.name) {
            if (engine::Time::unscaledTimeAsDouble() >= until || engine.QuitRequested())
                return Fail(step, "scene \"" + step.name + "\" did not become active within 120 s");
            engine.Step();
        }
        return true;
    }

    bool Print(const ScriptStep& step) {
        engine::Ref<engine::Text> label = engine::UI::FindText(step.name);
        if (!label) return Fail(step, "no active label named \"" + step.name + "\"");
        std::printf("%s\n", label->PlainText().c_str());
        return true;
    }

    // "time scale 1; sounding: Music, Engine": what a player would hear, source by source.
    static void Sounds() {
        std::string names;
        for (const engine::Ref<engine::AudioSource>& source : engine::AudioSource::All()) {
            if (!source->isPlaying() || engine::Audio::allPaused()) continue;
            names += (names.empty() ? "" : ", ") + source->gameObject()->name();
        }
        std::printf("time scale %g; sounding: %s\n", static_cast<double>(engine::Time::timeScale()),
                    names.empty() ? "nothing" : names.c_str());
    }

    void Dump() {
        for (const std::string& line : engine::UI::Dump()) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    engine::Engine& engine;
    std::string file;
};

// Reads the file in pieces, stopping once it holds more than `limit` bytes, so that the caller
// can tell a file that is too big without reading it whole.
bool ReadWhole(const std::string& path, std::string& text, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.clear();
    char piece[1 << 16];
    while (text.size() <= limit && (in.read(piece, sizeof piece) || in.gcount() > 0))
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

}  // namespace

int LoadScript(const std::string& path, std::vector<ScriptStep>& steps) {
    std::string text;
    if (!ReadWhole(path, text, kMaxScriptBytes)) {
        std::fprintf(stderr, "taxi: cannot read the script %s\n", path.c_str());
        return 2;
    }
    if (text.size() > kMaxScriptBytes) {
        std::fprintf(stderr, "taxi: %s: a script may hold at most %zu bytes\n", path.c_str(), kMaxScriptBytes);
        return 2;
    }
    ParsedScript script = ParseScript(text, path);
    if (!script.error.empty()) {
        std::fprintf(stderr, "taxi: %s\n", script.error.c_str());
        return 2;
    }
    steps = std::move(script.steps);
    return 0;
}

int PlayScript(engine::Engine& engine, const std::vector<ScriptStep>& steps,
               const std::string& file) {
    engine.Step();  // the first scene becomes active
    int status = ScriptPlayer(engine, file).Play(steps);
    std::fflush(stdout);
    return status;
}

}  // namespace app
