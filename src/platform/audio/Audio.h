// The engine-wide audio output: which backend plays the voices, and the master volume.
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
};

}  // namespace engine
