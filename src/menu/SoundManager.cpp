// The sound manager: the singleton claim, effects at the stored volume and the music clip.
#include "menu/SoundManager.h"

#include <utility>

#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "menu/Settings.h"

engine::Ref<SoundManager> SoundManager::ins;

void SoundManager::Awake() {
    if (!ins) ins = this;
    Source = GetComponentInChildren<engine::AudioSource>();
    if (!Source) {
        scene_fields::Report(*this, "SoundManager",
                             "no AudioSource on the object or below it; its sounds are skipped");
    }
}

void SoundManager::PlaySFX(engine::AudioClipRef audioClip) {
    PlaySFX(std::move(audioClip), Settings::Usable(GlobalData::sfxVolume()));
}

void SoundManager::PlaySFX(engine::AudioClipRef audioClip, float vol) {
    if (Source.Get() == nullptr) return;  // reported on creation
    Source->PlayOneShot(std::move(audioClip), vol);
}

void SoundManager::SetBGSound(engine::AudioClipRef audioClip) {
    if (Source.Get() == nullptr) return;
    Source->SetClip(std::move(audioClip));
    // Play on a paused source resumes it; the music must start over.
    Source->UnPause();
    Source->Play();
}
