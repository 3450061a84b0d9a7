// The app leaving the player's sight and coming back: the window losing its focus or being
// minimised, the browser page being hidden, a play script's focus and pause steps. Every
// platform reports through these two calls, so all of them pause and resume alike.
#pragma once

namespace engine {
class Engine;
}

namespace app {

// Losing the focus pauses a level in play on its pause panel (no advert is shown), holds every
// sound where it is and tells the behaviours and the ad networks; regaining it lets exactly the
// held sounds play on (the level stays on its pause panel until the player resumes).
void SetAppFocus(engine::Engine& engine, bool hasFocus);
// The app is paused (minimised, sent to the background) or resumed: as the focus, told to the
// behaviours as a pause.
void SetAppPaused(engine::Engine& engine, bool paused);

}  // namespace app
