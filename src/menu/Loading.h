// The loading screen: a timed progress bar with rotating tips and the build's version, which
// loads the scene named on its object once the bar is nearly full.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AdsManager_new;

class Loading : public engine::Behaviour {
public:
    // Shown before every tip: an orange "Tip: " and then white text.
    static constexpr const char* TipPrefix = " <#FFA313>Tip: <#FFFFFF>";

    engine::Ref<engine::Image> loadingSlider;
    engine::Ref<engine::Text> versionTxt;
    engine::Ref<engine::Text> instructText;
    std::string SceneToLoad;
    float fillSpeed = 1.0f;
    // At least three tips: the bar shows the drawn one and then the two after it.
    std::vector<std::string> instructions;
    bool filling = true;
    bool isSceneLoading = false;
    int insNumber = 0;

    // Each enabling: version label, a freshly drawn first tip and the loading banner. The bar's
    // fill and a load already started are kept.
    void OnEnable() override;
    // Fills the bar by a fixed amount per frame, moves the tips on at 0.5 and 0.8, and on the
    // frame after the bar reached 0.9 hides the banners and loads SceneToLoad, once.
    void LateUpdate() override;

private:
    void ShowTip(int index);
    void ShowLoadingBanner();
    void HideBanners();
    void LoadNextScene();
};
