// The settings panel's stored sliders and quality indicators.
#include "menu/Settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"
#include "platform/core/Log.h"

namespace {
// Puts `slider` at the stored value and its label at its percentage; a stored value outside
// 0..1 shows as the nearest usable one, with a log line.
void ShowStored(const engine::Ref<engine::Slider>& slider, const engine::Ref<engine::Text>& label,
                float (*stored)(), const char* name) {
    const float value = Settings::Usable(stored());
    // Written as a negated equality so that NaN is logged too, since NaN equals nothing. A stored
    // 1.7 becomes 1.0, differs from the store and is logged as "100%".
    if (!(value == stored()))
        engine::Log::Write(std::string("Settings: stored ") + name + " " + std::to_string(stored()) +
                           " is outside 0 to 1; " + Settings::Percent(value) + " is used");
    // Where the change event is wired, this can run the matching setter at once, which writes the
    // usable value back over the stored one. That is why the log line above reads the store first.
    if (slider) slider->SetValue(value);
    if (label) label->SetText(Settings::Percent(value));
}
}  // namespace

float Settings::Usable(float stored) {
    // NaN needs its own test because clamp's comparisons are all false for it and would return it
    // unchanged.
    return std::isnan(stored) ? 0.5f : std::clamp(stored, 0.0f, 1.0f);
}

std::string Settings::Percent(float value) {
    // lround rounds to the nearest whole number with halves away from zero, so 0.125 gives 12.5
    // and then "13%".
    return std::to_string(std::lround(value * 100.0f)) + "%";
}

void Settings::Start() {
    if (engine::Ref<SoundManager> sound = engine::FindObjectOfType<SoundManager>()) {
        // Taken before the sliders are filled, because moving the music slider can call SetMusic,
        // which passes the volume on to this source.
        mainSource = sound->GetComponentInChildren<engine::AudioSource>();
    }
    // These checks only log. A missing field does not stop the setup, as each later use tests its
    // own field again.
    scene_fields::Require(mainSource, *this, "Settings", "the sound manager's audio source");
    scene_fields::Require(musicSlider, *this, "Settings", "musicSlider");
    scene_fields::Require(sfxSlider, *this, "Settings", "sfxSlider");
    scene_fields::Require(sensitivitySlider, *this, "Settings", "sensitivitySlider");
    ShowStored(musicSlider, musicTxt, &GlobalData::musicVolume, "musicVolume");
    ShowStored(sfxSlider, sfxTxt, &GlobalData::sfxVolume, "sfxVolume");
    ShowStored(sensitivitySlider, sensTxt, &GlobalData::sensitivity, "sensitivity");
    SetQuality(GlobalData::qualityLevel());
}

void Settings::SetQuality(int qualityLevel) {
    GlobalData::qualityLevel(qualityLevel);
    for (std::size_t i = 0; i < graphicImages.size(); ++i) {
        // A level outside the list matches no index and hides every indicator, though the level
        // itself has already been stored.
        if (graphicImages[i]) graphicImages[i]->SetActive(static_cast<int>(i) == qualityLevel);
    }
}

void Settings::SetMusic() {
    if (!musicSlider) return;
    const float value = musicSlider->value();
    if (mainSource) mainSource->SetVolume(value);
    GlobalData::musicVolume(value);
    if (musicTxt) musicTxt->SetText(Percent(value));
}

void Settings::SetSFX() {
    if (!sfxSlider) return;
    GlobalData::sfxVolume(sfxSlider->value());
    if (sfxTxt) sfxTxt->SetText(Percent(GlobalData::sfxVolume()));
}

void Settings::SetSensitivity() {
    if (!sensitivitySlider) return;
    GlobalData::sensitivity(sensitivitySlider->value());
    if (sensTxt) sensTxt->SetText(Percent(GlobalData::sensitivity()));
}
