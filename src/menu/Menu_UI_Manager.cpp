// The main menu's start, coin labels, map and button actions.
#include "menu/Menu_UI_Manager.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager_new.h"
#include "analytics/GA_Analytics.h"
#include "data/Figures.h"
#include "data/GlobalData.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

// Draws the main menu from the values stored in GlobalData and passes its buttons' requests on to
// the ad manager, the store and the platform. Awake claims the shared handle and applies the test
// values, so that the coin labels and the map drawn by Start already include them. Other menu code
// reaches the shared labels and buttons through ins, and calls UpdateCoinsTxt after changing the
// balance, since the labels do not follow it by themselves.
engine::Ref<Menu_UI_Manager> Menu_UI_Manager::ins;

namespace {
// The progress label in SetMap spells out its own "/10", so a change here has to be made there
// too.
constexpr int kLevelsPerStage = 10;
constexpr int kLastStage = 4;
constexpr int kTestQuestCoins = 2200;
constexpr int kTestUnlockedLevels = 20;

// An empty handle is skipped, so a scene may leave out a label without stopping the rest of the
// drawing.
void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// Defined here because the header only declares Image and Text, while the handles to them may need
// the full types when they are created and released.
Menu_UI_Manager::Menu_UI_Manager() = default;
Menu_UI_Manager::~Menu_UI_Manager() = default;

void Menu_UI_Manager::Awake() {
    if (!ins) ins = this;
    if (!testCoins) return;
    GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), coins));
    GlobalData::QuestCoins(engine::SaturatingAdd(GlobalData::QuestCoins(), kTestQuestCoins));
    // Set rather than added, unlike the coins: a higher stored counter drops to 20, which the map
    // shows as its third location at "(0/10)".
    GlobalData::UnlockedLevels(kTestUnlockedLevels);
}

void Menu_UI_Manager::Start() {
    if (AdsManager_new::ins) {
        AdsManager_new::ins->ShowSimpleOrMedRecBanner(engine::AdSize::Banner(), engine::AdPosition::Top);
    }
    engine::Time::SetTimeScale(1.0f);
    UpdateCoinsTxt();
    SetMap();
    if (SoundManager::ins) SoundManager::ins->SetBGSound(SoundManager::ins->clipMenu);
}

void Menu_UI_Manager::OnDisable() {
    if (GA_Analytics::ins) GA_Analytics::ins->MenuProgress(GA_Analytics::EventClick::menuExit);
}

void Menu_UI_Manager::UpdateCoinsTxt() {
    for (const engine::Ref<engine::Text>& label : coinsTxt) {
        SetLabel(label, Figure(GlobalData::Coins()));
    }
}

void Menu_UI_Manager::SetMap() {
    // A stored value below 0 (an old or edited store) shows as the first stage at 0.
    const int stored = GlobalData::UnlockedLevels();
    const int unlocked = std::max(stored, 0);
    if (unlocked != stored)
        engine::Log::Write("Menu_UI_Manager: stored level " + std::to_string(stored) + " is below 0; 0 is shown");
    // Stages count from 0: 23 unlocked levels give stage 2 and "(3/10)", while 57 would give stage
    // 5, is held at 4 and reads "(7/10)".
    const int stage = std::clamp(unlocked / kLevelsPerStage, 0, kLastStage);
    // Checked before anything is drawn, so a list that is too short leaves the labels and markers
    // as they were.
    if (stage >= static_cast<int>(mapData.size())) {
        scene_fields::Report(*this, "Menu_UI_Manager",
                             "mapData holds " + std::to_string(mapData.size()) +
                                 " locations; stage " + std::to_string(stage) + " needs more");
        return;
    }
    SetLabel(locationTxt, mapData[static_cast<std::size_t>(stage)].locationName);
    SetLabel(mapProgressTxt, "(" + std::to_string(unlocked % kLevelsPerStage) + "/10)");
    for (std::size_t i = 0; i < mapData.size(); ++i) {
        const engine::Ref<engine::Image>& marker = mapData[i].marker;
        if (!marker) continue;
        const int index = static_cast<int>(i);
        // At stage 2, markers 0 to 2 get the unlocked sprite, 0 and 1 also the completed tint, and
        // 3 and 4 the lock.
        marker->SetSprite(index > stage ? lockMarker : unlockMarker);
        // Passed stages keep their tint for the life of the scene; nothing resets it.
        if (index < stage) marker->color = completedColor;
        // Comes after the sprite change, because the native size is that of the sprite now set.
        marker->SetNativeSize();
    }
}

void Menu_UI_Manager::ShowUpgrade(const std::string& upgradeFector) {
    for (const engine::Ref<engine::Text>& label : upgradeFectorTxt) SetLabel(label, upgradeFector);
}

void Menu_UI_Manager::SetDayNight(int index) { GlobalData::IsDayTime(index); }

void Menu_UI_Manager::ShowInterstitial() {
    // Written even when no ad manager is live, so the log shows requests, not adverts shown.
    engine::Log::Write("inter call");
    if (AdsManager_new::ins) AdsManager_new::ins->ShowInterstitial();
}

void Menu_UI_Manager::ShowRewardedAd() {
    if (AdsManager_new::ins) AdsManager_new::ins->ShowRewardedVideo(RewardType::freeCoins);
}

void Menu_UI_Manager::ShowRewardedCarAd() {
    if (AdsManager_new::ins) AdsManager_new::ins->ShowRewardedVideo(RewardType::playerPurchase);
}

void Menu_UI_Manager::OpenUrl(const std::string& url) { engine::Application::OpenURL(url); }
