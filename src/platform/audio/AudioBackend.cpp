// The voice operations every backend shares, and the silent backend.
#include "platform/audio/AudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

// Holds the backend locked and brought up to date for the length of one public call.
class AudioBackend::Access {
public:
    // The order matters: Sync runs under the lock, and voices that it brings to their end are
    // removed before the call looks at the table.
    explicit Access(AudioBackend& b) : backend(b) {
        backend.Lock();
        backend.Sync();
        backend.table.RemoveFinished();
    }
    ~Access() { backend.Unlock(); }
    // A copy would unlock a second time when destroyed.
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

private:
    AudioBackend& backend;
};

template <class F> void AudioBackend::WithVoice(VoiceId id, F&& change) {
    Access access(*this);
    // An id that is no longer in the table makes the call do nothing.
    if (Voice* v = table.Find(id)) change(*v);
}

VoiceId AudioBackend::Start(const PlayRequest& request) {
    Voice voice;
    voice.clip = request.clip;
    voice.sourceVolume = request.sourceVolume;
    voice.volumeScale = request.volumeScale;
    voice.loop = request.loop;
    voice.paused = request.paused;
    // Time is brought up to date before the voice is added, so what passed earlier does not move
    // the new voice.
    Access access(*this);
    Started(request);
    return table.Add(std::move(voice));
}

void AudioBackend::Stop(VoiceId id) {
    Access access(*this);
    table.Remove(id);
}

void AudioBackend::SetPaused(VoiceId id, bool paused) {
    WithVoice(id, [paused](Voice& v) { v.paused = paused; });
}

void AudioBackend::SetSourceVolume(VoiceId id, float volume) {
    WithVoice(id, [volume](Voice& v) { v.sourceVolume = volume; });
}

void AudioBackend::SetLoop(VoiceId id, bool loop) {
    WithVoice(id, [loop](Voice& v) { v.loop = loop; });
}

VoiceState AudioBackend::State(VoiceId id) {
    VoiceState state;
    // When the voice is gone the lambda does not run and the default state is returned. Position
    // is divided by the clip's rate: 88200 at 44100 per second is 2 seconds.
    WithVoice(id, [&state](Voice& v) {
        state.active = true;
        state.seconds = v.position / v.clip->frequency();
    });
    return state;
}

std::vector<Voice> AudioBackend::Voices() {
    Access access(*this);
    // The result is built before the lock is released, so the caller gets a snapshot.
    return table.voices();
}

void AudioBackend::SetMasterVolume(float volume) {
    Access access(*this);
    master = std::clamp(volume, 0.0f, 1.0f);
}

void AudioBackend::SetHeld(bool hold) {
    // Syncing first applies the old setting to the time up to now. Held at 10 and released at 15,
    // the release still syncs as held, so those 5 seconds move no voice.
    Access access(*this);
    held = hold;
}

NullAudioBackend::NullAudioBackend(Clock c) : clock(std::move(c)), last(clock ? clock() : 0) {}

void NullAudioBackend::Sync() {
    const double now = clock ? clock() : last;
    // A new engine restarts its clock at zero; that is no time passing.
    if (now > last && !held) AdvanceVoices(table.voices(), now - last);
    // Updated even while held or after the clock went back, so skipped time is not caught up
    // later.
    last = now;
}

void NullAudioBackend::Started(const PlayRequest& r) {
    // The oldest record makes room, so the history stays within kMaxRecords.
    if (plays.size() == kMaxRecords) plays.pop_front();
    const std::string name = r.clip ? r.clip->name() : std::string();
    // Start has just synced, so `last` is the time of this play.
    plays.push_back({name, r.volumeScale, r.sourceVolume, r.oneShot, r.loop, last});
}

}  // namespace engine
