// The HUD's car stats: the per-car upgrade keys, the in-level upgrade, the stat bars and texts,
// and the rate prompt's store page.
#include <algorithm>
#include <cmath>
#include <string>

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "hud/HudWidgets.h"
#include "hud/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

using hud_widgets::SetLabel;
using hud_widgets::Show;

namespace {

// Keeps upgrade stats in two places: stored values keyed by car, and the selected car's working
// stats in GlobalData. UpgradePlayer checks price and limit against GlobalData, raises the stored
// values, copies them across, then charges, redraws the labels and reports the purchase.
// SetPlayerStats separately eases the bars and prints whole numbers, using GlobalData's health as
// the maximum.
constexpr int upgradePrice = 100;
constexpr int upgradeStep = 10;
constexpr int healthLimit = 150;
constexpr int statDefault = 40;

int ReadCarStat(const char* text) {
    // The current PlayerID is part of the key, so selecting another car switches all four stats. A
    // car with nothing stored reads 40, and its first upgrade stores 50.
    return engine::PlayerPrefs::GetInt(GlobalData::Key(text, GlobalData::PlayerID()), statDefault);
}

void WriteCarStat(const char* text, int value) {
    engine::PlayerPrefs::SetInt(GlobalData::Key(text, GlobalData::PlayerID()), value);
}

// Moves a bar's fill towards `target` by this frame's share.
void EaseBar(const engine::Ref<engine::Image>& bar, float target) {
    if (!bar.Get()) return;
    // The share is capped at 1 so a slow frame cannot overshoot. In a 0.02 s frame a bar covers a
    // tenth of its gap, going from 1.0 to 0.95 for a target of 0.5; from 0.2 s upwards it lands on
    // the target.
    const float t = std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
    bar->SetFillAmount(engine::Mathf::Lerp(bar->fillAmount(), target, t));
}

// The value truncated towards zero, kept inside the int range (not-a-number reads 0).
int Truncate(float value) {
    // Must come before the clamp, which lets not-a-number through, and converting that to int is
    // undefined. Ordinary values just lose their fraction: 37.9 gives 37.
    if (std::isnan(value)) return 0;
    const float limit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// Raises the car's four upgrade stats one step and copies them into the selected car's stats.
void AddUpgradeStep(UIManager& hud) {
    hud.health_pref(engine::SaturatingAdd(hud.health_pref(), upgradeStep));
    hud.damage_pref(engine::SaturatingAdd(hud.damage_pref(), upgradeStep));
    hud.attackSpeed_pref(engine::SaturatingAdd(hud.attackSpeed_pref(), upgradeStep));
    hud.range_pref(engine::SaturatingAdd(hud.range_pref(), upgradeStep));
    // UpgradePlayer tests its limit on GlobalData::Health, so without this copy the limit would
    // not see the new step.
    GlobalData::Health(hud.health_pref());
    GlobalData::Damage(hud.damage_pref());
    GlobalData::AttackSpeed(hud.attackSpeed_pref());
    GlobalData::Range(hud.range_pref());
}

void ReportUpgrade() {
    if (!GA_Analytics::ins) return;
    const bool hasCar = GameManager::instace && GameManager::instace->currentPlayer;
    const std::string car = hasCar ? GameManager::instace->currentPlayer->name() : "";
    GA_Analytics::ins->SoftPurchase("Coins", static_cast<float>(upgradePrice), "Upgrades", car);
}

}  // namespace

int UIManager::health_pref() const { return ReadCarStat(PrefKeys::HealthPref); }
void UIManager::health_pref(int value) { WriteCarStat(PrefKeys::HealthPref, value); }
int UIManager::damage_pref() const { return ReadCarStat(PrefKeys::DamagePref); }
void UIManager::damage_pref(int value) { WriteCarStat(PrefKeys::DamagePref, value); }
int UIManager::attackSpeed_pref() const { return ReadCarStat(PrefKeys::AttackSpeedPref); }
void UIManager::attackSpeed_pref(int value) { WriteCarStat(PrefKeys::AttackSpeedPref, value); }
int UIManager::range_pref() const { return ReadCarStat(PrefKeys::RangePref); }
void UIManager::range_pref(int value) { WriteCarStat(PrefKeys::RangePref, value); }

void UIManager::UpgradePlayer() {
    // Exactly 100 coins is refused; 101 is enough and leaves 1.
    if (GlobalData::Coins() <= upgradePrice) {
        ShowUpgradeFailMessage("Not Enough Coins");
        return;
    }
    // Only health is tested, and its limit stops all four stats. From 40, eleven steps of 10 reach
    // 150 and the twelfth is refused.
    if (GlobalData::Health() >= healthLimit) {
        ShowUpgradeFailMessage("You are maximum upgraded!!!");
        return;
    }
    // Both refusals return above this point, so a refused upgrade changes neither stats nor coins.
    AddUpgradeStep(*this);
    GlobalData::Coins(engine::SaturatingSubtract(GlobalData::Coins(), upgradePrice));
    ShowPlayerUpgradeStats();
    ReportUpgrade();
}

void UIManager::ShowUpgradeFailMessage(const std::string& message) {
    Show(statUpgradeFailGO, true);
    // The object is made active before its animator is told to play.
    if (statUpgradeFailGO) {
        if (auto animator = statUpgradeFailGO->GetComponent<engine::Animator>()) animator->Play();
    }
    SetLabel(statUpgradeFailMessage, message);
}

void UIManager::ShowPlayerUpgradeStats() {
    SetLabel(healthStatTxt, std::to_string(GlobalData::Health()));
    SetLabel(damageStatTxt, std::to_string(GlobalData::Damage()));
    SetLabel(attackSpeedStatTxt, std::to_string(GlobalData::AttackSpeed()));
    SetLabel(rangeStatTxt, std::to_string(GlobalData::Range()));
}

void UIManager::SetPlayerStats(float health, float stamina, float thirst, float hunger) {
    EaseBar(healthBar, health / static_cast<float>(GlobalData::Health()));
    EaseBar(staminaBar, stamina / 100.0f);
    EaseBar(thirstBar, thirst / 100.0f);
    EaseBar(hungerBar, hunger / 100.0f);
    // Thirst and hunger swap places here: SetPlayerTexts takes hunger before thirst, and as all
    // are ints the compiler would not notice a mix-up.
    SetPlayerTexts(Truncate(health), Truncate(stamina), Truncate(hunger), Truncate(thirst));
}

void UIManager::SetPlayerTexts(int _health, int _stamina, int _hunger, int _thirst) {
    // Health is shown against the car's own maximum, such as 35/60; the other three are out of a
    // fixed 100.
    SetLabel(healthTxt, std::to_string(_health) + "/" + std::to_string(GlobalData::Health()));
    SetLabel(staminaTxt, std::to_string(_stamina) + "/100");
    SetLabel(hungerTxt, std::to_string(_hunger) + "/100");
    SetLabel(thirstTxt, std::to_string(_thirst) + "/100");
}

void UIManager::RateUs() {
    // The stored 1 keeps OnQuestComplete from opening the rate prompt again.
    GlobalData::GameRated(1);
    engine::Application::OpenURL("https://play.google.com/store/apps/details?id=" +
                                 engine::Application::identifier());
}
