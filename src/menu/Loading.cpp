// The loading screen's set-up and fill step.
#include "menu/Loading.h"

#include "ads/AdsManager_new.h"
#include "menu/SceneFields.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
constexpr float kNextTipFill = 0.5f;
constexpr float kLastTipFill = 0.8f;
constexpr float kLoadFill = 0.9f;
}  // namespace

void Loading::OnEnable() {
    filling = true;
    if (scene_fields::Require(versionTxt, *this, "Loading", "versionTxt")) {
        versionTxt->SetText("v" + engine::Application::version());
    }
    const int count = static_cast<int>(instructions.size());
    if (count < 3) {
        scene_fields::Report(
            *this, "Loading",
            "instructions holds " + std::to_string(count) + " tips; at least 3 are needed");
    }
    // The two tips after the drawn one must exist, so the draw stops two short of the end.
    insNumber = engine::Random::Range(0, count - 2);
    ShowTip(insNumber);
    ShowLoadingBanner();
}

void Loading::LateUpdate() {
    if (isSceneLoading) return;
    if (!filling) {
        LoadNextScene();
        return;
    }
    if (!scene_fields::Require(loadingSlider, *this, "Loading", "loadingSlider")) {
        filling = false;  // without a bar there is nothing to wait for
        return;
    }
    // The bar advances by the physics step, not the frame time: a fixed amount per frame.
    const float fill =
        loadingSlider->fillAmount() + engine::Time::fixedDeltaTime() / 100.0f * fillSpeed;
    loadingSlider->SetFillAmount(fill);
    const float shown = loadingSlider->fillAmount();
    if (shown >= kNextTipFill) ShowTip(insNumber + 1);
    if (shown >= kLastTipFill) ShowTip(insNumber + 2);
    if (shown >= kLoadFill) filling = false;
}

// Shows tip `index` after the prefix; a tip the list lacks leaves the label as it was.
void Loading::ShowTip(int index) {
    if (index < 0 || index >= static_cast<int>(instructions.size())) return;
    if (!scene_fields::Require(instructText, *this, "Loading", "instructText")) return;
    instructText->SetText(TipPrefix + instructions[static_cast<std::size_t>(index)]);
}

void Loading::ShowLoadingBanner() {
    if (!AdsManager_new::ins) return;
    AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::MediumRectangle(), engine::AdPosition::BottomLeft);
}

void Loading::HideBanners() {
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::Banner());
    if (AdsManager_new::ins) AdsManager_new::ins->HideSimpleOrMedRecBanner(engine::AdSize::MediumRectangle());
}

void Loading::LoadNextScene() {
    HideBanners();
    isSceneLoading = true;
    engine::SceneManager::LoadScene(SceneToLoad);
}
