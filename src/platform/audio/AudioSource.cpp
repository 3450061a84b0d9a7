// Audio sources: the component's state on the main thread, its voices in the backend.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

// Holds a component's playback settings and the ids of the voices it started, and passes changes
// on to the backend, where the voices live. Voices can end there without notice, so a stored id
// may be stale and the code asks State whether it is still active. Volume and pause changes reach
// running voices through ForEachVoice, while Play and PlayOneShot hand the current settings to new
// ones.
void AudioSource::SetClip(AudioClipRef clip) {
    if (clip == mainClip) return;
    Audio::Backend().Stop(mainVoice);
    mainVoice = 0;
    mainClip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    sourceVolume = std::clamp(volume, 0.0f, 1.0f);
    const float effective = EffectiveVolume();
    ForEachVoice([effective](VoiceId id) { Audio::Backend().SetSourceVolume(id, effective); });
}

void AudioSource::SetMute(bool mute) {
    muted = mute;
    // Sends the effective volume again: 0 while muted. The stored volume is untouched, so a source
    // at 0.6 returns to 0.6 when unmuted.
    SetVolume(sourceVolume);
}

void AudioSource::SetLoop(bool loop) {
    looping = loop;
    // One-shots are left out, as they always start without looping.
    Audio::Backend().SetLoop(mainVoice, loop);
}

void AudioSource::Play() {
    if (Refuse("Play")) return;
    // Read before UnPause clears it. If only one-shots were held, they resume and the clip still
    // starts from the beginning.
    const bool resuming = paused;
    UnPause();
    if (resuming && MainActive()) return;
    Audio::Backend().Stop(mainVoice);
    mainVoice = 0;
    if (!mainClip) return;
    mainVoice = Audio::Backend().Start({mainClip, EffectiveVolume(), 1.0f, looping, false, false});
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip) {
        Log::Write("AudioSource on \"" + name() + "\": PlayOneShot without a clip");
        return;
    }
    if (Refuse("PlayOneShot")) return;
    // Dropping ended ids before each addition keeps the list from growing over a long run; held
    // one-shots count as active and stay.
    PruneOneShots();
    const float scale = std::max(0.0f, volumeScale);
    oneShots.push_back(Audio::Backend().Start({std::move(clip), EffectiveVolume(), scale, false, true, paused}));
}

void AudioSource::Pause() {
    // Pausing with nothing sounding would set the flag and leave later one-shots held from the
    // start.
    if (paused || !isPlaying()) return;
    paused = true;
    ForEachVoice([](VoiceId id) { Audio::Backend().SetPaused(id, true); });
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    ForEachVoice([](VoiceId id) { Audio::Backend().SetPaused(id, false); });
}

void AudioSource::Stop() {
    // Voices are stopped before their ids are forgotten, since nothing else here could reach them
    // afterwards.
    ForEachVoice([](VoiceId id) { Audio::Backend().Stop(id); });
    mainVoice = 0;
    oneShots.clear();
    paused = false;
}

bool AudioSource::isPlaying() const {
    if (paused) return false;
    if (MainActive()) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [](VoiceId id) { return Audio::Backend().State(id).active; });
}

float AudioSource::time() const {
    return static_cast<float>(Audio::Backend().State(mainVoice).seconds);
}

std::vector<Ref<AudioSource>> AudioSource::All() { return FindObjectsOfType<AudioSource>(); }

void AudioSource::OnComponentEnable() {
    // Disabling dropped the old voice and the pause, so this starts the clip from its beginning.
    if (autoPlay) Play();
}

void AudioSource::OnComponentDisable() { Stop(); }

bool AudioSource::MainActive() const {
    return mainVoice != 0 && Audio::Backend().State(mainVoice).active;
}

// Sound from a source that is switched off would outlive what the player can see.
bool AudioSource::Refuse(const char* what) const {
    if (isLive()) return false;
    Log::Write(std::string("AudioSource on \"") + name() + "\": " + what + " refused, the source is inactive or disabled");
    return true;
}

void AudioSource::PruneOneShots() {
    std::erase_if(oneShots, [](VoiceId id) { return !Audio::Backend().State(id).active; });
}

}  // namespace engine
