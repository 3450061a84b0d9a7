// Shared scene pieces.
#include "content/SceneParts.h"

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "menu/EnvSettings.h"
#include "menu/SoundManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace content {

// Create hands back an active object, so it is switched off here before the caller adds a
// component. The caller has to end with SetActive(true), or the behaviours it added stay asleep.
Ref<GameObject> Inactive(const std::string& name, engine::Transform* parent) {
    Ref<GameObject> object = GameObject::Create(name, parent);
    object->SetActive(false);
    return object;
}

// The sun is made active and separately from the EnvSettings object; dLight is the link between
// the two. The returned component is already awake.
Ref<EnvSettings> AddDayNight(engine::Quaternion sunRotation) {
    Ref<GameObject> sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(sunRotation);
    Ref<engine::Light> light = sun->AddComponent<engine::Light>(engine::LightType::Directional);
    Ref<GameObject> object = Inactive("EnvSettings");
    Ref<EnvSettings> look = object->AddComponent<EnvSettings>();
    look->dLight = light;
    look->daySky = engine::Material::SkyGradient("DaySky", Color(0.35f, 0.6f, 0.95f), Color(0.8f, 0.9f, 1.0f));
    look->dayAmbientColor = Color(0.55f, 0.55f, 0.6f);
    look->dayDLColor = Color(1.0f, 0.95f, 0.85f);
    look->nightSky = engine::Material::SkyGradient("NightSky", Color(0.02f, 0.03f, 0.1f), Color(0.1f, 0.1f, 0.25f));
    look->nightAmbientColor = Color(0.07f, 0.08f, 0.15f);
    look->nightDLColor = Color(0.16f, 0.19f, 0.32f);
    // Activation comes last because it wakes EnvSettings, which must find the light and both sets
    // of sky and colours in place.
    object->SetActive(true);
    return look;
}

// There are no fields to fill in here, so the object skips the inactive stage.
void AddAnalytics() { GameObject::Create("GA_Analytics")->AddComponent<GA_Analytics>(); }

Ref<SoundManager> AddSoundManager() {
    Ref<GameObject> object = Inactive("SoundManager");
    // The source goes on the same object ahead of SoundManager, and its loop flag and volume are
    // set before anything wakes.
    Ref<engine::AudioSource> source = object->AddComponent<engine::AudioSource>();
    source->SetLoop(true);
    // The music plays at the stored volume in every scene, not only once the settings open.
    source->SetVolume(GlobalData::musicVolume());
    Ref<SoundManager> sound = object->AddComponent<SoundManager>();
    sound->click_clip = engine::AudioClips::Get("click");
    sound->unlock_clip = engine::AudioClips::Get("unlock");
    sound->collect_clip = engine::AudioClips::Get("coin");
    sound->upgrade_clip = engine::AudioClips::Get("upgrade");
    sound->clipMenu = engine::AudioClips::Get("menu_music");
    sound->clip_Gameplay = engine::AudioClips::Get("gameplay_music");
    sound->clip_HereWeGo = engine::AudioClips::Get("here_we_go");
    // All seven clips are assigned by now, so the manager can use any of them from the moment it
    // wakes.
    object->SetActive(true);
    return sound;
}

}  // namespace content
