// Where voices go: the silent backend (headless runs and tests, which records every play) or
// the sound device. Audio sources talk only to this interface.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace engine {

struct PlayRequest {
    AudioClipRef clip;
    float sourceVolume = 1;
    float volumeScale = 1;
    bool loop = false;
    bool oneShot = false;
    bool paused = false;  // starts held, as a one-shot on a paused source does
};

struct VoiceState {
    bool active = false;  // started and not yet ended or stopped; a paused voice is active
    double seconds = 0;   // playback position within the clip
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Starts a voice and returns its id.
    VoiceId Start(const PlayRequest& request);
    // The calls below ignore ids that have ended or that another backend gave out.
    void Stop(VoiceId id);
    void SetPaused(VoiceId id, bool paused);
    void SetSourceVolume(VoiceId id, float volume);
    void SetLoop(VoiceId id, bool loop);
    VoiceState State(VoiceId id);
    // A copy of every voice still active, in start order (for tests and diagnostics).
    std::vector<Voice> Voices();
    // Scales everything mixed from now on; clamped to [0, 1].
    void SetMasterVolume(float volume);
    // While held, no voice sounds or moves on, new ones included; each keeps its own pause.
    void SetHeld(bool hold);

protected:
    // Each public call holds the backend locked from Lock() to Unlock() and lets it catch up on
    // time in Sync() before touching the table.
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual void Sync() {}
    virtual void Started(const PlayRequest&) {}

    VoiceTable table;
    float master = 1;
    bool held = false;

private:
    class Access;
    template <class F> void WithVoice(VoiceId id, F&& change);
};

// What the silent backend heard: one entry per Start.
struct PlayRecord {
    std::string clip;
    float volumeScale = 1;
    float sourceVolume = 1;
    bool oneShot = false;
    bool loop = false;
    double time = 0;  // the backend's clock when it started
};

// Plays nothing, but moves every voice along with its clock (seconds, never going back), so
// lengths, loops, pauses and holds behave as they would on a device.
class NullAudioBackend : public AudioBackend {
public:
    using Clock = std::function<double()>;
    explicit NullAudioBackend(Clock clock);
    const char* Name() const override { return "null"; }

    // The most recent plays, oldest first (at most kMaxRecords are kept).
    const std::deque<PlayRecord>& Plays() const { return plays; }
    void ClearPlays() { plays.clear(); }
    static constexpr std::size_t kMaxRecords = 4096;

protected:
    void Sync() override;
    void Started(const PlayRequest& request) override;

private:
    Clock clock;
    double last = 0;
    std::deque<PlayRecord> plays;
};

// Opens the default sound device and mixes into it from its audio thread. Returns nullptr,
// with a log line, when no device can be opened.
std::unique_ptr<AudioBackend> OpenSdlAudioBackend();

}  // namespace engine
