// Focus and pause of the app, one path for every platform.
#include "app/AppFocus.h"

#include "app/KeyboardShortcuts.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace app {
namespace {

// Both reasons to be away hold the game; it comes back when neither is left.
struct Away {
    bool unfocused = false;
    bool paused = false;
    bool any() const { return unfocused || paused; }
};

Away& State() {
    static Away away;
    return away;
}

// Holds or releases the game when being away starts or ends.
void Change(bool wasAway) {
    const bool away = State().any();
    if (away == wasAway) return;
    if (away) {
        engine::Input::Reset();
        KeyboardShortcuts::PauseForFocusLoss();
        engine::Audio::PauseAll();
    } else {
        engine::Audio::ResumeAll();
    }
}

}  // namespace

void SetAppFocus(engine::Engine& engine, bool hasFocus) {
    const bool wasAway = State().any();
    State().unfocused = !hasFocus;
    Change(wasAway);
    engine.SetApplicationFocus(hasFocus);
}

void SetAppPaused(engine::Engine& engine, bool paused) {
    const bool wasAway = State().any();
    State().paused = paused;
    Change(wasAway);
    engine.SetApplicationPause(paused);
}

}  // namespace app
