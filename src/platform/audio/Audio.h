// The engine-wide audio output: which backend plays the voices, the master volume and the hold
// on every sound.
// Main thread only. The default is the silent backend; the window build asks for the device.
#pragma once

#include "platform/audio/AudioBackend.h"

namespace engine {

class Audio {
public:
    // Plays into nothing, moving voices along with the engine's unscaled time. Voices of the
    // previous backend are dropped, so switch before anything plays.
    static void UseNullBackend();
    // Plays on the sound device; with none (a log line says so) falls back to the silent
    // backend and returns false.
    static bool UseSdlBackend();
    static AudioBackend& Backend();
    // The silent backend and its record of plays, or nullptr while a device plays.
    static NullAudioBackend* Recorder();

    // Scales everything played, clamped to [0, 1]; kept across backend switches.
    static void SetMasterVolume(float volume);
    static float masterVolume();

    // Holds every sound of every source where it is (focus loss, a full-screen advert), and
    // whatever starts meanwhile, until ResumeAll. Sources keep their own state: they still
    // report playing, and one the game paused itself stays paused after ResumeAll. Kept across
    // backend switches; calls do not nest.
    static void PauseAll();
    static void ResumeAll();
    static bool allPaused();
};

}  // namespace engine
