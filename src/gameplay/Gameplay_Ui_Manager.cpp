// The overlay's fades (which ignore the time scale), its timer filler and the score hand-over.
#include "gameplay/Gameplay_Ui_Manager.h"

#include <string>
#include <utility>

#include "data/GlobalData.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

namespace {
constexpr float fadeInSeconds = 0.2f;
constexpr float fadeOutSeconds = 0.5f;
// Scaled game time between the start of a fade-in and its fade-out.
constexpr float holdSeconds = 0.5f;
}  // namespace

Gameplay_Ui_Manager::Gameplay_Ui_Manager() = default;
Gameplay_Ui_Manager::~Gameplay_Ui_Manager() = default;

void Gameplay_Ui_Manager::Awake() {
    // Invoke finds its target by this string, so it must match the name FadeScreen passes.
    // Registering in Awake has it ready before Start calls FadeScreen.
    RegisterInvoke("FadeOut", [this] { FadeOut(); });
}

void Gameplay_Ui_Manager::Start() {
    engine::Transform* filler = timer_img ? timer_img->transform()->GetChild(1) : nullptr;
    if (filler) {
        timerFiller_img = filler->GetComponent<engine::Image>();
    } else {
        engine::Log::Write(
            "Gameplay_Ui_Manager on '" + name() +
            "': timer_img is not set or has no child 1; the countdown has no filler");
    }
    FadeScreen(true);
}

engine::Text* Gameplay_Ui_Manager::TimerLabel() {
    if (!timer_img) return nullptr;
    // The label is looked up again once it is inactive or no longer below timer_img; otherwise the
    // cached one is returned.
    const bool stillThere = timerLabel && timerLabel->gameObject()->activeInHierarchy() &&
                            timerLabel->transform()->IsChildOf(*timer_img->transform());
    if (!stillThere) timerLabel = timer_img->GetComponentInChildren<engine::Text>();
    return timerLabel.Get();
}

void Gameplay_Ui_Manager::SetFadeImage(engine::Ref<engine::Image> image) {
    fadeImg = std::move(image);
}

void Gameplay_Ui_Manager::FadeScreen(bool fadeOutToo) {
    FadeIn();
    // The wait counts from the start of the fade-in: at normal speed 0.2 s go on fading and about
    // 0.3 s stay opaque. The wait is scaled but the fades are not, so at time scale 0 the overlay
    // stays opaque until game time runs again.
    if (fadeOutToo) Invoke("FadeOut", holdSeconds);
}

void Gameplay_Ui_Manager::LevelEnded(bool success, int totalScore) {
    (void)success;  // the result panels are the level flow's business
    // The sum stops at the integer limit instead of wrapping to a negative balance. Failed rides
    // add coins here too.
    GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), totalScore));
    engine::Log::Write("Score : " + std::to_string(totalScore));
}

void Gameplay_Ui_Manager::FadeIn() {
    if (fadeImg.Get()) fadeImg->CrossFadeAlpha(1.0f, fadeInSeconds, true);
}

void Gameplay_Ui_Manager::FadeOut() {
    if (fadeImg.Get()) fadeImg->CrossFadeAlpha(0.0f, fadeOutSeconds, true);
}
