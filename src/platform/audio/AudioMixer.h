// Voices and the mixing of them: plain data and pure functions, so that the device's audio
// thread and the silent backend share one definition of what "playing" means.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// Never reused, not even across backends, so a stale id can only miss.
using VoiceId = std::uint64_t;

// One sound being played: a source's own clip or one of its one-shots.
struct Voice {
    VoiceId id = 0;
    AudioClipRef clip;
    double position = 0;     // in samples of the clip
    float sourceVolume = 1;  // the source's volume, 0 when it is muted
    float volumeScale = 1;   // a one-shot's scale; 1 for the source's own clip
    bool loop = false;
    bool paused = false;
    bool finished = false;   // a non-looping voice that reached its end
};

// Overwrites `out` (interleaved frames of `channels` samples at `outputRate`) with the sum of
// every voice that is neither paused nor finished, each at sourceVolume * volumeScale *
// masterVolume, clamped to [-1, 1]. Clips at another rate are resampled linearly. Positions
// advance; a non-looping voice that passes its last sample is marked finished.
void MixVoices(std::span<Voice> voices, std::span<float> out, int channels, int outputRate,
               float masterVolume);

// Moves every unpaused voice on by `seconds` without making sound, with the same looping and
// finishing rules as MixVoices.
void AdvanceVoices(std::span<Voice> voices, double seconds);

// The voices of one backend. Not thread-safe: the owner locks.
class VoiceTable {
public:
    // Stores the voice under a fresh id and returns the id.
    VoiceId Add(Voice voice);
    // The voice with `id`, or nullptr once it was removed.
    Voice* Find(VoiceId id);
    void Remove(VoiceId id);
    void RemoveFinished();
    std::vector<Voice>& voices() { return list; }

private:
    std::vector<Voice> list;
};

}  // namespace engine
