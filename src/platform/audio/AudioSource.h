// A component that plays sound: its own clip (Play, Pause, Stop) plus any number of overlapping
// one-shots. Playback runs on unscaled time, so a time scale of 0 does not stop sound.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource() = default;

    const AudioClipRef& clip() const { return mainClip; }
    // A different clip stops the source's own clip (one-shots go on); the same clip changes
    // nothing.
    void SetClip(AudioClipRef clip);
    float volume() const { return sourceVolume; }
    // Clamped to [0, 1]; applies at once to everything the source plays, one-shots included.
    void SetVolume(float volume);
    bool loop() const { return looping; }
    // Applies to the clip already playing too.
    void SetLoop(bool loop);
    bool mute() const { return muted; }
    void SetMute(bool mute);
    bool playOnAwake() const { return autoPlay; }
    // When set, the clip starts each time the source becomes active and enabled.
    void SetPlayOnAwake(bool play) { autoPlay = play; }

    // Starts the clip from the beginning (restarting it if it plays). On a paused source it
    // resumes instead, one-shots included. Nothing happens without a clip, and an inactive or
    // disabled source refuses with a log line.
    void Play();
    // Plays `clip` once over whatever plays, at volumeScale (at least 0) times the source's
    // volume at mix time; `clip()` is unchanged. Started held on a paused source.
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);
    // Holds the clip and its one-shots where they are; no effect when nothing sounds.
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot, and clears the pause.
    void Stop();
    // True while the clip or any one-shot sounds and the source is not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused; }
    // Position of the source's own clip in seconds; 0 when it is not playing.
    float time() const;

    // Every active and enabled source of the loaded scenes, in creation order.
    static std::vector<Ref<AudioSource>> All();

protected:
    void OnComponentEnable() override;
    // Deactivating, disabling or destroying the source silences it.
    void OnComponentDisable() override;

private:
    float EffectiveVolume() const { return muted ? 0.0f : sourceVolume; }
    bool MainActive() const;
    bool Refuse(const char* what) const;
    void PruneOneShots();
    template <class F>
    void ForEachVoice(F&& apply) const {
        if (mainVoice != 0) apply(mainVoice);
        for (VoiceId id : oneShots) apply(id);
    }

    AudioClipRef mainClip;
    VoiceId mainVoice = 0;
    std::vector<VoiceId> oneShots;
    float sourceVolume = 1;
    bool looping = false;
    bool muted = false;
    bool autoPlay = false;
    bool paused = false;
};

}  // namespace engine
