// One garage car: its stored values, its lock state in the menu's shared buttons and its
// upgrade step.
#include "menu/Player.h"

#include "data/Figures.h"
#include "data/GlobalData.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/PlayerSelection.h"
#include "menu/SceneFields.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

namespace {
constexpr int kUpgradeStep = 10;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

engine::Ref<engine::GameObject> DirectChild(const engine::Transform& parent, const char* name) {
    for (engine::Transform* child : parent.children()) {
        if (child->name() == name) return engine::Ref<engine::GameObject>(child->gameObject());
    }
    return {};
}
}  // namespace

int Player::Stored(const char* text, int fallback) const {
    return engine::PlayerPrefs::GetInt(GlobalData::Key(text, playerID), fallback);
}
void Player::Store(const char* text, int value) const {
    engine::PlayerPrefs::SetInt(GlobalData::Key(text, playerID), value);
}

int Player::unlocked() const { return Stored(PrefKeys::Car, 0); }
void Player::unlocked(int value) { Store(PrefKeys::Car, value); }
int Player::videos_watched() const { return Stored(PrefKeys::CarVideosWatched, 0); }
void Player::videos_watched(int value) { Store(PrefKeys::CarVideosWatched, value); }
int Player::health_pref() const { return Stored(PrefKeys::HealthPref, minSpecs); }
void Player::health_pref(int value) { Store(PrefKeys::HealthPref, value); }
int Player::damage_pref() const { return Stored(PrefKeys::DamagePref, minSpecs); }
void Player::damage_pref(int value) { Store(PrefKeys::DamagePref, value); }
int Player::attackSpeed_pref() const { return Stored(PrefKeys::AttackSpeedPref, minSpecs); }
void Player::attackSpeed_pref(int value) { Store(PrefKeys::AttackSpeedPref, value); }
int Player::range_pref() const { return Stored(PrefKeys::RangePref, minSpecs); }
void Player::range_pref(int value) { Store(PrefKeys::RangePref, value); }

void Player::Awake() {
    highlighter = DirectChild(*transform(), "Highlighter");
    locker = DirectChild(*transform(), "Lock");
    engine::Ref<engine::Button> button = GetComponent<engine::Button>();
    if (!button) {
        scene_fields::Report(*this, "Player", "no Button on the car's object");
        return;
    }
    // The button lives on this car's own object, so a plain pointer cannot outlive this car's
    // memory, and a counted handle here would keep the object alive through its own button.
    Player* self = this;
    button->onClick.AddListener([self] {
        engine::Ref<Player> car(self);
        if (car && PlayerSelection::ins) PlayerSelection::ins->ShowPlayer(car->playerID);
    });
}

void Player::Start() {
    if (playerID == 0) unlocked(1);
    Show(locker, unlocked() == 0);
}

void Player::Unlock() {
    unlocked(1);
    UpdateLockUI();
}

void Player::UpdateLockUI() {
    if (playerID == 0) unlocked(1);
    const bool open = unlocked() != 0;
    Show(locker, !open);
    Menu_UI_Manager* ui = Menu();
    if (!ui) return;
    Show(ui->buyButtons, !open);
    Show(ui->playButton, open);
    // A car the player does not own cannot be upgraded: its button would spend coins on it.
    const bool upgradable = open && health_pref() < maxSpecs;
    Show(ui->upgradeBtn, upgradable);
    ui->ShowUpgrade(upgradable ? "+10" : "");
}

void Player::UpdateStats() {
    Menu_UI_Manager* ui = Menu();
    if (!ui) return;
    SetLabel(ui->healthTxt, std::to_string(health_pref()));
    SetLabel(ui->damageTxt, std::to_string(damage_pref()));
    SetLabel(ui->attackSpeedTxt, std::to_string(attackSpeed_pref()));
    SetLabel(ui->rangeTxt, std::to_string(range_pref()));
}

void Player::Upgrade() {
    health_pref(engine::SaturatingAdd(health_pref(), kUpgradeStep));
    damage_pref(engine::SaturatingAdd(damage_pref(), kUpgradeStep));
    attackSpeed_pref(engine::SaturatingAdd(attackSpeed_pref(), kUpgradeStep));
    range_pref(engine::SaturatingAdd(range_pref(), kUpgradeStep));
    UpdateStats();
    // Only an exact hit ends it here; bounds that are not ten apart are caught by UpdateLockUI
    // the next time the car is put on show.
    if (health_pref() != maxSpecs) return;
    if (Menu_UI_Manager* ui = Menu()) {
        ui->ShowUpgrade("");
        Show(ui->upgradeBtn, false);
    }
}

void Player::OnPlayerClick(bool status) {
    Show(highlighter, status);
    if (Menu_UI_Manager* ui = Menu()) {
        SetLabel(ui->priceTxt, Figure(price_Coins));
        SetLabel(ui->upgradePriceTxt, Figure(price_upgrade));
        SetLabel(ui->adsTxt, std::to_string(videos_watched()) + "/" + std::to_string(price_Ads));
        SetLabel(ui->playerNameTxt, name);
    }
    UpdateLockUI();
}

Menu_UI_Manager* Player::Menu() const {
    if (Menu_UI_Manager::ins) return Menu_UI_Manager::ins.Get();
    scene_fields::Report(*this, "Player", "no live Menu_UI_Manager; the garage labels are skipped");
    return nullptr;
}
