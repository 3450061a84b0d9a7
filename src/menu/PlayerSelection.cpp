// The garage's car on show, purchases, upgrades, rewarded views and the choice of car.
#include "menu/PlayerSelection.h"

#include <string>

#include "analytics/GA_Analytics.h"
#include "data/GlobalData.h"
#include "menu/Album.h"
#include "menu/Menu_UI_Manager.h"
#include "menu/Player.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

// Keeps one car on show and applies purchases, upgrades and rewarded views to it. ShowPlayer is
// where activePlayer changes, and the other actions reach the car through Shown, doing nothing
// when it gives null. Paid actions take the price first, then change the car, raise the counters,
// report to analytics and play a sound. Being on show does not make a car the chosen one:
// SelectPlayer stores that, and Start reads it back.
engine::Ref<PlayerSelection> PlayerSelection::ins;

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void ReportPurchase(int price, const char* itemType, const std::string& itemId) {
    if (!GA_Analytics::ins) return;
    GA_Analytics::ins->SoftPurchase("Coins", static_cast<float>(price), itemType, itemId);
}
}  // namespace

// Defined here, where Player and Animator are complete types; the header only declares them, and
// the handle members may need more than that.
PlayerSelection::PlayerSelection() = default;
PlayerSelection::~PlayerSelection() = default;

void PlayerSelection::Awake() {
    if (!ins) ins = this;
    // Without a container the garage still holds ins, but playerBtn stays empty, so IsCar refuses
    // every number and no car is shown.
    if (!scene_fields::Require(btnContainer, *this, "PlayerSelection", "btnContainer")) return;
    // The position in this list serves as the car's number: a click passes the car's playerID, and
    // ShowPlayer uses it as an index both here and in playerGo, so the three must agree.
    playerBtn = btnContainer->GetComponentsInChildren<Player>();
}

// A stored car outside the garage (an old or edited store) shows the nearest car; the stored
// value stays until a car is chosen.
void PlayerSelection::Start() {
    const int stored = GlobalData::PlayerID();
    const int cars = static_cast<int>(std::min(playerBtn.size(), playerGo.size()));
    // With 5 buttons, 4 models and a stored 9, car 3 is shown. An empty garage skips the clamp,
    // whose upper bound would be -1 and below the lower one, and leaves ShowPlayer to report the
    // stored number.
    const int shown = cars > 0 ? std::clamp(stored, 0, cars - 1) : stored;
    if (shown != stored)
        engine::Log::Write("PlayerSelection: stored car " + std::to_string(stored) + " is outside the garage; car " +
                           std::to_string(shown) + " is shown");
    ShowPlayer(shown);
}

bool PlayerSelection::IsCar(int playerID) const {
    if (playerID < 0 || playerID >= static_cast<int>(playerBtn.size()) ||
        playerID >= static_cast<int>(playerGo.size())) {
        return false;
    }
    const auto index = static_cast<std::size_t>(playerID);
    // A number within both lists is still refused when its button or model entry is empty, so
    // callers may use both entries without a further check.
    return playerBtn[index] && playerGo[index];
}

Player* PlayerSelection::Shown() const {
    if (!IsCar(activePlayer)) return nullptr;
    return playerBtn[static_cast<std::size_t>(activePlayer)].Get();
}

void PlayerSelection::ShowPlayer(int playerID) {
    if (!IsCar(playerID)) {
        scene_fields::Report(*this, "PlayerSelection",
                             "car " + std::to_string(playerID) + " has no button and model (" +
                                 std::to_string(playerBtn.size()) + " buttons, " +
                                 std::to_string(playerGo.size()) + " models)");
        return;
    }
    const auto next = static_cast<std::size_t>(playerID);
    if (Menu_UI_Manager::ins) {
        Menu_UI_Manager* ui = Menu_UI_Manager::ins.Get();
        // The model's own object name, not the car's display name.
        SetLabel(ui->menuPlayerNameTxt, playerGo[next]->name());
        SetLabel(ui->qualityTxt, playerBtn[next]->quality);
    }
    // The old car is hidden before the new one is shown because they can be the same: activePlayer
    // starts at 0, so showing car 0 first hides and then shows it. The other order would leave its
    // model hidden.
    if (Player* previous = Shown()) {
        Show(playerGo[static_cast<std::size_t>(activePlayer)], false);
        previous->OnPlayerClick(false);
    }
    Show(playerGo[next], true);
    // Last, so the shared buttons end in the new car's state.
    playerBtn[next]->OnPlayerClick(true);
    // OnPlayerClick fills the price, advert and name labels but not the four specs, so they are
    // refreshed separately.
    playerBtn[next]->UpdateStats();
    // Changed only now, because Shown and the hiding step above need the number of the previous
    // car.
    activePlayer = playerID;
}

void PlayerSelection::BuyUsing_Coins() {
    Player* car = Shown();
    // A balance equal to the price is enough: 500 coins buy a car at 500 and leave 0. With fewer,
    // nothing is changed or reported.
    if (!car || GlobalData::Coins() < car->price_Coins) return;
    const int price = car->price_Coins;
    GlobalData::Coins(engine::SaturatingSubtract(GlobalData::Coins(), price));
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
    // Stores the unlocked state and also swaps the shared buy button for the play button, through
    // the car's UpdateLockUI.
    UnlockPlayer();
    // The daily tasks and the profile count what the garage sells.
    GlobalData::SoftPurchase_Any(engine::SaturatingAdd(GlobalData::SoftPurchase_Any(), 1));
    GlobalData::TotalPlayerPurchased(engine::SaturatingAdd(GlobalData::TotalPlayerPurchased(), 1));
    ReportPurchase(price, "Players", car->name);
    PlaySound(&SoundManager::unlock_clip);
}

void PlayerSelection::UnlockPlayer() {
    if (Player* car = Shown()) car->Unlock();
}

void PlayerSelection::UpgradePlayer() {
    Player* car = Shown();
    if (!car || GlobalData::Coins() < car->price_upgrade) return;
    const int price = car->price_upgrade;
    GlobalData::Coins(engine::SaturatingSubtract(GlobalData::Coins(), price));
    if (Menu_UI_Manager::ins) Menu_UI_Manager::ins->UpdateCoinsTxt();
    // Stores the raised specs under the car's own keys and refreshes the spec labels; the copy
    // into GlobalData's stats is left to SelectPlayer.
    car->Upgrade();
    GlobalData::SoftPurchase_Upgrade(engine::SaturatingAdd(GlobalData::SoftPurchase_Upgrade(), 1));
    GlobalData::TotalUpgrades(engine::SaturatingAdd(GlobalData::TotalUpgrades(), 1));
    if (selectionAnim) selectionAnim->Play("Upgrade");
    ReportPurchase(price, "Upgrades", car->name);
    PlaySound(&SoundManager::upgrade_clip);
}

void PlayerSelection::BuyUsing_Ads() {}

void PlayerSelection::OnVideo_Watched() {
    Player* car = Shown();
    if (!car) return;
    const int watched = car->videos_watched();
    // The view being paid out is not yet in the stored count, hence the + 1. At an advert price of
    // 3, the first two views store 1 and 2; the third finds 2 + 1 equal to 3 and unlocks the car,
    // with the count left at 2.
    if (car->price_Ads == watched + 1) {
        UnlockPlayer();
    } else {
        car->videos_watched(engine::SaturatingAdd(watched, 1));
    }
    // Redraws the "watched/price" label with the new count, and the lock state with it.
    car->OnPlayerClick(true);
}

void PlayerSelection::SelectPlayer() {
    Player* car = Shown();
    if (!car) return;
    GlobalData::PlayerID(activePlayer);
    // The stat properties key by the PlayerID just written.
    GlobalData::Health(car->health_pref());
    GlobalData::Damage(car->damage_pref());
    GlobalData::AttackSpeed(car->attackSpeed_pref());
    GlobalData::Range(car->range_pref());
    PlaySound(&SoundManager::click_clip);
    // The album sits on the same object as the car's Player; if it is absent, the choice and the
    // specs are already stored and only the information card is not filled.
    if (engine::Ref<Album> album = car->GetComponent<Album>()) {
        album->SetAlbum();
    } else {
        scene_fields::Report(*car, "PlayerSelection", "no Album beside the car's Player");
    }
}

// Takes a pointer to a SoundManager member rather than a clip, so the clip is read only after the
// manager is known to be live and callers need no check of their own.
void PlayerSelection::PlaySound(engine::AudioClipRef SoundManager::*clip) const {
    if (!SoundManager::ins) {
        scene_fields::Report(*this, "PlayerSelection",
                             "no live SoundManager; the sound is skipped");
        return;
    }
    SoundManager::ins->PlaySFX(SoundManager::ins.Get()->*clip);
}
