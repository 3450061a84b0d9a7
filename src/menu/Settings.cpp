// The settings panel's stored sliders and quality indicators.
#include "menu/Settings.h"

#include <cmath>

#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"

namespace {
// Puts `slider` at `stored` and its label at the stored percentage.
void ShowStored(const engine::Ref<engine::Slider>& slider, const engine::Ref<engine::Text>& label,
                float (*stored)()) {
    if (slider) slider->SetValue(stored());
    if (label) label->SetText(Settings::Percent(stored()));
}
}  // namespace

std::string Settings::Percent(float value) {
    return std::to_string(std::lround(value * 100.0f)) + "%";
}

void Settings::Start() {
    if (engine::Ref<SoundManager> sound = engine::FindObjectOfType<SoundManager>()) {
        mainSource = sound->GetComponentInChildren<engine::AudioSource>();
    }
    scene_fields::Require(mainSource, *this, "Settings", "the sound manager's audio source");
    scene_fields::Require(musicSlider, *this, "Settings", "musicSlider");
    scene_fields::Require(sfxSlider, *this, "Settings", "sfxSlider");
    scene_fields::Require(sensitivitySlider, *this, "Settings", "sensitivitySlider");
    ShowStored(musicSlider, musicTxt, &GlobalData::musicVolume);
    ShowStored(sfxSlider, sfxTxt, &GlobalData::sfxVolume);
    ShowStored(sensitivitySlider, sensTxt, &GlobalData::sensitivity);
    SetQuality(GlobalData::qualityLevel());
}

void Settings::SetQuality(int qualityLevel) {
    GlobalData::qualityLevel(qualityLevel);
    for (std::size_t i = 0; i < graphicImages.size(); ++i) {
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
