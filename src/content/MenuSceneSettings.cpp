// The menu's settings: music, effects and sensitivity sliders with their percentages and small
// "-" and "+" buttons that step a slider by a tenth (a script can click but not drag), and the
// three graphics quality levels with their indicators.
#include <algorithm>
#include <cmath>

#include "content/MenuSceneParts.h"
#include "menu/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;

namespace menu_scene {
namespace {

const Vector2 kCentre{0.5f, 0.5f};
constexpr float kStep = 0.1f;

// The value a tenth up or down, kept on whole tenths so that repeated steps do not drift.
float Stepped(float value, float step) {
    return std::clamp(std::round((value + step) * 10.0f) / 10.0f, 0.0f, 1.0f);
}

// The slider's object is a clear strip as tall as a fingertip; its track, fill and handle are
// drawn inside it. The fill and the handle take their size from the anchors the slider moves.
Ref<engine::Slider> MakeSlider(const std::string& name, Transform* panel, float y) {
    Ref<engine::Image> strip = ui::Picture(name, panel, {{0, y}, {420, ui::kTouchTarget}, kCentre}, Color(0, 0, 0, 0));
    Ref<engine::Slider> slider = strip->gameObject()->AddComponent<engine::Slider>();
    Ref<engine::Image> track = ui::Picture("Track", strip->transform(), {{0, 0}, {420, 24}, kCentre}, Color(0.25f, 0.25f, 0.3f));
    Ref<engine::Image> fill = ui::Picture("Fill", track->transform(), {{0, 0}, {0, 0}, kCentre}, Color(1, 0.75f, 0.1f));
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    slider->handleRect = ui::Picture("Handle", track->transform(), {{0, 0}, {36, 20}, kCentre}, Color(0.92f, 0.92f, 0.95f))
                             ->GetComponent<engine::RectTransform>();
    // At the top of its range until the stored value arrives: a stored 0 then still notifies,
    // so a muted player's music starts muted. Set after the parts, so that they are placed.
    slider->SetValueWithoutNotify(1.0f);
    return slider;
}

// One setting row: caption, slider, percentage label, and the step buttons beside the slider.
Ref<engine::Slider> SettingRow(const std::string& name, const std::string& caption, Transform* panel, float y,
                               Ref<engine::Text>& label) {
    const float button = ui::kTouchTarget;
    ui::Label(name + "Caption", panel, caption, {{-470, y}, {200, 40}, kCentre}, 30);
    Ref<engine::Slider> slider = MakeSlider(name + "Slider", panel, y);
    label = ui::Label(name + "Text", panel, "", {{440, y}, {120, 40}, kCentre}, 30);
    Ref<engine::Button> down = ui::Button(name + "Down", panel, "-", {{-300, y}, {button, button}, kCentre});
    Ref<engine::Button> up = ui::Button(name + "Up", panel, "+", {{300, y}, {button, button}, kCentre});
    engine::Slider* s = slider.Get();
    Wire(*down, slider, "Step(-0.1)", [s] { s->SetValue(Stepped(s->value(), -kStep)); });
    Wire(*up, slider, "Step(+0.1)", [s] { s->SetValue(Stepped(s->value(), kStep)); });
    return slider;
}

void AddQuality(Settings& settings, Transform* panel) {
    const char* names[] = {"QualityLow", "QualityMedium", "QualityHigh"};
    const char* captions[] = {"LOW", "MEDIUM", "HIGH"};
    Settings* s = &settings;
    for (int i = 0; i < 3; ++i) {
        Ref<engine::Button> button = ui::Button(names[i], panel, captions[i], {{-250.0f + 250.0f * i, -190}, {220, 80}, kCentre});
        Wire(*button, Ref<engine::Object>(&settings), "SetQuality(" + std::to_string(i) + ")", [s, i] { s->SetQuality(i); });
        Ref<engine::Image> mark = ui::Picture("QualityIndicator" + std::to_string(i), button->transform(),
                                              {{0, -30}, {60, 10}, kCentre}, Color(0.3f, 0.9f, 0.4f));
        mark->gameObject()->SetActive(false);
        settings.graphicImages.push_back(mark->gameObject());
    }
}

}  // namespace

void BuildSettings(MenuParts& parts) {
    Transform* panel = parts.settings->transform();
    Ref<GameObject> object = Inactive("SettingsManager");
    Ref<Settings> settings = object->AddComponent<Settings>();
    Settings* s = settings.Get();
    settings->musicSlider = SettingRow("Music", "Music", panel, 150, settings->musicTxt);
    settings->sfxSlider = SettingRow("Sfx", "Effects", panel, 50, settings->sfxTxt);
    settings->sensitivitySlider = SettingRow("Sensitivity", "Sensitivity", panel, -50, settings->sensTxt);
    settings->musicSlider->onValueChanged.AddCall(settings, "SetMusic", [s](float) { s->SetMusic(); });
    settings->sfxSlider->onValueChanged.AddCall(settings, "SetSFX", [s](float) { s->SetSFX(); });
    settings->sensitivitySlider->onValueChanged.AddCall(settings, "SetSensitivity", [s](float) { s->SetSensitivity(); });
    AddQuality(*settings, panel);
    object->SetActive(true);
}

}  // namespace menu_scene
