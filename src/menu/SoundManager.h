// The scene's one player of music and sound effects. Music and effects share one audio source,
// so the source's volume (the music volume) also scales every effect.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class SoundManager : public engine::Behaviour {
public:
    // The first sound manager created while no other was live; never cleared, so it may hold a
    // destroyed one (which tests false) until the next sound manager is created.
    static engine::Ref<SoundManager> ins;

private:
    // The first audio source on this object or below it, taken on creation.
    engine::Ref<engine::AudioSource> Source;

public:
    // Effects, set on the scene object.
    engine::AudioClipRef click_clip;
    engine::AudioClipRef unlock_clip;
    engine::AudioClipRef collect_clip;
    engine::AudioClipRef upgrade_clip;
    // Background music, set on the scene object.
    engine::AudioClipRef clipMenu;
    engine::AudioClipRef clip_Gameplay;
    // The line played when a passenger has sat down.
    engine::AudioClipRef clip_HereWeGo;

    // Claims `ins` when it holds no live sound manager, then takes `Source`.
    void Awake() override;

    // Plays the clip once over whatever plays, at the stored effects volume read now.
    void PlaySFX(engine::AudioClipRef audioClip);
    // Plays the clip once over whatever plays, at volume scale `vol`.
    void PlaySFX(engine::AudioClipRef audioClip, float vol);
    // Makes the clip the source's own and starts it from the beginning, even when it was
    // already playing or held by a pause.
    void SetBGSound(engine::AudioClipRef audioClip);
};
