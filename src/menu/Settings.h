// The settings panel: music, effects and steering-sensitivity sliders with percentage labels,
// and a graphics quality choice shown by indicator images; every value is stored.
//
// The scene wires each slider's change event to SetMusic, SetSFX or SetSensitivity and each
// quality button to SetQuality with its level.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class Settings : public engine::Behaviour {
public:
    // Entry i is shown while quality level i is chosen.
    engine::RefVector<engine::GameObject> graphicImages;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> sfxSlider;
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Text> musicTxt;
    engine::Ref<engine::Text> sfxTxt;
    engine::Ref<engine::Text> sensTxt;

    // Takes the sound manager's source, puts the sliders and labels at the stored values (the
    // sliders notify their listeners as any change does) and shows the stored quality.
    void Start() override;

    // Stores the level and shows only its indicator (none for a level outside the list).
    void SetQuality(int qualityLevel);
    // The music slider's value becomes the sound manager's volume and the stored music volume.
    void SetMusic();
    // Stores the effects slider's value; the next effect played reads it.
    void SetSFX();
    void SetSensitivity();

    // A 0..1 value as a whole percentage: 0.5 gives "50%", 0.333 gives "33%".
    static std::string Percent(float value);
    // A stored volume or sensitivity as the sliders and the mixer can use it: within 0..1, and
    // the default 0.5 for a value that is not a number (an old or edited store may hold either).
    static float Usable(float stored);

private:
    engine::Ref<engine::AudioSource> mainSource;
};
